#pragma once

#include "model/Listing.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace lw {

// The listing fields a form profile may name, by their field ids ("title", "prefecture",
// "shipNekoposu", "imageFile" …), and what each holds for the fill.
//
// Besides the listing's own fields three values are derived: "description" (the description as its
// file holds it, given by the caller), "descriptionText" (the same as a UTF-8 page takes it, without
// the line naming the code page) and "closingDate" (the day the auction ends: the day of the fill plus
// the listing's length in days, "yyyy-MM-dd"; empty without a length). "imageFile" stands for the
// local files of all ten image slots, in slot order.
struct FillValue {
    enum class Kind {
        Text,   // text: as typed (amounts, titles, the category)
        Choice, // position in its list (or -1) and text, the list's shown item (empty for none)
        Flag,   // state: a CheckState
        Option, // position: the selected button of a pair, 0 or 1, or -1
        Files,  // files: the local image files set, in slot order
    };
    Kind kind = Kind::Text;
    QString text;
    int position = -1;
    int state = 0;
    QStringList files;
};

// What the fill step needs besides the listing.
struct FillContext {
    QString description;     // the description as its file holds it, read as the code page's text
    QString descriptionText; // the description as a UTF-8 page takes it, without the META line
    QDate today;             // the day of the fill
};

enum class FillFieldKind { Text, Choice, Flag, Option, Files };

// The ids of the listing's indexed fields: choice n (ChoiceIndex), amount n (AmountIndex), flag n
// (FlagIndex), the site's shipping method n (ShipMethodIndex).
QString choiceFieldId(int n);
QString amountFieldId(int n);
QString flagFieldId(int n);
QString shipMethodFieldId(int n);

// The kind of field `id` is, or nothing for an id no listing field has. Pure.
std::optional<FillFieldKind> fillFieldKind(const QString& id);

// The value of field `id` of `listing`, or nothing for an unknown id. Pure.
std::optional<FillValue> fillValue(const Listing& listing, const QString& id, const FillContext& context);

} // namespace lw
