#pragma once

#include "model/Listing.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace lw {

// One field of the listing, named once: everything the listing file, the window and the names
// shown to the seller need to know about it. A field is one value of a Listing (the title, flag
// 12), an option pair (one value shown by two buttons), or an array of one value per item row or
// per image line ("rowBody": rows[n].body for n = 0 … 14).
struct ListingField {
    enum class Kind {
        Text,      // a one-line text, stored unchanged
        Body,      // a row body: its CR LF line breaks stored as "<br>"
        BackColor, // a background colour, signed decimal
        Check,     // a check state: "0", "1", "2"
        Choice,    // a position in choice list `index`, "-1" for none
        Option,    // an option pair: NoOption, 0 or 1; stored as one "True"/"False" per button
        // A position in siteChoiceList(SiteChoice(index)), "-1" for none; its box lists a first item
        // that chooses none.
        SiteChoice,
    };
    using TextRef = QString& (*)(Listing&, int index);
    using NumberRef = int& (*)(Listing&, int index);

    QString id;  // lowerCamelCase, as the Paste profiles name it ("title", "rowBody")
    QString key; // the file key and the control's object name; an array's or a pair's stem ("Text1")
    Kind kind;
    int count = 1; // 1, or the elements of an array (Listing::RowCount, Listing::ImageCount)
    int index = 0; // a single field's index into flags, choices (and the choice list) or amounts
    TextRef textField = nullptr;     // Text and Body
    NumberRef numberField = nullptr; // every other kind
    QString defaultValue = {};       // the stored form an absent entry reads as
    QString colours = {};            // a BackColor field: the id of the field whose box it colours
    // The name the seller sees, made for a box without a label ("%1": the element's number from
    // 1); empty for a control named by its label (its buddy in the .ui file) or its own caption.
    QString name = {};
    QString nameFrom = {}; // the id of the check box whose caption, without "表示", names the box
    int order = -1;        // the box's place in the window's order of named boxes; -1 for none
    // A field the listing's first file format did not have (today's form's): the file holds its
    // key only once it is set, so a file of older programs loaded and saved keeps its bytes.
    bool whenSet = false;

    bool isArray() const { return count > 1; }
    // The key of element `element` (0 … count - 1) of an array ("Text1_3"), of button `element`
    // of an option pair ("Option2_1"), or the key itself.
    QString keyOf(int element) const;
    // The index the accessors take for element `element`: the element, or the field's own index.
    int indexOf(int element) const { return isArray() ? element : index; }
    // The name made for element `element`; empty when the window names it.
    QString madeName(int element) const;

    QString& text(Listing& listing, int element) const { return textField(listing, indexOf(element)); }
    const QString& text(const Listing& listing, int element) const {
        return textField(const_cast<Listing&>(listing), indexOf(element));
    }
    int& number(Listing& listing, int element) const { return numberField(listing, indexOf(element)); }
    int number(const Listing& listing, int element) const {
        return numberField(const_cast<Listing&>(listing), indexOf(element));
    }
};

// One element of a field: the field (in listingFields()) and the element of its array, or the
// button of its option pair (0 for any other field).
struct FieldElement {
    const ListingField* field = nullptr;
    int element = 0;

    explicit operator bool() const { return field != nullptr; }
    QString key() const { return field->keyOf(element); }
};

// Every field of the listing, in the order the listing file stores them. Adding a field is one
// row here (and its control, under its key, in a .ui file).
const QList<ListingField>& listingFields();

// The field with id `id`; null for none.
const ListingField* fieldById(QStringView id);

// The field element whose control or file key is `key` ("Text1_3": rowLabel, 3; "Option2_1":
// shippingPayer, button 1; "Check3_12": shipsAbroad); null for a key that is no field's (an
// array's stem on its own included).
FieldElement fieldOfKey(QStringView key);

// `fields` element by element, in their order, with consecutive arrays of the same length taken
// together row by row (for the item rows: the caption, its colour, the body, … of row 0, then of
// row 1): the order of the listing file and of the window's boxes.
QList<FieldElement> elementsInOrder(const QList<const ListingField*>& fields);

// The boxes with a place in the window's order, in that order (elementsInOrder by `order`).
const QList<FieldElement>& namedBoxes();

} // namespace lw
