// The main window's markup, row and colour commands on the real widgets (offscreen), in a
// temporary program folder; every dialog is answered the way a seller would.
#include "WindowFixture.h"
#include "WindowProbes.h"

#include "html/HtmlCode.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

using namespace Qt::StringLiterals;
using namespace lw;
using lw::test::answering;
using lw::test::baseColour;
using lw::test::clickInto;
using lw::test::faceColour;
using lw::test::fieldBox;
using lw::test::name;
using lw::test::shownBodies;
using lw::test::WindowFixture;

// Runs as a Qt Test class whose data tables feed one click sequence per row. Fields are plain
// numbers throughout: 50 is the title, 0 to 14 are captions and 15 upwards are bodies. Each test
// builds its own WindowFixture, shows it, clicks into a box to make it the active field and
// presses a command button. The outcome is then read from the window's Listing or its widgets, so
// no state passes between tests.
class TestWindowEditing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs slots by name: a slot ending in _data fills the table first, then its partner
    // runs once per row.
    void markup_data();
    void markup();
    void markupTwiceFindsNoSelection();
    void colourDialogRemembersLastColour();

    void rowMoves_data();
    void rowMoves();
    void backgroundColour_data();
    void backgroundColour();
};

// ---- markup

void TestWindowEditing::markup_data() {
    // Column names and types must match the QFETCH calls in markup(), since both are looked up at
    // run time.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text"); // as the box shows it ("\n" between body lines)
    QTest::addColumn<int>("selStart"); // in the box's own units
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("answer");   // "colour:#RRGGBB", "text:...", "cancel", or empty: no dialog
    QTest::addColumn<QString>("expected"); // as the listing holds it (CR LF in bodies)

    QTest::newRow("bold in the title") << 50 << u"ABC"_s << 1 << 1 << 0 << QString() << u"A<b>B</b>C"_s;
    QTest::newRow("centre a whole caption")
        << 3 << u"ABC"_s << 0 << 3 << 3 << QString() << u"<center>ABC</center>"_s;
    QTest::newRow("italic across body lines")
        << 15 << u"line1\nline2"_s << 0 << 11 << 1 << QString() << u"<i>line1\r\nline2</i>"_s;
    // Field 18 is the body of row 3 (18 - 15). The box counts each line break as one unit, so the
    // third line starts at 5 + 1 + 3 + 1 = 10, although the listing stores CR LF.
    QTest::newRow("bold on the third line of a Japanese body (row 3)")
        << 18 << u"一行目です\n二行目\n商品の状態"_s << 10 << 2 << 0 << QString()
        << u"一行目です\r\n二行目\r\n<b>商品</b>の状態"_s;
    QTest::newRow("underline, nothing selected") << 50 << u"ABC"_s << 0 << 0 << 2 << QString() << u"ABC"_s;
    // The colour goes in with lower-case digits and is expected in upper case; the blue-green row
    // also checks that leading zeros survive.
    QTest::newRow("red font colour") << 50 << u"aXb"_s << 1 << 1 << 4 << u"colour:#ff0000"_s
                                     << u"a<font color=\"#FF0000\">X</font>b"_s;
    QTest::newRow("font colour of a body in blue-green")
        << 20 << u"a\nX"_s << 2 << 1 << 4 << u"colour:#0a0b0c"_s
        << u"a\r\n<font color=\"#0A0B0C\">X</font>"_s;
    // Cancelling the dialog does not cancel the markup: the selection is still wrapped, with an
    // empty attribute value.
    QTest::newRow("font colour cancelled")
        << 50 << u"X"_s << 0 << 1 << 4 << u"cancel"_s << u"<font color=\"\">X</font>"_s;
    // The text stays as it was, yet the dialog must still open, because markup() compares the
    // number of dialogs seen with the number of answers.
    QTest::newRow("font colour, nothing selected")
        << 2 << u"X"_s << 0 << 0 << 4 << u"colour:#ff0000"_s << u"X"_s;
    QTest::newRow("link") << 7 << u"here"_s << 0 << 4 << 5 << u"text:https://shop.example/a?b=1&c=2"_s
                          << u"<a href=\"https://shop.example/a?b=1&c=2\">here</a>"_s;
    QTest::newRow("link cancelled") << 7 << u"here"_s << 0 << 4 << 5 << u"cancel"_s
                                    << u"<a href=\"\">here</a>"_s;
    QTest::newRow("link, nothing selected, still asks")
        << 7 << u"here"_s << 2 << 0 << 5 << u"text:x"_s << u"here"_s;
    QTest::newRow("size from the list")
        << 50 << u"X"_s << 0 << 1 << 6 << QString() << u"<font size=\"5\">X</font>"_s;
    QTest::newRow("size typed by hand")
        << 50 << u"X"_s << 0 << 1 << 6 << u"size:+2"_s << u"<font size=\"+2\">X</font>"_s;
    // Selections count UTF-16 units and the emoji is a surrogate pair, so a length of 2 covers it
    // alone and leaves the x outside the tags.
    QTest::newRow("emoji counts two units") << 50 << u"😀x"_s << 0 << 2 << 0 << QString() << u"<b>😀</b>x"_s;
}

void TestWindowEditing::markup() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, button);
    QFETCH(QString, answer);
    QFETCH(QString, expected);

    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    auto* size = f.find<QComboBox>(u"Combo1_6"_s);
    // Every row starts from index 4, which the "size from the list" row expects to give size 5.
    size->setCurrentIndex(4);
    // A "size:" answer is typed into the combo box before the click. It is then cleared, so the
    // dialog count below expects none.
    if (answer.startsWith(u"size:"_s)) {
        size->lineEdit()->clear();
        QTest::keyClicks(size->lineEdit(), answer.mid(5));
        answer.clear();
    }

    // The click comes before the text and selection are set, because a mouse click in the box
    // would move the cursor and drop the selection.
    clickInto(f, field);
    QCOMPARE(f.window().activeField(), field);
    QWidget* box = fieldBox(f, field);
    auto* line = qobject_cast<QLineEdit*>(box);
    auto* body = qobject_cast<QPlainTextEdit*>(box);
    // Exactly one of the two casts is expected to succeed, so line being null means a body box in
    // the checks further down as well.
    if (line) {
        line->setText(text);
        line->setSelection(selStart, selLength);
    } else {
        body->setPlainText(text);
        // QTextCursor works on its own copy of the position: the first call sets the anchor, the
        // second extends from it, and the box selects nothing until setTextCursor hands the cursor
        // back.
        QTextCursor cursor(body->document());
        cursor.setPosition(selStart);
        cursor.setPosition(selStart + selLength, QTextCursor::KeepAnchor);
        body->setTextCursor(cursor);
    }

    QList<test::Answer> answers;
    // Stays invalid unless the row chooses a colour, which is how the last check tells a choice
    // from a cancel.
    QColor chosen;
    if (answer.startsWith(u"colour:"_s)) {
        chosen = QColor(answer.mid(7));
        answers << test::chooseColour(chosen);
    } else if (answer.startsWith(u"text:"_s)) {
        answers << test::typeText(answer.mid(5));
    } else if (answer == u"cancel"_s) {
        answers << test::cancel();
    }
    auto* pressed = f.find<QPushButton>(name(u"Command1", button));
    const QColor faceBefore = faceColour(pressed);
    const QStringList seen = answering(answers, [&] { QTest::mouseClick(pressed, Qt::LeftButton); });
    // Catches a dialog that failed to appear as well as one that was not expected; rows with no
    // answer need zero.
    QCOMPARE(seen.size(), answers.size());

    const Listing& listing = f.window().listing();
    // Reads the result from the listing rather than the box, so the edit must have reached the
    // stored data with its line ends converted. Field 20, for example, is read from the body of
    // row 5.
    const QString result = field == 50  ? listing.title
                           : field < 15 ? listing.rows[std::size_t(field)].label
                                        : listing.rows[std::size_t(field - 15)].body;
    QCOMPARE(result, expected);
    if (line) {
        QVERIFY(!line->hasSelectedText());
        // When the text is unchanged the position is compared with itself and so passes; only a
        // real change requires the cursor at 0.
        QCOMPARE(line->cursorPosition(), text == expected ? line->cursorPosition() : 0);
    } else {
        QVERIFY(!body->textCursor().hasSelection());
        if (text != expected)
            QCOMPARE(body->textCursor().position(), 0);
    }
    QCOMPARE(f.window().activeField(), field);
    // The font colour button takes on the chosen colour even when nothing was selected, and keeps
    // its former face after a cancel.
    if (button == 4)
        QCOMPARE(faceColour(pressed), chosen.isValid() ? chosen : faceBefore);
}

void TestWindowEditing::markupTwiceFindsNoSelection() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    clickInto(f, 1);
    auto* caption = f.find<QLineEdit>(u"Text1_1"_s);
    caption->setText(u"ABC"_s);
    caption->setSelection(1, 1);
    auto* underline = f.find<QPushButton>(u"Command1_2"_s);
    QTest::mouseClick(underline, Qt::LeftButton);
    // The first click wraps the B and clears the selection, so this one has nothing to wrap and
    // must not nest a second pair of tags.
    QTest::mouseClick(underline, Qt::LeftButton);
    QCOMPARE(caption->text(), u"A<u>B</u>C"_s);
}

void TestWindowEditing::colourDialogRemembersLastColour() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    clickInto(f, 50);
    const QColor startingBase = baseColour(fieldBox(f, 50));
    // Red is the first colour chosen, so a box already red would hide whether the background
    // dialog starts from the box or from the last choice.
    QVERIFY(startingBase != QColor(Qt::red));
    QList<QColor> presets;
    // Wraps an answer so that the dialog's starting colour is noted before the answer changes it.
    // The answer is captured by value because the returned lambda outlives this call; presets is
    // captured by reference and lives until the test ends.
    const auto recordThen = [&](const test::Answer& answer) {
        return [&presets, answer](QWidget* dialog) {
            auto* colours = qobject_cast<QColorDialog*>(dialog);
            // A failure here returns from the lambda only, leaving the presets list one entry
            // short for the final comparison.
            QVERIFY(colours);
            presets << colours->currentColor();
            answer(dialog);
        };
    };
    // Answers are matched to the clicks in order: font red, background blue, then both cancelled.
    // The third dialog shows that the two commands share the last choice, as it starts on the blue
    // given to the background.
    answering({recordThen(test::chooseColour(Qt::red)), recordThen(test::chooseColour(Qt::blue)),
               recordThen(test::cancel()), recordThen(test::cancel())},
              [&] {
                  QTest::mouseClick(f.find<QPushButton>(u"Command1_4"_s), Qt::LeftButton);
                  QTest::mouseClick(f.find<QPushButton>(u"Command2"_s), Qt::LeftButton);
                  QTest::mouseClick(f.find<QPushButton>(u"Command1_4"_s), Qt::LeftButton);
                  QTest::mouseClick(f.find<QPushButton>(u"Command2"_s), Qt::LeftButton);
              });
    // The font colour starts on the colour chosen last; the background on the box's own colour
    // (its starting one, then the blue it was given).
    QCOMPARE(presets, (QList<QColor>{Qt::black, startingBase, Qt::blue, Qt::blue}));
}

// ---- rows and colours

void TestWindowEditing::rowMoves_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("row"); // the row that moves; -1: nothing moves
    QTest::addColumn<int>("partner");

    QTest::newRow("caption of row 5 up") << 5 << true << 5 << 4;
    QTest::newRow("caption of row 4 down") << 4 << false << 4 << 5;
    // Rows wrap at both ends: up from 0 lands on 14, and the next case goes back the other way.
    QTest::newRow("row 0 up swaps with row 14") << 0 << true << 0 << 14;
    QTest::newRow("row 14 down swaps with row 0") << 14 << false << 14 << 0;
    QTest::newRow("body of row 5 moves its row") << 20 << false << 5 << 6;
    QTest::newRow("title: nothing moves") << 50 << true << -1 << -1;
}

void TestWindowEditing::rowMoves() {
    QFETCH(int, field);
    QFETCH(bool, up);
    QFETCH(int, row);
    QFETCH(int, partner);

    Listing start;
    for (int i = 0; i < Listing::RowCount; ++i) {
        ItemRow& r = start.rows[std::size_t(i)];
        r.label = QString(QChar(u'A' + i));
        r.body = u"本文 "_s + r.label + u"\r\n二行目"_s;
        // Cycles through the three tick states so that swapped rows always differ: rows 5 and 4
        // are Greyed and Unticked, rows 0 and 14 Ticked and Greyed.
        r.included = i % 3 == 0 ? Ticked : (i % 3 == 1 ? Unticked : Greyed);
        // Colours hold red in the low byte, so 0x0000FF is the red looked for on Text1_4 below.
        // The body colours differ in every row, so one that moved with its row would show.
        r.labelBackColor = i == 4 ? 0x0000FF : 0xFFFFFF;
        r.bodyBackColor = 0x010000 * i;
    }
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    f.window().setListing(start);
    QVERIFY(f.showActive());
    clickInto(f, field);

    QTest::mouseClick(f.find<QPushButton>(up ? u"Command3_0"_s : u"Command3_1"_s), Qt::LeftButton);

    Listing expected = start;
    // Only caption, body and tick change places. For the title, row is -1 and the listing must
    // stay exactly as it was set.
    if (row >= 0) {
        std::swap(expected.rows[std::size_t(row)].label, expected.rows[std::size_t(partner)].label);
        std::swap(expected.rows[std::size_t(row)].body, expected.rows[std::size_t(partner)].body);
        std::swap(expected.rows[std::size_t(row)].included, expected.rows[std::size_t(partner)].included);
    }
    QCOMPARE(f.window().listing(), expected); // colours stay with the positions
    if (row < 0) {
        QCOMPARE(f.window().activeField(), 50);
        return;
    }
    // Focus follows the moved row and ends in its caption, even when the move began in a body:
    // field 20 moves down to field 6, not 21.
    QCOMPARE(f.window().activeField(), partner);
    QCOMPARE(QApplication::focusWidget(), f.find<QLineEdit>(name(u"Text1", partner)));
    QCOMPARE(shownBodies(f), QList<int>{partner});
    QCOMPARE(baseColour(f.find<QLineEdit>(u"Text1_4"_s)), QColor(Qt::red));
    // The partner's check box must now show the state the moved row began with; row 5 moved up
    // gives a partially checked box at position 4.
    const CheckState moved = start.rows[std::size_t(row)].included;
    const Qt::CheckState shown = moved == Ticked     ? Qt::Checked
                                 : moved == Unticked ? Qt::Unchecked
                                                     : Qt::PartiallyChecked;
    QCOMPARE(f.find<QCheckBox>(name(u"Check1", partner))->checkState(), shown);
}

void TestWindowEditing::backgroundColour_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("title") << 50 << false;
    QTest::newRow("caption of row 3") << 3 << false;
    QTest::newRow("body of row 2") << 17 << false;
    QTest::newRow("cancel changes nothing") << 17 << true;
}

void TestWindowEditing::backgroundColour() {
    QFETCH(int, field);
    QFETCH(bool, cancelled);
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    clickInto(f, field);
    auto* button = f.find<QPushButton>(u"Command2"_s);
    const QColor faceBefore = faceColour(button);
    const QColor baseBefore = baseColour(fieldBox(f, field));
    // A copy, not a reference, so the click cannot alter it before the comparison.
    const Listing before = f.window().listing();

    answering({cancelled ? test::cancel() : test::chooseColour(Qt::white)},
              [&] { QTest::mouseClick(button, Qt::LeftButton); });

    Listing expected = before;
    if (!cancelled) {
        // A reference into the expected listing, so that one colour changes and comparing whole
        // listings proves nothing else did.
        Colour& target = field == 50  ? expected.titleBackColor
                         : field < 15 ? expected.rows[std::size_t(field)].labelBackColor
                                      : expected.rows[std::size_t(field - 15)].bodyBackColor;
        // 16777215 is 0xFFFFFF, white whichever end holds the red byte.
        target = 16777215;
    }
    QCOMPARE(f.window().listing(), expected);
    QCOMPARE(baseColour(fieldBox(f, field)), cancelled ? baseBefore : QColor(Qt::white));
    QCOMPARE(faceColour(button), cancelled ? faceBefore : QColor(Qt::white));
    // Follows the title colour one step further, into the generated HTML, where it must appear as
    // bgcolor.
    if (field == 50)
        QVERIFY(htmlLines(f.window().listing(), {})
                    .contains(u"<tr><td colspan=2 align=center bgcolor=#FFFFFF></td></tr>"_s));
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestWindowEditing)
#include "tst_windowediting.moc"
