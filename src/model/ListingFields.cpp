/*
 * Describes the fields of a listing as data: each entry of one table joins an id, a file key, a
 * kind, a default text and an accessor that returns a reference into whatever Listing it is given.
 * buildFields makes the table once and listingFields keeps it for the run. The look-ups by id and
 * by key and the window's order of boxes are each derived from it at first use, so a new entry
 * reaches them without further work. They hold pointers to the table's entries, which is why the
 * list must stay constant and in place.
 */
#include "model/ListingFields.h"

#include "model/SiteForm.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

using Kind = ListingField::Kind;

// The default as text, "-2147483643". Inside this namespace the name hides the type Colour.
// buildFields copies these constants, so the table must not be asked for by another file's static
// initialiser, which may run before they are set.
const QString Colour = QString::number(WindowBackground);
// Serves two meanings: unticked for a check box, and the first item, not NoChoice, for a choice.
const QString Zero = u"0"_s;

// The accessor returns a reference, so the same entry serves for reading and writing. Its int is a
// position in flags here; the accessors of item rows and images take it as the row, and those of
// plain members ignore it.
ListingField flag(const QString& id, const QString& key, FlagIndex index) {
    return {.id = id,
            .key = key,
            .kind = Kind::Check,
            .index = index,
            .numberField = [](Listing& l, int i) -> int& { return l.flags[i]; },
            .defaultValue = Zero};
}

// `order` is the place among the window's named boxes used by namedBoxes, not a place in the file.
// The default "0" agrees with a default-constructed Listing, whose choices all start at position
// 0.
ListingField choice(const QString& id, const QString& key, ChoiceIndex index, int order,
                    const QString& name = {}) {
    return {.id = id,
            .key = key,
            .kind = Kind::Choice,
            .index = index,
            .numberField = [](Listing& l, int i) -> int& { return l.choices[i]; },
            .defaultValue = Zero,
            .name = name,
            .order = order};
}

// Gives no default text, since amounts are free texts and start empty in a new listing.
ListingField amount(const QString& id, const QString& key, AmountIndex index, int order) {
    return {.id = id,
            .key = key,
            .kind = Kind::Text,
            .index = index,
            .textField = [](Listing& l, int i) -> QString& { return l.amounts[i]; },
            .order = order};
}

// Takes the accessor from the caller because these members have names of their own instead of
// places in an array.
ListingField siteText(const QString& id, const QString& key, ListingField::TextRef field) {
    return {.id = id, .key = key, .kind = Kind::Text, .textField = field, .whenSet = true};
}

// `index` says which SiteChoice list the number is a position in; it does not select the member,
// which the given accessor does. The default is "-1", no choice, unlike the "0" of the older
// choices.
ListingField siteChoice(const QString& id, const QString& key, SiteChoice list,
                        ListingField::NumberRef field) {
    return {.id = id,
            .key = key,
            .kind = Kind::SiteChoice,
            .index = int(list),
            .numberField = field,
            .defaultValue = u"-1"_s,
            .whenSet = true};
}

// The key is made from the enum's number, so renumbering ShipMethodIndex would change the keys of
// listings already stored.
ListingField shipMethod(const QString& id, ShipMethodIndex index) {
    return {.id = id,
            .key = u"ShipMethod_"_s + QString::number(index),
            .kind = Kind::Check,
            .index = index,
            .numberField = [](Listing& l, int i) -> int& { return l.site.shipMethods[i]; },
            .defaultValue = Zero,
            .whenSet = true};
}

// The table, in the order of the listing file: the title, the flags, the choices, the option
// pairs, the banner texts, the amounts, the banner boxes, the item rows, the image lines.
QList<ListingField> buildFields() {
    // The same single ideographic space with which ItemRow and ImageLine start, so the defaults of
    // captions, bodies and image addresses agree with a new listing.
    const QString cell = EmptyCellText;
    constexpr int Rows = Listing::RowCount;
    constexpr int Images = Listing::ImageCount;
    // Designated initialisers must follow the order in which ListingField declares its members.
    // `colours` and `nameFrom` hold the ids of other entries: "titleBackColor" points to "title",
    // and "boothBannerText" to "showBoothBanner". They are plain texts, so renaming an id means
    // changing such references too. The `order` numbers run from 0 to 20 over the whole table,
    // each used once, and inserting a box in the middle means shifting the later ones.
    return {
        {.id = u"title"_s,
         .key = u"Text3"_s,
         .kind = Kind::Text,
         .textField = [](Listing& l, int) -> QString& { return l.title; },
         .name = u"タイトル"_s,
         .order = 0},
        {.id = u"titleBackColor"_s,
         .key = u"Text3BackColor"_s,
         .kind = Kind::BackColor,
         .numberField = [](Listing& l, int) -> int& { return l.titleBackColor; },
         .defaultValue = Colour,
         .colours = u"title"_s},
        flag(u"easyPayment"_s, u"Check3_0"_s, EasyPayment),
        flag(u"bankTransfer"_s, u"Check3_1"_s, BankTransfer),
        flag(u"netBanking"_s, u"Check3_2"_s, NetBanking),
        flag(u"eBank"_s, u"Check3_3"_s, EBank),
        flag(u"japanNetBank"_s, u"Check3_4"_s, JapanNetBank),
        flag(u"mizuhoBank"_s, u"Check3_5"_s, MizuhoBank),
        flag(u"mufgBank"_s, u"Check3_6"_s, MufgBank),
        flag(u"postalTransfer"_s, u"Check3_7"_s, PostalTransfer),
        flag(u"registeredCash"_s, u"Check3_8"_s, RegisteredCash),
        flag(u"cashOnDelivery"_s, u"Check3_9"_s, CashOnDelivery),
        flag(u"creditCard"_s, u"Check3_10"_s, CreditCard),
        flag(u"otherPayment"_s, u"Check3_11"_s, OtherPayment),
        flag(u"shipsAbroad"_s, u"Check3_12"_s, ShipsAbroad),
        flag(u"parcelDelivery"_s, u"Check3_13"_s, ParcelDelivery),
        flag(u"auctionCheckEscrow"_s, u"Check3_14"_s, AuctionCheckEscrow),
        flag(u"regiAuctionEscrow"_s, u"Check3_15"_s, RegiAuctionEscrow),
        flag(u"hundredYenShowcase"_s, u"Check3_16"_s, HundredYenShowcase),
        flag(u"whiteDayShowcase"_s, u"Check3_17"_s, WhiteDayShowcase),
        flag(u"newLifeShowcase"_s, u"Check3_18"_s, NewLifeShowcase),
        flag(u"boldTitle"_s, u"Check3_19"_s, BoldTitle),
        flag(u"highlightedBackground"_s, u"Check3_20"_s, HighlightedBackground),
        flag(u"freeShippingIcon"_s, u"Check3_21"_s, FreeShippingIcon),
        flag(u"giftIcon"_s, u"Check3_22"_s, GiftIcon),
        flag(u"affiliate"_s, u"Check3_23"_s, Affiliate),
        flag(u"bidderRatingLimit"_s, u"Check3_24"_s, BidderRatingLimit),
        flag(u"automaticExtension"_s, u"Check3_25"_s, AutomaticExtension),
        choice(u"quantity"_s, u"Combo1_0"_s, Quantity, 5),
        choice(u"duration"_s, u"Combo1_1"_s, Duration, 7),
        choice(u"closingTime"_s, u"Combo1_2"_s, ClosingTime, 10),
        choice(u"resubmitCount"_s, u"Combo1_3"_s, ResubmitCount, 9),
        choice(u"prefecture"_s, u"Combo1_4"_s, Prefecture, 11),
        choice(u"attentionIcon"_s, u"Combo1_5"_s, AttentionIcon, 16),
        choice(u"fontSize"_s, u"Combo1_6"_s, FontSize, 4, u"文字サイズ"_s),
        {.id = u"shippingPayer"_s,
         .key = u"Option2"_s,
         .kind = Kind::Option,
         .numberField = [](Listing& l, int) -> int& { return l.shippingPayer; },
         .defaultValue = u"False"_s},
        {.id = u"shipTiming"_s,
         .key = u"Option3"_s,
         .kind = Kind::Option,
         .numberField = [](Listing& l, int) -> int& { return l.shipTiming; },
         .defaultValue = u"False"_s},
        {.id = u"boothBannerText"_s,
         .key = u"Text4_0"_s,
         .kind = Kind::Text,
         .textField = [](Listing& l, int) -> QString& { return l.boothBannerText; },
         .nameFrom = u"showBoothBanner"_s,
         .order = 17},
        {.id = u"city"_s,
         .key = u"Text4_1"_s,
         .kind = Kind::Text,
         .textField = [](Listing& l, int) -> QString& { return l.city; },
         .order = 12},
        {.id = u"paymentBannerText"_s,
         .key = u"Text4_2"_s,
         .kind = Kind::Text,
         .textField = [](Listing& l, int) -> QString& { return l.paymentBannerText; },
         .nameFrom = u"showPaymentBanner"_s,
         .order = 18},
        amount(u"startPrice"_s, u"Text5_0"_s, StartPrice, 6),
        amount(u"desiredPrice"_s, u"Text5_1"_s, DesiredPrice, 8),
        amount(u"featuredAmount"_s, u"Text5_2"_s, FeaturedAmount, 13),
        amount(u"buyNowPrice"_s, u"Text5_3"_s, BuyNowPrice, 14),
        amount(u"reservePrice"_s, u"Text5_4"_s, ReservePrice, 15),
        {.id = u"showBoothBanner"_s,
         .key = u"Check2_0"_s,
         .kind = Kind::Check,
         .numberField = [](Listing& l, int) -> int& { return l.showBoothBanner; },
         .defaultValue = Zero},
        {.id = u"showPaymentBanner"_s,
         .key = u"Check2_1"_s,
         .kind = Kind::Check,
         .numberField = [](Listing& l, int) -> int& { return l.showPaymentBanner; },
         .defaultValue = Zero},
        {.id = u"rowLabel"_s,
         .key = u"Text1"_s,
         .kind = Kind::Text,
         .count = Rows,
         .textField = [](Listing& l, int r) -> QString& { return l.rows[r].label; },
         .defaultValue = cell,
         .name = u"項目%1 見出し"_s,
         .order = 2},
        {.id = u"rowLabelBackColor"_s,
         .key = u"Text1BackColor"_s,
         .kind = Kind::BackColor,
         .count = Rows,
         .numberField = [](Listing& l, int r) -> int& { return l.rows[r].labelBackColor; },
         .defaultValue = Colour,
         .colours = u"rowLabel"_s},
        {.id = u"rowBody"_s,
         .key = u"Text2"_s,
         .kind = Kind::Body,
         .count = Rows,
         .textField = [](Listing& l, int r) -> QString& { return l.rows[r].body; },
         .defaultValue = cell,
         .name = u"項目%1 本文"_s,
         .order = 3},
        {.id = u"rowBodyBackColor"_s,
         .key = u"Text2BackColor"_s,
         .kind = Kind::BackColor,
         .count = Rows,
         .numberField = [](Listing& l, int r) -> int& { return l.rows[r].bodyBackColor; },
         .defaultValue = Colour,
         .colours = u"rowBody"_s},
        {.id = u"rowIncluded"_s,
         .key = u"Check1"_s,
         .kind = Kind::Check,
         .count = Rows,
         .numberField = [](Listing& l, int r) -> int& { return l.rows[r].included; },
         .defaultValue = Zero,
         .name = u"項目%1 表示"_s,
         .order = 1},
        {.id = u"imageUrl"_s,
         .key = u"Text6"_s,
         .kind = Kind::Text,
         .count = Images,
         .textField = [](Listing& l, int r) -> QString& { return l.images[r].url; },
         .defaultValue = cell,
         .name = u"外部画像%1"_s,
         .order = 20},
        {.id = u"imageIncluded"_s,
         .key = u"Check4"_s,
         .kind = Kind::Check,
         .count = Images,
         .numberField = [](Listing& l, int r) -> int& { return l.images[r].included; },
         .defaultValue = Zero,
         .name = u"外部画像%1 表示"_s,
         .order = 19},
        // What the site's form of today asks for, after the fields of the first file format.
        siteText(u"categoryId"_s, u"CategoryId"_s,
                 [](Listing& l, int) -> QString& { return l.site.categoryId; }),
        siteChoice(u"itemCondition"_s, u"ItemCondition"_s, SiteChoice::ItemCondition,
                   [](Listing& l, int) -> int& { return l.site.itemCondition; }),
        siteChoice(u"salesMode"_s, u"SalesMode"_s, SiteChoice::SalesMode,
                   [](Listing& l, int) -> int& { return l.site.salesMode; }),
        siteChoice(u"shipSchedule"_s, u"ShipSchedule"_s, SiteChoice::ShipSchedule,
                   [](Listing& l, int) -> int& { return l.site.shipSchedule; }),
        siteChoice(u"returnsAccepted"_s, u"ReturnsAccepted"_s, SiteChoice::Returns,
                   [](Listing& l, int) -> int& { return l.site.returnsAccepted; }),
        siteChoice(u"markdownRatio"_s, u"MarkdownRatio"_s, SiteChoice::MarkdownRatio,
                   [](Listing& l, int) -> int& { return l.site.markdownRatio; }),
        shipMethod(u"shipNekoposu"_s, ShipNekoposu),
        shipMethod(u"shipTaqbinCompact"_s, ShipTaqbinCompact),
        shipMethod(u"shipTaqbin"_s, ShipTaqbin),
        shipMethod(u"shipYupacket"_s, ShipYupacket),
        shipMethod(u"shipYupacketPostMini"_s, ShipYupacketPostMini),
        shipMethod(u"shipYupacketPlus"_s, ShipYupacketPlus),
        shipMethod(u"shipYupack"_s, ShipYupack),
        shipMethod(u"shipOther"_s, ShipOther),
        siteText(u"otherShipName"_s, u"OtherShipName"_s,
                 [](Listing& l, int) -> QString& { return l.site.otherShipName; }),
        siteText(u"otherShipFee"_s, u"OtherShipFee"_s,
                 [](Listing& l, int) -> QString& { return l.site.otherShipFee; }),
        {.id = u"imageFile"_s,
         .key = u"ImageFile"_s,
         .kind = Kind::Text,
         .count = Images,
         .textField = [](Listing& l, int r) -> QString& { return l.site.imageFiles[r]; },
         .name = u"画像%1"_s, // as its label reads
         .whenSet = true},
    };
}

// The key of every field element (and button), to its element.
const QHash<QString, FieldElement>& elementsByKey() {
    // Each element points into the list owned by listingFields(), which lives as long as the
    // program's statics. The loop must therefore go by reference; the address of a copy would
    // dangle.
    static const QHash<QString, FieldElement> byKey = [] {
        QHash<QString, FieldElement> elements;
        for (const ListingField& field : listingFields()) {
            // An option pair is one number in the listing but two keys in the file, one per
            // button. "Option2" thus yields Option2_0 and Option2_1, both leading to
            // shippingPayer, with n telling the button. An array yields one key per row, such as
            // Text1_0 to Text1_14.
            const int elements_ = field.kind == Kind::Option ? 2 : field.count;
            // Keys must be unique across the table: inserting one a second time replaces the
            // earlier element without notice.
            for (int n = 0; n < elements_; ++n)
                elements.insert(field.keyOf(n), {&field, n});
        }
        return elements;
    }();
    return byKey;
}

} // namespace

// The element is ignored for a single field, whose key is already complete: "Check3_5" is the
// whole key of one flag and not the sixth element of an array.
QString ListingField::keyOf(int element) const {
    // An option pair is not an array, yet its key needs the number of the button, so it is tested
    // for separately.
    if (isArray() || kind == Kind::Option)
        return key + u'_' + QString::number(element);
    return key;
}

// Elements count from 0 and names from 1, so element 0 of "項目%1 見出し" is named "項目1 見出し".
QString ListingField::madeName(int element) const {
    // Names without a place for the number are returned as they are; calling arg() on them would
    // only make Qt warn about a missing placeholder.
    if (name.isEmpty() || !name.contains(u"%1"))
        return name;
    return name.arg(element + 1);
}

// The single owner of the table. Pointers and references to its entries stay valid because the
// list is const and never rebuilt.
const QList<ListingField>& listingFields() {
    static const QList<ListingField> fields = buildFields();
    return fields;
}

// Returns a null pointer for an unknown id, so a caller that is not sure of the id must test the
// result.
const ListingField* fieldById(QStringView id) {
    // The hash is filled from listingFields(), whose list is thereby complete before the first
    // pointer is taken.
    static const QHash<QString, const ListingField*> byId = [] {
        QHash<QString, const ListingField*> fields;
        for (const ListingField& field : listingFields())
            fields.insert(field.id, &field);
        return fields;
    }();
    return byId.value(id.toString());
}

// An unknown key gives a default-constructed element. The key has to be the full one, with its
// number: "Text1" alone finds nothing, "Text1_0" finds the first caption.
FieldElement fieldOfKey(QStringView key) {
    return elementsByKey().value(key.toString());
}

// Expands fields into elements and keeps the order given, except that neighbouring arrays of equal
// length are interleaved. The pointers are dereferenced untested, so none may be null; an empty
// list gives an empty result.
QList<FieldElement> elementsInOrder(const QList<const ListingField*>& fields) {
    QList<FieldElement> elements;
    for (qsizetype i = 0; i < fields.size();) {
        // A run of arrays of one length goes row by row.
        qsizetype end = i + 1;
        if (fields[i]->isArray()) {
            // Widens the run as long as the length stays the same. The box, caption and body of
            // the item rows, 15 each, form one run; the 10 image lines could not join it even if
            // they came next.
            while (end < fields.size() && fields[end]->count == fields[i]->count)
                ++end;
        }
        // The row is the outer loop, so the rows give box 0, caption 0, body 0, box 1 and so on,
        // instead of all boxes first. A single field is a run of its own and relies on a count of
        // 1 to appear once.
        for (int n = 0; n < fields[i]->count; ++n) {
            for (qsizetype f = i; f < end; ++f)
                elements.append({fields[f], n});
        }
        // Continues behind the run; its fields have all been emitted and must not appear again.
        i = end;
    }
    return elements;
}

// Sorts the fields that have a place in the window and expands them once. Neighbours in `order`
// decide what gets interleaved: 1, 2 and 3 are the parts of an item row, 19 and 20 the box and
// address of an image.
const QList<FieldElement>& namedBoxes() {
    static const QList<FieldElement> boxes = [] {
        QList<const ListingField*> named;
        for (const ListingField& field : listingFields()) {
            // A negative order keeps a field out of this list; it can still be found by id and by
            // key.
            if (field.order >= 0)
                named.append(&field);
        }
        // The sort is stable, so if two entries ever shared an order number, the table's own order
        // would decide between them.
        std::stable_sort(named.begin(), named.end(),
                         [](const ListingField* a, const ListingField* b) { return a->order < b->order; });
        // Expansion has to follow the sort: in the table the captions come before their boxes and
        // the colours stand between them, which would give another sequence within each row.
        return elementsInOrder(named);
    }();
    return boxes;
}

} // namespace lw
