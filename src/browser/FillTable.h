#pragma once

#include "browser/BrowserTypes.h"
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
    QStringView name; // the element name, exactly
    int position;     // among the elements of that name; an option pair adds the selected button
    FillKind kind;
    FillSource source;
    int index;  // into amounts, choices or flags
    int offset; // added to a choice
};

// The 42 rows, in the order of the writes.
const QList<FillRow>& fillTable();

// The writes that fill the form from `listing` and the description text, in order: one per text
// and number row, one or two per flag, none or one per option pair. Pure.
QList<ElementWrite> FillWrites(const Listing& listing, const QString& description);

} // namespace lw
