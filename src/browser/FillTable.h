#pragma once

#include "browser/BrowserTypes.h"
#include "browserapi/PasteReport.h"
#include "model/Listing.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace lw {

// How one row of the auction form's fill table gets its value.
enum class FillKind {
    Text,       // Value = a listing text, as typed (empty text too)
    Number,     // Value = a drop-down position (-1 for none) plus an offset, as decimal text
    Flag,       // Checked = false, then Checked = true only when the flag is ticked (state 1)
    OptionPair, // Checked = true on the first or the second element; nothing when neither is set
};

enum class FillSource { Title, Description, City, Amount, Choice, Flag, ShippingPayer, ShipTiming };

struct FillRow {
    QStringView name;    // the element name, exactly; the first element of that name is written, or
                         // for an option pair the first or second, by the selected button
    QStringView control; // the key of the window's control the row fills ("Text3", "Check3_24"), or
                         // of its control array ("Option2": both buttons, "Text2": the bodies)
    FillKind kind;
    FillSource source;
    int index;  // into amounts, choices or flags
    int offset; // added to a choice
};

// The 42 rows, in the order of the writes. Each row has a name and a control of its own.
const QList<FillRow>& fillTable();

// The writes that fill the form from `listing` and the description text, in order: one per text
// and number row, one or two per flag, none or one per option pair. Pure.
QList<ElementWrite> fillWrites(const Listing& listing, const QString& description);

// What the writes did to a page that holds the form, row by row: `outcomes` holds one entry per
// write of `writes` (as fillWrites() made them), true when it took effect. A row is filled when
// every write of it took effect (a row without writes, an option pair with neither button
// selected, counts as filled); the control keys of the others are `missed`, in table order. Sets
// formFound, rows, filled and missed; the window's part is the caller's. Pure.
PasteReport pasteReportOf(const QList<ElementWrite>& writes, const QList<bool>& outcomes);

} // namespace lw
