/*
 * Tests the functions behind the editing of a listing: putting markup around a selection,
 * converting body text and cursor positions between editor and listing, and moving rows. These
 * meet in the way positions are counted. The editor ends a line with one LF while a body uses CR
 * LF, so a cursor position must be converted before AddTag can use it on a body. The cases mostly
 * sit at the edges: ends of text, line breaks, wrap-around and indices that don't exist.
 */
#include "model/BodyText.h"
#include "model/Markup.h"
#include "model/RowMoves.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace lw;

class TestEditingRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addTag_data();
    void addTag();
    void markupTags_data();
    void markupTags();
    void bodyPositions_data();
    void bodyPositions();
    void bodyConversion_data();
    void bodyConversion();
    void rowPartner_data();
    void rowPartner();
    void exchangeKeepsColours();
};

// Start and length count UTF-16 units as QString does, with CR and LF as one each. Square brackets
// stand for the tags, so the places of insertion are easy to see.
void TestEditingRules::addTag_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");

    QTest::newRow("middle letter") << u"ABC"_s << 1 << 1 << u"A[B]C"_s;
    QTest::newRow("whole text") << u"ABC"_s << 0 << 3 << u"[ABC]"_s;
    QTest::newRow("first letter") << u"ABC"_s << 0 << 1 << u"[A]BC"_s;
    QTest::newRow("last letter") << u"ABC"_s << 2 << 1 << u"AB[C]"_s;
    QTest::newRow("across CR LF") << u"line1\r\nline2"_s << 0 << 12 << u"[line1\r\nline2]"_s;
    // Each of the first two lines takes 3 characters and a CR LF, so the third line starts at 2 ×
    // 5 = 10.
    QTest::newRow("third line of a body")
        << u"一行目\r\n二行目\r\n商品の状態"_s << 10 << 2 << u"一行目\r\n二行目\r\n[商品]の状態"_s;
    // The emoji takes two units. A length of 1 would put the closing tag in the middle of it.
    QTest::newRow("surrogate pair counts two") << u"a😀b"_s << 1 << 2 << u"a[😀]b"_s;
    // The selection is empty here, and the tags land together at the end of the text.
    QTest::newRow("start past the end is clamped") << u"AB"_s << 5 << 1 << u"AB[]"_s;
    QTest::newRow("length past the end is clamped") << u"AB"_s << 1 << 9 << u"A[B]"_s;
}

void TestEditingRules::addTag() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    // QString::mid cuts to the text as well, so for start 1 and length 9 in "AB" the selected text
    // is "B" while the length passed on is still 9.
    const QString selected = text.mid(start, length);
    QCOMPARE(AddTag(text, u"["_s, u"]"_s, start, selected, length), expected);
}

// A cancelled dialog is represented by an empty value, which still gives a pair of tags with an
// empty attribute. Only an unknown button gives no tags.
void TestEditingRules::markupTags_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");

    QTest::newRow("bold") << int(BoldButton) << u"ignored"_s << u"<b>"_s << u"</b>"_s;
    QTest::newRow("italic") << int(ItalicButton) << QString() << u"<i>"_s << u"</i>"_s;
    QTest::newRow("underline") << int(UnderlineButton) << QString() << u"<u>"_s << u"</u>"_s;
    QTest::newRow("centre") << int(CentreButton) << QString() << u"<center>"_s << u"</center>"_s;
    QTest::newRow("red") << int(FontColourButton) << u"#FF0000"_s << u"<font color=\"#FF0000\">"_s
                         << u"</font>"_s;
    QTest::newRow("colour cancelled")
        << int(FontColourButton) << QString() << u"<font color=\"\">"_s << u"</font>"_s;
    QTest::newRow("link") << int(LinkButton) << u"http://a.example/?q=1&r=2"_s
                          << u"<a href=\"http://a.example/?q=1&r=2\">"_s << u"</a>"_s;
    QTest::newRow("link cancelled") << int(LinkButton) << QString() << u"<a href=\"\">"_s << u"</a>"_s;
    QTest::newRow("size") << int(FontSizeButton) << u"5"_s << u"<font size=\"5\">"_s << u"</font>"_s;
    QTest::newRow("size typed by hand")
        << int(FontSizeButton) << u"+2"_s << u"<font size=\"+2\">"_s << u"</font>"_s;
    QTest::newRow("unknown button") << 7 << u"x"_s << QString() << QString();
}

void TestEditingRules::markupTags() {
    QFETCH(int, button);
    QFETCH(QString, value);
    // The lw:: is needed: inside this class the plain name finds the test function of the same
    // name first.
    const MarkupTags tags = lw::markupTags(button, value);
    QTEST(tags.openTag, "open");
    QTEST(tags.closeTag, "close");
}

// The body position is the editor position plus one for each LF before it.
void TestEditingRules::bodyPositions_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("expected");

    QTest::newRow("first line") << u"ab\ncd"_s << 1 << 1;
    QTest::newRow("just before the break") << u"ab\ncd"_s << 2 << 2;
    // One break lies before "c", so 3 becomes 4. For the cursor just before that break, nothing is
    // added.
    QTest::newRow("just after the break") << u"ab\ncd"_s << 3 << 4;
    QTest::newRow("third line") << u"一行目\n二行目\n商品"_s << 8 << 10;
    // Three breaks lie before "x": 3 + 3 = 6.
    QTest::newRow("empty lines") << u"\n\n\nx"_s << 3 << 6;
    // The position is first limited to the text length, 3, and then one break is added, which
    // gives 4.
    QTest::newRow("past the end") << u"a\nb"_s << 10 << 4;
}

void TestEditingRules::bodyPositions() {
    QFETCH(QString, editor);
    QFETCH(int, position);
    QFETCH(int, expected);
    QCOMPARE(BodyText::toBodyPosition(editor, position), expected);
    // The position names the same character in both forms; a break starts with its CR.
    if (position < editor.size()) {
        // A position at or past the end has no character to compare, so this check covers only
        // positions inside the text.
        const QChar shown = editor.at(position);
        QCOMPARE(BodyText::fromEditor(editor).at(expected), shown == u'\n' ? QChar(u'\r') : shown);
    }
}

// The way back restores only CR LF pairs unchanged. The editor form can't tell a lone CR or LF
// from a pair, so both return as CR LF.
void TestEditingRules::bodyConversion_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("back");

    QTest::newRow("CR LF pairs") << u"a\r\nb\r\n"_s << u"a\nb\n"_s << u"a\r\nb\r\n"_s;
    QTest::newRow("ideographic space") << u"\u3000"_s << u"\u3000"_s << u"\u3000"_s;
    QTest::newRow("lone LF becomes a pair") << u"a\nb"_s << u"a\nb"_s << u"a\r\nb"_s;
    QTest::newRow("lone CR becomes a pair") << u"a\rb"_s << u"a\nb"_s << u"a\r\nb"_s;
    QTest::newRow("typed <br> stays text") << u"a<br>b"_s << u"a<br>b"_s << u"a<br>b"_s;
}

void TestEditingRules::bodyConversion() {
    QFETCH(QString, body);
    QFETCH(QString, editor);
    QCOMPARE(BodyText::toEditor(body), editor);
    QTEST(BodyText::fromEditor(editor), "back");
}

// The 15 rows form a ring, so index 0 and index 14 are neighbours. An index outside 0 to 14 has no
// partner, shown by -1, and doesn't wrap.
void TestEditingRules::rowPartner_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("partner");

    QTest::newRow("up from the middle") << 5 << true << 4;
    QTest::newRow("down from the middle") << 5 << false << 6;
    QTest::newRow("up from the top wraps") << 0 << true << 14;
    QTest::newRow("down from the bottom wraps") << 14 << false << 0;
    QTest::newRow("down from the top") << 0 << false << 1;
    QTest::newRow("up from the bottom") << 14 << true << 13;
    QTest::newRow("no such row") << 15 << true << -1;
    QTest::newRow("negative row") << -1 << false << -1;
}

void TestEditingRules::rowPartner() {
    QFETCH(int, row);
    QFETCH(bool, up);
    QTEST(lw::rowPartner(row, up ? RowDirection::Up : RowDirection::Down), "partner");
}

// An exchange swaps caption, body and check state, while the colours stay with their position. All
// values differ from row to row, so a swapped colour or a wrongly moved row would show.
void TestEditingRules::exchangeKeepsColours() {
    Listing listing;
    for (int i = 0; i < Listing::RowCount; ++i) {
        listing.rows[std::size_t(i)].label = QString(QChar(u'A' + i));
        listing.rows[std::size_t(i)].body = u"body "_s + QString::number(i) + u"\r\nmore"_s;
        listing.rows[std::size_t(i)].labelBackColor = 100 + i;
        listing.rows[std::size_t(i)].bodyBackColor = 200 + i;
    }
    // Ticked and Greyed differ from each other, so the test can tell a real exchange of states
    // from a copy in one direction.
    listing.rows[0].included = Ticked;
    listing.rows[14].included = Greyed;
    const Listing before = listing;

    exchangeRows(listing, 0, 14);

    // Row 14 was labelled "O", the fifteenth letter counted from "A".
    QCOMPARE(listing.rows[0].label, u"O"_s);
    QCOMPARE(listing.rows[0].body, before.rows[14].body);
    QCOMPARE(listing.rows[0].included, Greyed);
    QCOMPARE(listing.rows[14].label, u"A"_s);
    QCOMPARE(listing.rows[14].included, Ticked);
    for (int i = 0; i < Listing::RowCount; ++i) {
        QCOMPARE(listing.rows[std::size_t(i)].labelBackColor, 100 + i);
        QCOMPARE(listing.rows[std::size_t(i)].bodyBackColor, 200 + i);
    }
    // The rows between the two are compared whole, including state and colours, since an exchange
    // must not shift them.
    for (int i = 1; i < 14; ++i)
        QCOMPARE(listing.rows[std::size_t(i)], before.rows[std::size_t(i)]);

    exchangeRows(listing, 3, 15); // out of range: nothing moves
    // Index 15 is one past the last row, so row 3 must not be changed by half an exchange.
    QCOMPARE(listing.rows[3], before.rows[3]);
}

// No application object is created, which is enough for functions that work only on strings and
// listings.
QTEST_APPLESS_MAIN(TestEditingRules)
#include "tst_editingrules.moc"
