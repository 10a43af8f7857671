// The status line's texts and the one-line rule, as plain functions (no window).
#include "ui/FieldCatalogue.h"
#include "ui/OneLineBox.h"
#include "ui/StatusTexts.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace lw;

using OutsideList = QList<OutsideCharacter>;

// Feeds tables of inputs to plain functions and compares the exact text, number or list they
// return, so a changed word or punctuation mark in a message fails here. Each _data slot declares
// the columns and rows, and the slot of the same name runs once per row, reading inputs with
// QFETCH and comparing with the expected column through QTEST; column names and types must agree
// between the two. Where a slot shares its name with the function it tests, the call needs lw::,
// because the member hides the function. The last slot has no table and checks the field order
// directly.
class TestStatusTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void titleCount_data();
    void titleCount();
    void titleLimitFrom_data();
    void titleLimitFrom();
    void outsideCharacters_data();
    void outsideCharacters();
    void outsideCharactersText_data();
    void outsideCharactersText();
    void pasteOutcome_data();
    void pasteOutcome();
    void lineBreaksReplaced_data();
    void lineBreaksReplaced();
    void namedControlsInWindowOrder();
};

// The text shows count and limit, and past the limit also the excess: 66 characters against 65
// give 1. The flag turns true only above the limit, so 65 of 65 is still false.
void TestStatusTexts::titleCount_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("over");

    QTest::newRow("empty") << QString() << 65 << u"タイトル 0/65"_s << false;
    QTest::newRow("full-width characters count one each")
        << u"ニコン　一眼レフ"_s << 65 << u"タイトル 8/65"_s << false;
    QTest::newRow("at the limit") << QString(65, u'あ') << 65 << u"タイトル 65/65"_s << false;
    QTest::newRow("one past the limit")
        << QString(66, u'あ') << 65 << u"タイトル 66/65（1文字超過）"_s << true;
    // 64 characters, of which two lie outside the BMP: 66 UTF-16 units, still within 65.
    QTest::newRow("emoji and 𠮷 count one each")
        << QString(62, u'a') + u"😀𠮷"_s << 65 << u"タイトル 64/65"_s << false;
    // A high surrogate at the very end has no partner to join. It must be neither dropped nor
    // paired with something past the end: 1 + 1 = 2.
    QTest::newRow("a lone surrogate counts one") << u"a\xD83D"_s << 65 << u"タイトル 2/65"_s << false;
    QTest::newRow("another limit") << QString(31, u'x') << 30 << u"タイトル 31/30（1文字超過）"_s << true;
}

void TestStatusTexts::titleCount() {
    QFETCH(QString, title);
    QFETCH(int, limit);
    const TitleCount count = lw::titleCount(title, limit);
    QTEST(count.text, "text");
    QTEST(count.overLimit, "over");
}

// Only a positive number is taken as the limit, after blanks are trimmed and full-width digits
// read as ordinary ones; the other rows fall back to 65. A limit of zero would put every title
// that isn't empty over it.
void TestStatusTexts::titleLimitFrom_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("limit");
    QTest::newRow("absent: the site's limit") << QString() << 65;
    QTest::newRow("a number") << u"100"_s << 100;
    QTest::newRow("blanks and full-width digits") << u" ３０ "_s << 30;
    QTest::newRow("zero") << u"0"_s << 65;
    QTest::newRow("negative") << u"-5"_s << 65;
    QTest::newRow("letters") << u"many"_s << 65;
}

void TestStatusTexts::titleLimitFrom() {
    QFETCH(QString, stored);
    QTEST(lw::titleLimitFrom(stored), "limit");
}

void TestStatusTexts::outsideCharacters_data() {
    QTest::addColumn<QList<NamedText>>("fields");
    QTest::addColumn<OutsideList>("found");

    // The texts live as long as the test: NamedText only views them.
    static const QString plain = u"ニコン D50 ①㈱髙～ 100円"_s;
    static const QString heart = u"可愛い♡です"_s;
    static const QString several = u"😀 と ♡ と 😀 と 𠮷"_s;
    static const QString body = u"一行目\n二行目 ❤ 終わり"_s;
    static const QString invisible = u"a\u200Bb\u00A0c"_s;
    static const QString lone = u"x\xDC00y"_s;

    // ①, ㈱ and 髙 are in code page 932 though not in the JIS X 0208 set, so a stricter Shift_JIS
    // table would wrongly report them.
    QTest::newRow("code page 932 only: nothing") << QList<NamedText>{{u"タイトル"_s, plain}} << OutsideList{};
    QTest::newRow("one in the title")
        << QList<NamedText>{{u"タイトル"_s, heart}} << OutsideList{{u"♡"_s, u"タイトル"_s}};
    QTest::newRow("several, each once, in order of appearance")
        << QList<NamedText>{{u"項目3 見出し"_s, several}}
        << OutsideList{
               {u"😀"_s, u"項目3 見出し"_s}, {u"♡"_s, u"項目3 見出し"_s}, {u"𠮷"_s, u"項目3 見出し"_s}};
    // Repeats are dropped within a field but not across fields: ♡ is found in the first and the
    // fourth field and listed for both, while the plain second field adds nothing.
    QTest::newRow("in field order, the same character in two fields twice")
        << QList<NamedText>{{u"タイトル"_s, heart},
                            {u"項目1 見出し"_s, plain},
                            {u"項目3 本文"_s, body},
                            {u"市区町村"_s, heart}}
        << OutsideList{{u"♡"_s, u"タイトル"_s}, {u"❤"_s, u"項目3 本文"_s}, {u"♡"_s, u"市区町村"_s}};
    QTest::newRow("characters that show nothing by their code")
        << QList<NamedText>{{u"タイトル"_s, invisible}}
        << OutsideList{{u"U+200B"_s, u"タイトル"_s}, {u"U+00A0"_s, u"タイトル"_s}};
    QTest::newRow("a lone surrogate")
        << QList<NamedText>{{u"タイトル"_s, lone}} << OutsideList{{u"U+DC00"_s, u"タイトル"_s}};
}

void TestStatusTexts::outsideCharacters() {
    QFETCH(QList<NamedText>, fields);
    QTEST(charactersOutsideCodePage(fields), "found");
}

void TestStatusTexts::outsideCharactersText_data() {
    QTest::addColumn<OutsideList>("characters");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << OutsideList{} << QString();
    QTest::newRow("two") << OutsideList{{u"♡"_s, u"タイトル"_s}, {u"😀"_s, u"項目3 本文"_s}}
                         << u"Shift_JIS にない文字: ♡ (タイトル), 😀 (項目3 本文)"_s;
    // Eight entries: the first six are spelled out with their field, and the remaining 8 - 6 = 2
    // appear only as a number.
    OutsideList many;
    for (const QString& c : {u"①"_s, u"②"_s, u"③"_s, u"④"_s, u"⑤"_s, u"⑥"_s, u"⑦"_s, u"⑧"_s})
        many.append({c, u"タイトル"_s});
    QTest::newRow("past six the rest are counted")
        << many
        << u"Shift_JIS にない文字: ① (タイトル), ② (タイトル), ③ (タイトル), ④ (タイトル), ⑤ (タイトル), ⑥ (タイトル) … ほか 2 文字"_s;
}

void TestStatusTexts::outsideCharactersText() {
    QFETCH(OutsideList, characters);
    QTEST(lw::outsideCharactersText(characters), "text");
}

void TestStatusTexts::pasteOutcome_data() {
    QTest::addColumn<bool>("formFound");
    QTest::addColumn<int>("filled");
    QTest::addColumn<QStringList>("missed");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("lookedAt");
    QTest::addColumn<QString>("text");
    QTest::newRow("every field, the window named")
        << true << 42 << QStringList() << u"出品フォーム - オークション"_s << 2
        << u"貼り付け 42/42 項目 — 出品フォーム - オークション"_s;
    QTest::newRow("three missing")
        << true << 39 << QStringList{u"数量"_s, u"市区町村"_s, u"最低落札価格"_s} << u"出品"_s << 1
        << u"貼り付け 39/42 項目 — 出品 — 入力できなかった項目: 数量, 市区町村, 最低落札価格"_s;
    // Names are passed as missed here, yet the text leaves them out because nothing was filled.
    // With 39 filled, as in the row above, the missing ones are listed in the order given.
    QTest::newRow("the form took nothing: no list of all 42")
        << true << 0 << QStringList{u"タイトル"_s, u"説明"_s} << u"出品"_s << 1
        << u"貼り付け 0/42 項目 — 出品"_s;
    QTest::newRow("three windows without the form")
        << false << 0 << QStringList() << QString() << 3
        << u"貼り付け: 出品フォームが見つかりませんでした（ウィンドウ 3 個を調べました）"_s;
    QTest::newRow("one window without the form")
        << false << 0 << QStringList() << QString() << 1
        << u"貼り付け: 出品フォームが見つかりませんでした（ウィンドウ 1 個を調べました）"_s;
    // A count of zero windows has its own wording instead of "0 windows looked at".
    QTest::newRow("no window at all")
        << false << 0 << QStringList() << QString() << 0
        << u"貼り付け: 出品フォームが見つかりませんでした（ブラウザーのウィンドウがありません）"_s;
}

void TestStatusTexts::pasteOutcome() {
    QFETCH(bool, formFound);
    QFETCH(int, filled);
    QFETCH(QStringList, missed);
    QFETCH(QString, window);
    QFETCH(int, lookedAt);
    // The same strings serve as the report's missed controls and as the names in the second
    // argument, so no control name is translated here. The 42 in the expected texts comes from
    // rows.
    PasteReport report;
    report.formFound = formFound;
    report.rows = formFound ? 42 : 0;
    report.filled = filled;
    report.missed = missed;
    report.windowTitle = window;
    report.windowsLookedAt = lookedAt;
    QTEST(pasteOutcomeText(report, missed), "text");
}

// As Chromium's one-line field takes an inserted text ("one\r\ntwo\rthree\nfour\n" becomes
// "one two three four").
void TestStatusTexts::lineBreaksReplaced_data() {
    // A CR LF pair, a lone CR or a lone LF inside the text becomes one space, and breaks at the
    // end vanish. The cursor moves left by what was removed before it. In the browser row it
    // stands at 19, after "four"; one CR LF before it shrank by one, which gives 18.
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("cursorAfter");
    QTest::newRow("none") << u"one line"_s << 3 << u"one line"_s << 3;
    QTest::newRow("as the browser") << u"one\r\ntwo\rthree\nfour\n"_s << 19 << u"one two three four"_s << 18;
    QTest::newRow("CR LF: one space, cursor after it")
        << u"old title\r\nsecond"_s << 11 << u"old title second"_s << 10;
    QTest::newRow("cursor between CR and LF") << u"ab\r\ncd"_s << 3 << u"ab cd"_s << 3;
    QTest::newRow("lone CR, cursor before it")
        << u"old title\rsecond part"_s << 3 << u"old title second part"_s << 3;
    // The leading LF becomes a space while the trailing LF and CR LF go, so 6 characters become 3
    // and the cursor ends at the new end.
    QTest::newRow("leading break, trailing breaks") << u"\nab\n\r\n"_s << 6 << u" ab"_s << 3;
    QTest::newRow("only breaks") << u"\r\n\r\n"_s << 4 << QString() << 0;
}

void TestStatusTexts::lineBreaksReplaced() {
    QFETCH(QString, input);
    QFETCH(int, cursor);
    QFETCH(QString, kept);
    QFETCH(int, cursorAfter);
    // This has to run before validate(), which takes text and cursor by reference and rewrites
    // both. The validator repairs the text and answers Acceptable, since a line edit would refuse
    // an input judged Invalid.
    QCOMPARE(withoutLineBreaks(input), kept);
    OneLineValidator validator;
    QCOMPARE(validator.validate(input, cursor), QValidator::Acceptable);
    QCOMPARE(input, kept);
    QCOMPARE(cursor, cursorAfter);
}

void TestStatusTexts::namedControlsInWindowOrder() {
    const QStringList& keys = namedControls();
    // A set drops duplicates, so equal sizes mean each key occurs once. The loop relies on that: a
    // repeated key could not have two positions.
    QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(fieldOrder(keys.at(i)), i);
    // A control that is not in the list gives -1, not a position.
    QCOMPARE(fieldOrder(u"Command4_1"), -1);
    // The captions and bodies alternate row by row: Text1_0, Text2_0, then Text1_1. The last body
    // comes before the first drop-down list.
    QVERIFY(fieldOrder(u"Text3") < fieldOrder(u"Text1_0"));
    QVERIFY(fieldOrder(u"Text1_0") < fieldOrder(u"Text2_0"));
    QVERIFY(fieldOrder(u"Text2_0") < fieldOrder(u"Text1_1"));
    QVERIFY(fieldOrder(u"Text2_14") < fieldOrder(u"Combo1_0"));
    QVERIFY(fieldOrder(u"Text4_2") < fieldOrder(u"Text6_0"));
}

// Runs with a QCoreApplication only, so nothing tested here may create a widget.
QTEST_GUILESS_MAIN(TestStatusTexts)
#include "tst_statustexts.moc"
