/*
 * Checks the HTML built from a listing in three forms: a single colour through RgbToHtml, the page
 * as a list of lines through htmlLines, and the same page as encoded bytes through htmlBytes.
 * Helpers build small listings and settings, and shared constants hold the lines that recur, so a
 * case spells out just what differs. The page has a fixed order: head, ticked images, table with
 * title and ticked rows, booth banner, a break, payment banner, footer. Several tests pick lines
 * by position and depend on that order.
 */
#include "html/HtmlCode.h"
#include "storage/Cp932Codec.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace lw;

// Lets whole listings and settings be columns of a data table. The macro has to stand at global
// scope, hence the full names before the unnamed namespace.
Q_DECLARE_METATYPE(lw::Listing)
Q_DECLARE_METATYPE(lw::HtmlSettings)

namespace {

// Hosts that cannot be mistaken for the real ones, so every address in the output is traceable.
SiteAddresses testAddresses() {
    // Filled by position: the prefix of booth links, the booth banner's picture, the payment link,
    // the payment banner's picture, the home page in the footer. Two swapped entries would still
    // compile and show up as wrong links in the expected lines.
    return {u"http://booth.test/jp/booth/"_s, u"http://img.test/banner.gif"_s, u"http://pay.test/"_s,
            u"http://img.test/phtml/auc/jp/images/kantan1.gif"_s, u"http://home.test/qlx/"_s};
}

// Only the addresses are set. Widths, padding and seller ID stay empty, which the output shows as
// attributes without a value, such as "width= border=0".
HtmlSettings noSettings() {
    HtmlSettings s;
    s.addresses = testAddresses();
    return s;
}

// The sizes are text, not numbers, because they go into the attributes exactly as given. Without a
// seller ID the images get no link around them.
HtmlSettings dimensions(const QString& table, const QString& item, const QString& padding,
                        const QString& sellerId = {}) {
    HtmlSettings s = noSettings();
    s.tableWidth = table;
    s.itemWidth = item;
    s.cellPadding = padding;
    s.sellerId = sellerId;
    return s;
}

const QString Meta = u"<META http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">"_s;
const QString Center = u"<center>"_s;
const QString EmptyTable = u"<table width= border=0 cellspacing=1 cellpadding= bgcolor=#000000>"_s;
const QString Table600 = u"<table width=600 border=0 cellspacing=1 cellpadding=5 bgcolor=#000000>"_s;
// The title row is written even when the title is empty, so each expected page has one. White is
// the title colour of a new listing.
const QString EmptyTitleRow = u"<tr><td colspan=2 align=center bgcolor=#FFFFFF></td></tr>"_s;
const QString EndTable = u"</table>"_s;
const QString Br = u"<br>"_s;
// One output line although it is written as two literals; a line break added here would make
// lines() count one line too many.
const QString Footer = u"<br><br><a href=http://home.test/qlx/><font size=2>"
                       u"◆◆◆フォーム自動入力機能付き！Lotwrightとは？◆◆◆</font></a><br><br>"_s;
const QString EndCenter = u"</center>"_s;

// A row whose caption and body say which row they are.
Listing withRows(std::initializer_list<std::pair<int, CheckState>> rows) {
    // Rows not named keep the state of a new listing, which is left out of the page. For example
    // {{3, Ticked}} gives one row with caption L3 and body B3.
    Listing l;
    for (const auto& [index, state] : rows) {
        l.rows[index].label = u"L"_s + QString::number(index);
        l.rows[index].body = u"B"_s + QString::number(index);
        l.rows[index].included = state;
    }
    return l;
}

// A row takes two output lines, caption cell then body cell, joined here by a line feed that
// lines() splits again. The caption width is fixed at 150, so this fits only settings with that
// item width.
QString defaultRowLines(int index) {
    return u"<tr><td width=150 align=center bgcolor=#FFFFFF>L"_s + QString::number(index) + u"</td>\n" +
           u"<td bgcolor=#FFFFFF>B"_s + QString::number(index) + u"</td></tr>"_s;
}

} // namespace

// Qt Test runs each test once for every row its _data partner adds; the last test has no partner
// and runs once.
class TestHtmlLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rgbToHtml_data();
    void rgbToHtml();
    void lines_data();
    void lines();
    void bodyBreaks_data();
    void bodyBreaks();
    void imageAddressBlanks_data();
    void imageAddressBlanks();
    void bytes_data();
    void bytes();
    void everyLineEndsInCrLf();
};

void TestHtmlLines::rgbToHtml_data() {
    // The value streamed into a row must have exactly the column's type. The hexadecimal constants
    // from 0x80000000 up are unsigned, so they are cast to int below.
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("html");

    QTest::newRow("black") << 0 << u"#000000"_s;
    QTest::newRow("red is the low byte") << 255 << u"#FF0000"_s;
    QTest::newRow("green") << 32768 << u"#008000"_s;
    // 658188 is 0x0A0B0C: the low byte 0C is red, 0B green and 0A blue. HTML wants red first,
    // which gives #0C0B0A.
    QTest::newRow("0A0B0C: blue, green, red reversed") << 658188 << u"#0C0B0A"_s;
    QTest::newRow("white") << 16777215 << u"#FFFFFF"_s;
    QTest::newRow("explicit 5 is a red of 5") << 5 << u"#050000"_s;
    // A number with the top bit set is not a colour but an index into the system colours:
    // -2147483643 is 0x80000005, index 5. The expected values are fixed, so the result must not
    // follow the colours set on the machine running the test.
    QTest::newRow("window-background reference: white") << -2147483643 << u"#FFFFFF"_s;
    QTest::newRow("button-face reference") << -2147483633 << u"#F0F0F0"_s;
    QTest::newRow("highlight reference: blue in the last byte") << int(0x8000000D) << u"#0078D7"_s;
    QTest::newRow("tooltip-background reference") << int(0x80000018) << u"#FFFFE1"_s;
    QTest::newRow("window-text reference") << int(0x80000008) << u"#000000"_s;
    QTest::newRow("menu-bar reference, the last index") << int(0x8000001E) << u"#F0F0F0"_s;
    QTest::newRow("index 25 is no system colour: window background") << int(0x80000019) << u"#FFFFFF"_s;
    QTest::newRow("index past the last: window background") << int(0x8000001F) << u"#FFFFFF"_s;
    // With the top bit clear the number is explicit and only the three low bytes count: 0x12345678
    // has red 78, green 56 and blue 34.
    QTest::newRow("top byte ignored") << 0x12345678 << u"#785634"_s;
    QTest::newRow("top byte 7F is still explicit") << 0x7F0000C8 << u"#C80000"_s;
    QTest::newRow("all bits set: no such index") << -1 << u"#FFFFFF"_s;
    QTest::newRow("single digits get a leading zero") << 0x000A0B01 << u"#010B0A"_s;
}

void TestHtmlLines::rgbToHtml() {
    QFETCH(int, colour);
    QFETCH(QString, html);
    QCOMPARE(RgbToHtml(colour), html);
}

void TestHtmlLines::lines_data() {
    QTest::addColumn<Listing>("listing");
    QTest::addColumn<HtmlSettings>("settings");
    QTest::addColumn<QString>("expected"); // lines joined with "\n"

    // Meta, centre, table, title row, table end, break, footer and centre end are written whatever
    // the listing holds. Everything else adds lines to these eight.
    const QString minimal =
        QStringList{Meta, Center, EmptyTable, EmptyTitleRow, EndTable, Br, Footer, EndCenter}.join(u'\n');
    QTest::newRow("nothing included: eight lines") << Listing() << noSettings() << minimal;

    {
        // Greyed is the third state of a check box and counts as not ticked. Texts are filled in
        // so that a row or banner let through by mistake would change the page.
        Listing l = withRows({{0, Greyed}, {14, Greyed}});
        for (ImageLine& image : l.images)
            image.included = Greyed;
        l.showBoothBanner = Greyed;
        l.showPaymentBanner = Greyed;
        l.boothBannerText = u"booth"_s;
        l.paymentBannerText = u"pay"_s;
        QTest::newRow("greyed rows, images and banners are left out") << l << noSettings() << minimal;
    }
    {
        Listing l = withRows({{0, Ticked}});
        QTest::newRow("no settings: empty attributes")
            << l << noSettings()
            << QStringList{Meta,
                           Center,
                           EmptyTable,
                           EmptyTitleRow,
                           u"<tr><td width= align=center bgcolor=#FFFFFF>L0</td>"_s,
                           u"<td bgcolor=#FFFFFF>B0</td></tr>"_s,
                           EndTable,
                           Br,
                           Footer,
                           EndCenter}
                   .join(u'\n');
    }
    {
        Listing l;
        l.title = u"タイトル"_s;
        l.titleBackColor = 0x00FF00;
        l.rows[0].label = u"新品"_s;
        l.rows[0].labelBackColor = 16777215;
        l.rows[0].body = u"未使用"_s;
        // 255 is pure red because red is the low byte, hence #FF0000. The title's 0x00FF00 reads
        // the same in both byte orders and would not reveal a swap.
        l.rows[0].bodyBackColor = 255;
        l.rows[0].included = Ticked;
        QTest::newRow("600, 150, 5 and a white caption")
            << l << dimensions(u"600"_s, u"150"_s, u"5"_s)
            << QStringList{Meta,
                           Center,
                           Table600,
                           u"<tr><td colspan=2 align=center bgcolor=#00FF00>タイトル</td></tr>"_s,
                           u"<tr><td width=150 align=center bgcolor=#FFFFFF>新品</td>"_s,
                           u"<td bgcolor=#FF0000>未使用</td></tr>"_s,
                           EndTable,
                           Br,
                           Footer,
                           EndCenter}
                   .join(u'\n');
    }
    {
        Listing l = withRows({{3, Ticked}, {7, Ticked}, {5, Greyed}});
        QTest::newRow("rows 3 and 7 only, in order")
            << l << dimensions(u"600"_s, u"150"_s, u"5"_s)
            << QStringList{Meta,     Center, Table600, EmptyTitleRow, defaultRowLines(3), defaultRowLines(7),
                           EndTable, Br,     Footer,   EndCenter}
                   .join(u'\n');
    }
    {
        // Given last row first on purpose: the page follows the row index, not the order in which
        // rows were filled.
        Listing l = withRows({{14, Ticked}, {0, Ticked}});
        QTest::newRow("first and last row")
            << l << dimensions(u"600"_s, u"150"_s, u"5"_s)
            << QStringList{Meta,     Center, Table600, EmptyTitleRow, defaultRowLines(0), defaultRowLines(14),
                           EndTable, Br,     Footer,   EndCenter}
                   .join(u'\n');
    }
    {
        Listing l;
        l.title = u"A & B < C"_s;
        l.rows[2].label = u"<b>新品</b>"_s;
        l.rows[2].body = u"&amp; <i>x</i> &"_s;
        l.rows[2].included = Ticked;
        l.images[0].url = u"http://x.test/a.jpg?a=1&b=2"_s;
        l.images[0].included = Ticked;
        // Settings are not trimmed or quoted either. The item width " 20 " keeps both blanks, and
        // with the separator before "align" two blanks follow the number.
        QTest::newRow("markup, & and < go in unescaped")
            << l << dimensions(u"\"90%\""_s, u" 20 "_s, u"<x>"_s, u"seller1"_s)
            << QStringList{Meta,
                           Center,
                           u"<a href=http://booth.test/jp/booth/><img src=http://x.test/a.jpg?a=1&b=2 "
                           u"border=0 /></a><br><br>"_s,
                           u"<table width=\"90%\" border=0 cellspacing=1 cellpadding=<x> bgcolor=#000000>"_s,
                           u"<tr><td colspan=2 align=center bgcolor=#FFFFFF>A & B < C</td></tr>"_s,
                           u"<tr><td width= 20  align=center bgcolor=#FFFFFF><b>新品</b></td>"_s,
                           u"<td bgcolor=#FFFFFF>&amp; <i>x</i> &</td></tr>"_s,
                           EndTable,
                           Br,
                           Footer,
                           EndCenter}
                   .join(u'\n');
    }
    {
        Listing l;
        l.images[1].url = u"http://x.test/1.jpg"_s;
        l.images[1].included = Ticked;
        // A ticked image with no address still gets its line, with an empty src. Image 9 ends the
        // same way, since its lone ideographic space is trimmed off. Image 6 is greyed and gives
        // no line.
        l.images[4].url = QString();
        l.images[4].included = Ticked;
        l.images[6].url = u"http://x.test/6.jpg"_s;
        l.images[6].included = Greyed;
        l.images[9].included = Ticked; // still the ideographic space of a new listing
        // The seller ID decides whether an image is linked, but the link is the bare booth prefix
        // without the ID.
        QTest::newRow("images: order, empty address, link without the seller ID")
            << l << dimensions({}, {}, {}, u"seller1"_s)
            << QStringList{Meta,
                           Center,
                           u"<a href=http://booth.test/jp/booth/><img src=http://x.test/1.jpg border=0 "
                           u"/></a><br><br>"_s,
                           u"<a href=http://booth.test/jp/booth/><img src= border=0 /></a><br><br>"_s,
                           u"<a href=http://booth.test/jp/booth/><img src= border=0 /></a><br><br>"_s,
                           EmptyTable,
                           EmptyTitleRow,
                           EndTable,
                           Br,
                           Footer,
                           EndCenter}
                   .join(u'\n');
    }
    {
        Listing l;
        l.images[2].url = u"http://x.test/2.jpg"_s;
        l.images[2].included = Ticked;
        QTest::newRow("images without a seller ID: no booth link")
            << l << noSettings()
            << QStringList{Meta,       Center,        u"<img src=http://x.test/2.jpg border=0 /><br><br>"_s,
                           EmptyTable, EmptyTitleRow, EndTable,
                           Br,         Footer,        EndCenter}
                   .join(u'\n');
    }
    {
        Listing l;
        l.showBoothBanner = Ticked;
        // Each banner is two lines, the text between breaks and then the linked picture. The
        // text's own closing blank and the separator leave two blanks before "border" in the alt
        // attribute.
        l.boothBannerText = u" 私のブース "_s; // blanks are kept
        l.showPaymentBanner = Ticked;
        l.paymentBannerText = u"かんたん決済"_s;
        QTest::newRow("both banners, seller ID after the prefix, texts untrimmed")
            << l << dimensions({}, {}, {}, u"seller1"_s)
            << QStringList{Meta,
                           Center,
                           EmptyTable,
                           EmptyTitleRow,
                           EndTable,
                           u"<br> 私のブース <br>"_s,
                           u"<a href=http://booth.test/jp/booth/seller1><img src=http://img.test/banner.gif "
                           u"alt= 私のブース  border=0 /></a>"_s,
                           Br,
                           u"<br>かんたん決済<br>"_s,
                           u"<a href=http://pay.test/><img "
                           u"src=http://img.test/phtml/auc/jp/images/kantan1.gif "
                           u"alt=かんたん決済 border=0 /></a>"_s,
                           Footer,
                           EndCenter}
                   .join(u'\n');
    }
    {
        Listing l;
        l.showBoothBanner = Ticked;
        // Unlike an image, the banner keeps its link when the seller ID is empty; the address then
        // ends at the prefix.
        QTest::newRow("booth banner, empty seller ID and text")
            << l << noSettings()
            << QStringList{Meta,
                           Center,
                           EmptyTable,
                           EmptyTitleRow,
                           EndTable,
                           u"<br><br>"_s,
                           u"<a href=http://booth.test/jp/booth/><img src=http://img.test/banner.gif alt= "
                           u"border=0 /></a>"_s,
                           Br,
                           Footer,
                           EndCenter}
                   .join(u'\n');
    }
}

void TestHtmlLines::lines() {
    QFETCH(Listing, listing);
    QFETCH(HtmlSettings, settings);
    QFETCH(QString, expected);

    const QStringList actual = htmlLines(listing, settings);
    // The split means no text in lines_data may contain a line feed, or one output line would
    // count as two. Line breaks in texts are tested by bodyBreaks instead.
    const QStringList want = expected.split(u'\n');
    // Lines are compared before the counts, so a failure shows the first line that differs rather
    // than only two sizes.
    for (qsizetype i = 0; i < qMin(actual.size(), want.size()); ++i)
        QCOMPARE(actual.at(i), want.at(i));
    QCOMPARE(actual.size(), want.size());
}

void TestHtmlLines::bodyBreaks_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("cell");

    // Only the exact pair CR LF becomes a <br>. In "a\r\r\nb" the first CR has no LF after it and
    // stays, and the pair behind it is replaced.
    QTest::newRow("CR LF pairs, one at the end") << u"a\r\nb\r\n"_s << u"a<br>b<br>"_s;
    QTest::newRow("lone LF kept") << u"a\nb"_s << u"a\nb"_s;
    QTest::newRow("lone CR kept") << u"a\rb"_s << u"a\rb"_s;
    QTest::newRow("CR before a pair") << u"a\r\r\nb"_s << u"a\r<br>b"_s;
    QTest::newRow("LF CR is not a pair") << u"a\n\rb"_s << u"a\n\rb"_s;
    QTest::newRow("empty lines") << u"\r\n\r\n"_s << u"<br><br>"_s;
    QTest::newRow("typed tags untouched") << u"<BR><br>"_s << u"<BR><br>"_s;
    QTest::newRow("empty body") << QString() << QString();
}

void TestHtmlLines::bodyBreaks() {
    QFETCH(QString, body);
    QFETCH(QString, cell);

    Listing l;
    l.title = u"t\r\nt"_s; // only bodies are changed
    l.rows[0].label = u"c\r\nc"_s;
    l.rows[0].body = body;
    l.rows[0].included = Ticked;
    const QStringList lines = htmlLines(l, noSettings());
    QCOMPARE(lines.at(3), u"<tr><td colspan=2 align=center bgcolor=#FFFFFF>t\r\nt</td></tr>"_s);
    QCOMPARE(lines.at(4), u"<tr><td width= align=center bgcolor=#FFFFFF>c\r\nc</td>"_s);
    QCOMPARE(lines.at(5), u"<td bgcolor=#FFFFFF>"_s + cell + u"</td></tr>"_s);
}

void TestHtmlLines::imageAddressBlanks_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("src");

    QTest::newRow("ideographic space before, space after")
        << u"\u3000http://a/b.jpg "_s << u"http://a/b.jpg"_s;
    QTest::newRow("several of each kind, tabs too")
        << u" \t\u3000 http://a/b.jpg\u3000\u3000\t "_s << u"http://a/b.jpg"_s;
    QTest::newRow("blanks inside stay")
        << u"\u3000http://a/b c\u3000d.jpg "_s << u"http://a/b c\u3000d.jpg"_s;
    QTest::newRow("only blanks: empty") << u" \u3000 "_s << QString();
    QTest::newRow("markup kept") << u" http://a/b.jpg width=100\u3000"_s << u"http://a/b.jpg width=100"_s;
    QTest::newRow("a line break is not a blank") << u"\nhttp://a/b.jpg"_s << u"\nhttp://a/b.jpg"_s;
}

void TestHtmlLines::imageAddressBlanks() {
    QFETCH(QString, url);
    QFETCH(QString, src);

    Listing l;
    l.images[3].url = url;
    l.images[3].included = Ticked;
    l.title = url; // other texts keep their blanks
    // The one ticked image comes before the table, so its line is 2 and the title row moves to 4.
    // The seller ID is there to get the linked form.
    const QStringList lines = htmlLines(l, dimensions({}, {}, {}, u"seller1"_s));
    QCOMPARE(lines.at(2),
             u"<a href=http://booth.test/jp/booth/><img src="_s + src + u" border=0 /></a><br><br>"_s);
    QCOMPARE(lines.at(4), u"<tr><td colspan=2 align=center bgcolor=#FFFFFF>"_s + url + u"</td></tr>"_s);
}

void TestHtmlLines::bytes_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("Japanese in code page 932")
        << u"新品　美品"_s << QByteArray("\x90\x56\x95\x69\x81\x40\x94\xFC\x95\x69");
    QTest::newRow("vendor characters") << u"①～㈱"_s << QByteArray("\x87\x40\x81\x60\x87\x8A");
    // Both missing characters are surrogate pairs in UTF-16, two units each, yet each must give a
    // single question mark.
    QTest::newRow("missing from the code page: one ? each") << u"a𠮷b😀c"_s << QByteArray("a?b?c");
    QTest::newRow("ASCII markup") << u"<b>&</b>"_s << QByteArray("<b>&</b>");
}

void TestHtmlLines::bytes() {
    QFETCH(QString, title);
    QFETCH(QByteArray, encoded);

    Listing l;
    l.title = title;
    const QByteArray bytes = htmlBytes(l, noSettings());
    // The closing cell tag and CR LF belong to the searched text, so extra bytes after the encoded
    // title would make the match fail.
    const QByteArray titleLine =
        "<tr><td colspan=2 align=center bgcolor=#FFFFFF>" + encoded + "</td></tr>\r\n";
    QVERIFY2(bytes.contains(titleLine), bytes.constData());
    // The footer's marks and full-width punctuation are double-byte characters as well.
    QVERIFY(bytes.contains("<font size=2>\x81\x9F\x81\x9F\x81\x9F"));
    QVERIFY(bytes.contains("Lotwright\x82\xC6\x82\xCD\x81\x48\x81\x9F"));
}

void TestHtmlLines::everyLineEndsInCrLf() {
    Listing l = withRows({{0, Ticked}, {1, Ticked}});
    l.rows[1].body = u"x\ny"_s; // a lone LF inside a line is not a line end
    l.images[0].included = Ticked;
    l.showBoothBanner = Ticked;
    l.showPaymentBanner = Ticked;
    const HtmlSettings settings = dimensions(u"600"_s, u"150"_s, u"5"_s);

    const QStringList lines = htmlLines(l, settings);
    // Eight fixed lines, one image, two rows of two lines each and two banners of two lines each:
    // 8 + 1 + 4 + 4 = 17.
    QCOMPARE(lines.size(), 17);
    const QByteArray bytes = htmlBytes(l, settings);
    QVERIFY(bytes.endsWith("</center>\r\n"));
    // Split at CR, not LF, because the body of row 1 holds a lone LF that would cut its line in
    // two. Each part after the first then begins with the LF of the pair before it, which is
    // checked and removed before decoding.
    const QList<QByteArray> parts = bytes.split('\r');
    QCOMPARE(parts.size(), lines.size() + 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray part = i == 0 ? parts.at(i) : parts.at(i).mid(1);
        QVERIFY(i == 0 || parts.at(i).startsWith('\n'));
        QCOMPARE(Cp932Codec::decode(part), lines.at(i));
    }
    // The last CR leaves one part more than there are lines, and it holds just the LF of the final
    // pair: nothing follows the last line end.
    QCOMPARE(parts.last(), QByteArray("\n"));
}

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestHtmlLines)
#include "tst_htmllines.moc"
