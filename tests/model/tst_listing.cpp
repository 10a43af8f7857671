/*
 * Pins the starting state of a Listing, the contents and order of the choice lists, and the rules
 * for choice positions and option pairs. The two data functions supply rows of plain values, and
 * their matching slots fetch one row at a time and compare it with what the model returns. A list
 * is addressed by number and an item by its position, so the rows fix positions as well as texts.
 * The slots share no state and need no application object.
 */
#include "model/ChoiceLists.h"
#include "model/Listing.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace lw;

class TestListing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyListing();
    void choiceLists_data();
    void choiceLists();
    void choiceValidity();
    void optionPairs_data();
    void optionPairs();
};

void TestListing::emptyListing() {
    const Listing l;
    QCOMPARE(l.title, QString());
    QCOMPARE(l.titleBackColor, -2147483643);
    for (const ItemRow& row : l.rows) {
        // U+3000 is the ideographic space, so a fresh label or body is one character long and
        // isEmpty() is false for it, unlike the amounts further down.
        QCOMPARE(row.label, u"\u3000"_s);
        QCOMPARE(row.body, u"\u3000"_s);
        QCOMPARE(row.labelBackColor, -2147483643);
        QCOMPARE(row.bodyBackColor, -2147483643);
        QCOMPARE(row.included, 0);
    }
    for (const ImageLine& image : l.images) {
        QCOMPARE(image.url, u"\u3000"_s);
        QCOMPARE(image.included, 0);
    }
    for (int flag : l.flags)
        QCOMPARE(flag, 0);
    for (int choice : l.choices)
        QCOMPARE(choice, 0);
    for (const QString& amount : l.amounts)
        QVERIFY(amount.isEmpty());
    // These two start at -1 and not at the 0 of the flags and choices, so a test for zero would
    // misread a fresh listing.
    QCOMPARE(l.shippingPayer, -1);
    QCOMPARE(l.shipTiming, -1);
    QVERIFY(l.boothBannerText.isEmpty() && l.city.isEmpty() && l.paymentBannerText.isEmpty());
    QCOMPARE(l.showBoothBanner, 0);
    QCOMPARE(l.showPaymentBanner, 0);
}

void TestListing::choiceLists_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("item");

    // The cast is needed because QTest checks the type of each streamed value against its column,
    // which is declared int.
    QTest::newRow("quantity first") << int(Quantity) << 9 << 0 << u"1"_s;
    QTest::newRow("quantity last") << int(Quantity) << 9 << 8 << u"9"_s;
    QTest::newRow("duration: digit, ASCII blank, unit") << int(Duration) << 6 << 0 << u"2 日"_s;
    QTest::newRow("duration last") << int(Duration) << 6 << 5 << u"7 日"_s;
    QTest::newRow("closing first") << int(ClosingTime) << 24 << 0 << u"午前0時から午前1時"_s;
    QTest::newRow("closing 11: full-width parentheses")
        << int(ClosingTime) << 24 << 11 << u"午前11時から午後0時\uFF08正午\uFF09"_s;
    QTest::newRow("closing noon") << int(ClosingTime) << 24 << 12 << u"午後0時（正午）から午後1時"_s;
    QTest::newRow("closing 21") << int(ClosingTime) << 24 << 21 << u"午後9時から午後10時"_s;
    QTest::newRow("closing last") << int(ClosingTime) << 24 << 23 << u"午後11時から午前0時"_s;
    QTest::newRow("resubmit first") << int(ResubmitCount) << 4 << 0 << u"0 回"_s;
    QTest::newRow("resubmit last") << int(ResubmitCount) << 4 << 3 << u"3 回"_s;
    QTest::newRow("prefecture first") << int(Prefecture) << 48 << 0 << u"北海道"_s;
    QTest::newRow("prefecture 12") << int(Prefecture) << 48 << 12 << u"東京都"_s;
    QTest::newRow("prefecture 14 before niigata") << int(Prefecture) << 48 << 14 << u"山梨県"_s;
    QTest::newRow("prefecture 15") << int(Prefecture) << 48 << 15 << u"長野県"_s;
    QTest::newRow("prefecture 16") << int(Prefecture) << 48 << 16 << u"新潟県"_s;
    QTest::newRow("prefecture 29") << int(Prefecture) << 48 << 29 << u"和歌山県"_s;
    QTest::newRow("prefecture 46") << int(Prefecture) << 48 << 46 << u"沖縄県"_s;
    QTest::newRow("prefecture overseas") << int(Prefecture) << 48 << 47 << u"海外"_s;
    QTest::newRow("icon: empty first") << int(AttentionIcon) << 9 << 0 << QString();
    QTest::newRow("icon 1") << int(AttentionIcon) << 9 << 1 << u"新品"_s;
    QTest::newRow("icon last") << int(AttentionIcon) << 9 << 8 << u"産地直送"_s;
    QTest::newRow("font size first") << int(FontSize) << 7 << 0 << u"1"_s;
    QTest::newRow("font size last") << int(FontSize) << 7 << 6 << u"7"_s;
}

void TestListing::choiceLists() {
    QFETCH(int, list);
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(QString, item);
    // QCOMPARE leaves the function when it fails, so at() is reached only with a list of the
    // expected length and cannot run past its end.
    QCOMPARE(choiceList(list).size(), count);
    QCOMPARE(choiceList(list).at(position), item);
}

void TestListing::choiceValidity() {
    QVERIFY(isValidChoice(Quantity, NoChoice));
    // Quantity has nine items, so 8 is the last position and 9, equal to the size, is already
    // outside.
    QVERIFY(isValidChoice(Quantity, 8));
    QVERIFY(!isValidChoice(Quantity, 9));
    QVERIFY(!isValidChoice(Prefecture, 48));
    QVERIFY(!isValidChoice(Prefecture, -2));
    // The whole prefecture list holds 48 distinct places.
    const QStringList prefectures = choiceList(Prefecture);
    // A set drops repeats, so one place entered twice would give 47 here even if the list itself
    // still had 48 items.
    QCOMPARE(QSet<QString>(prefectures.begin(), prefectures.end()).size(), 48);
}

void TestListing::optionPairs_data() {
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::addColumn<int>("expected");
    QTest::newRow("True, False") << true << false << 0;
    QTest::newRow("False, True") << false << true << 1;
    QTest::newRow("False twice") << false << false << -1;
    QTest::newRow("True twice: the second wins") << true << true << 1;
}

void TestListing::optionPairs() {
    QFETCH(bool, first);
    QFETCH(bool, second);
    QFETCH(int, expected);
    int pair = NoOption;
    pair = applyOptionButton(pair, 0, first);
    // A false second button must leave the first one's result alone: true then false goes to 0 and
    // stays 0, while true twice goes to 0 and then to 1.
    pair = applyOptionButton(pair, 1, second);
    QCOMPARE(pair, expected);
}

QTEST_APPLESS_MAIN(TestListing)
#include "tst_listing.moc"
