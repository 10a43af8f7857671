// The field table: the ids the Paste profiles name fields by, one key per control, and the two
// orders derived from it (the listing file's, the window's named boxes).

#include "model/ListingFields.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace lw;

// Checks the listing field table by walking it in both directions: from an id to its field, and
// from a field element to its key and back. Further tests pin the order in which elements of
// several fields are laid out, and check that the accessors of a field write to the right member
// of a Listing. The tests share no state and can run in any order; the table returned by
// listingFields() is their common ground.
class TestListingFields : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void idsAreTheAgreedOnes();
    void everyElementHasAKeyOfItsOwn();
    void keysLeadToTheirFields_data();
    void keysLeadToTheirFields();
    void arraysOfOneLengthGoRowByRow();
    void fieldsHaveTheirParts();
};

// The ids other parts of the program (and the profiles written with them) rely on name the
// fields they were agreed for.
void TestListingFields::idsAreTheAgreedOnes() {
    const QStringList agreed = {
        u"title"_s,
        u"titleBackColor"_s,
        u"easyPayment"_s,
        u"bankTransfer"_s,
        u"netBanking"_s,
        u"eBank"_s,
        u"japanNetBank"_s,
        u"mizuhoBank"_s,
        u"mufgBank"_s,
        u"postalTransfer"_s,
        u"registeredCash"_s,
        u"cashOnDelivery"_s,
        u"creditCard"_s,
        u"otherPayment"_s,
        u"shipsAbroad"_s,
        u"parcelDelivery"_s,
        u"auctionCheckEscrow"_s,
        u"regiAuctionEscrow"_s,
        u"hundredYenShowcase"_s,
        u"whiteDayShowcase"_s,
        u"newLifeShowcase"_s,
        u"boldTitle"_s,
        u"highlightedBackground"_s,
        u"freeShippingIcon"_s,
        u"giftIcon"_s,
        u"affiliate"_s,
        u"bidderRatingLimit"_s,
        u"automaticExtension"_s,
        u"quantity"_s,
        u"duration"_s,
        u"closingTime"_s,
        u"resubmitCount"_s,
        u"prefecture"_s,
        u"attentionIcon"_s,
        u"fontSize"_s,
        u"shippingPayer"_s,
        u"shipTiming"_s,
        u"boothBannerText"_s,
        u"city"_s,
        u"paymentBannerText"_s,
        u"startPrice"_s,
        u"desiredPrice"_s,
        u"featuredAmount"_s,
        u"buyNowPrice"_s,
        u"reservePrice"_s,
        u"showBoothBanner"_s,
        u"showPaymentBanner"_s,
        u"rowLabel"_s,
        u"rowLabelBackColor"_s,
        u"rowBody"_s,
        u"rowBodyBackColor"_s,
        u"rowIncluded"_s,
        u"imageUrl"_s,
        u"imageIncluded"_s,
    };
    // A missing id gives a null pointer, which ends the condition before the dereference, so the
    // test fails with the id as its message instead of crashing.
    for (const QString& id : agreed)
        QVERIFY2(fieldById(id) && fieldById(id)->id == id, qPrintable(id));
    // Every id is one lowerCamelCase word, used once.
    const QRegularExpression word(u"^[a-z][A-Za-z]*$"_s);
    QSet<QString> ids;
    // The table must also be sound for ids that are not in the agreed list, so this loop goes over
    // the table itself.
    for (const ListingField& field : listingFields()) {
        QVERIFY2(word.match(field.id).hasMatch(), qPrintable(field.id));
        QVERIFY2(!ids.contains(field.id), qPrintable(field.id));
        ids.insert(field.id);
        // Addresses are compared, not contents: fieldById() has to point into the same table that
        // listingFields() returns, and a lookup handing out a copy would fail here.
        QCOMPARE(fieldById(field.id), &field);
    }
    QCOMPARE(fieldById(u"description"), nullptr); // a value of the fill, not a field
}

void TestListingFields::everyElementHasAKeyOfItsOwn() {
    QSet<QString> keys;
    for (const ListingField& field : listingFields()) {
        // An option pair has one key per button, so two keys are tried whatever its count says.
        // For shippingPayer, n = 1 gives the second button, Option2_1.
        const int elements = field.kind == ListingField::Kind::Option ? 2 : field.count;
        for (int n = 0; n < elements; ++n) {
            const QString key = field.keyOf(n);
            QVERIFY2(!keys.contains(key), qPrintable(key));
            keys.insert(key);
            // The way back must yield both the field and the index. A key shared by two fields is
            // already caught above, since the set spans the whole table.
            const FieldElement found = fieldOfKey(key);
            QCOMPARE(found.field, &field);
            QCOMPARE(found.element, n);
        }
    }
}

void TestListingFields::keysLeadToTheirFields_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("id"); // empty: no field's
    QTest::addColumn<int>("element");
    QTest::newRow("the title") << u"Text3"_s << u"title"_s << 0;
    QTest::newRow("a flag") << u"Check3_12"_s << u"shipsAbroad"_s << 0;
    QTest::newRow("a choice") << u"Combo1_4"_s << u"prefecture"_s << 0;
    QTest::newRow("a row's caption") << u"Text1_3"_s << u"rowLabel"_s << 3;
    QTest::newRow("the last body's colour") << u"Text2BackColor_14"_s << u"rowBodyBackColor"_s << 14;
    QTest::newRow("an option pair's second button") << u"Option2_1"_s << u"shippingPayer"_s << 1;
    QTest::newRow("an image") << u"Check4_9"_s << u"imageIncluded"_s << 9;
    // From here on the keys must lead nowhere. Text2 lacks the index that an array's key needs,
    // and Text1_15 is one past the last row, because the rows run from 0 to 14.
    QTest::newRow("an array's stem") << u"Text2"_s << QString() << 0;
    QTest::newRow("a row past the table") << u"Text1_15"_s << QString() << 0;
    QTest::newRow("a flag past the list") << u"Check3_26"_s << QString() << 0;
    QTest::newRow("a pair's third button") << u"Option3_2"_s << QString() << 0;
    QTest::newRow("a button of the window") << u"Command4_1"_s << QString() << 0;
}

void TestListingFields::keysLeadToTheirFields() {
    QFETCH(QString, key);
    QFETCH(QString, id);
    QFETCH(int, element);
    const FieldElement found = fieldOfKey(key);
    // An empty id in the data row means that the lookup must fail; the row's element is then not
    // looked at.
    QCOMPARE(bool(found), !id.isEmpty());
    if (found) {
        QCOMPARE(found.field->id, id);
        QCOMPARE(found.element, element);
        // The element found must also spell the key it was found by, so that reading and writing a
        // key agree.
        QCOMPARE(found.key(), key);
    }
}

void TestListingFields::arraysOfOneLengthGoRowByRow() {
    const ListingField* label = fieldById(u"rowLabel");
    const ListingField* body = fieldById(u"rowBody");
    const ListingField* image = fieldById(u"imageUrl");
    const ListingField* title = fieldById(u"title");
    QStringList keys;
    // Label and body have the same length and therefore alternate row by row. The images have
    // another length and follow as a run of their own, after the last row.
    for (const FieldElement& e : elementsInOrder({title, label, body, image}))
        keys << e.key();
    QCOMPARE(keys.size(), 1 + 2 * Listing::RowCount + Listing::ImageCount);
    QCOMPARE(keys.mid(0, 5),
             (QStringList{u"Text3"_s, u"Text1_0"_s, u"Text2_0"_s, u"Text1_1"_s, u"Text2_1"_s}));
    // The title takes index 0 and each row two places, so the label of row r is at 1 + 2 * r: row
    // 14 gives 29, its body 30, and the first image comes at 31.
    QCOMPARE(keys.mid(29, 3), (QStringList{u"Text1_14"_s, u"Text2_14"_s, u"Text6_0"_s}));

    QStringList named;
    for (const FieldElement& e : namedBoxes().mid(0, 5))
        named << e.key();
    // Five boxes cover the title, the whole first row and the start of the second, which shows
    // that a row's Check1 box comes before its two texts.
    QCOMPARE(named, (QStringList{u"Text3"_s, u"Check1_0"_s, u"Text1_0"_s, u"Text2_0"_s, u"Check1_1"_s}));
}

// What the binding and the names take from a row: accessors for its kind, a colour's box, a
// name or a window to take it from.
void TestListingFields::fieldsHaveTheirParts() {
    using Kind = ListingField::Kind;
    for (const ListingField& field : listingFields()) {
        const bool text = field.kind == Kind::Text || field.kind == Kind::Body;
        // Text and Body fields are reached through textField, the other kinds through numberField.
        // The accessor a field needs must be set.
        QVERIFY2(text ? field.textField != nullptr : field.numberField != nullptr, qPrintable(field.id));
        QVERIFY2(!field.key.isEmpty(), qPrintable(field.id));
        if (field.kind == Kind::BackColor) {
            const ListingField* box = fieldById(field.colours);
            // Equal counts are needed so that colour n has a box n to belong to.
            QVERIFY2(box && box->count == field.count, qPrintable(field.id));
        }
        if (!field.nameFrom.isEmpty())
            QVERIFY2(fieldById(field.nameFrom), qPrintable(field.id));
        // The name of an array needs a place for the element's number, or its elements would share
        // one name. Colour arrays are exempt from this.
        if (field.isArray())
            QVERIFY2(field.name.contains(u"%1") || field.kind == Kind::BackColor, qPrintable(field.id));
    }
    // Each accessor reaches its own element.
    Listing listing;
    // text() and number() return something that can be assigned to, so the listing is changed
    // through the field. Elements count from 0: 7 is the eighth row, while fields that are not
    // arrays take element 0.
    fieldById(u"rowBody")->text(listing, 7) = u"body 8"_s;
    fieldById(u"reservePrice")->text(listing, 0) = u"5000"_s;
    fieldById(u"shipsAbroad")->number(listing, 0) = Ticked;
    QCOMPARE(listing.rows[7].body, u"body 8"_s);
    QCOMPARE(listing.amounts[ReservePrice], u"5000"_s);
    QCOMPARE(listing.flags[ShipsAbroad], Ticked);
    // The made name counts from 1, so element 7 is called 8.
    QCOMPARE(fieldById(u"rowBody")->madeName(7), u"項目8 本文"_s);
}

QTEST_GUILESS_MAIN(TestListingFields)

#include "tst_listingfields.moc"
