// The main window's start-up, shutdown, Open, Save and Save As on the real widgets (offscreen),
// with a real settings file and real listing files in a temporary program folder; every dialog is
// answered the way a seller would.
#include "WindowFixture.h"
#include "WindowProbes.h"

#include "LotwrightConfig.h"
#include "storage/RecentFiles.h"
#include "ui/RecentFilesMenu.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <fcntl.h>
#include <optional>

using namespace Qt::StringLiterals;
using namespace lw;
using lw::test::answering;
using lw::test::baseColour;
using lw::test::clickInto;
using lw::test::isTopMost;
using lw::test::name;
using lw::test::readKey;
using lw::test::shownPages;
using lw::test::WindowFixture;

namespace {

// The size of the window with its frame, in twips (the offscreen platform frames a window as soon
// as its native window exists).
QSize outerSizeTwips() {
    // The fixture is built only to be measured and is gone when the function returns, so each call
    // costs one window. Sizes are multiplied by 15 because the settings store places in twips, 15
    // to a pixel: a stored Left of 1500 is pixel 100.
    WindowFixture f;
    return f.window().frameGeometry().size() * 15;
}

// The same measurement without the frame. The difference from outerSizeTwips() is the frame alone,
// which startUpPlace_data() needs for places that fit only when the frame is left out of the sum.
QSize innerSizeTwips() {
    WindowFixture f;
    return f.window().size() * 15;
}

// Uses the whole screen, geometry() and not availableGeometry(), so room taken by a panel or task
// bar still counts as usable in the expected places.
QSize screenTwips() {
    return QGuiApplication::primaryScreen()->geometry().size() * 15;
}

// The centred place: the spare room rounded half to even, then halved dropping the fraction.
QPoint centredPixels() {
    // The spare room is also the largest Left and Top that still fit, as the window then touches
    // the right and bottom edges.
    const QSize spare = screenTwips() - outerSizeTwips();
    const auto half = [](int twips) {
        // The qint64 division drops the fraction before the change to pixels, and the order
        // matters for the result. With 11565 twips to spare, half is 5782 and not 5782.5, and 5782
        // / 15 = 385.47 rounds to pixel 385.
        return int(std::lround(double(qint64(std::nearbyint(double(twips))) / 2) / 15));
    };
    return {half(spare.width()), half(spare.height())};
}

} // namespace

// Qt Test runs the slots in the order declared here, and a slot named like another with _data
// fills the table whose rows the other is run with, once per row. The slots build their own
// WindowFixture and temporary folders, so no slot relies on what an earlier one left behind. A new
// slot must be declared under private Q_SLOTS to be run.
class TestWindowFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onScreenPlace_data();
    void onScreenPlace();
    void startUpPlace_data();
    void startUpPlace();
    void startUpState_data();
    void startUpState();
    void commandLine_data();
    void commandLine();
    void argumentText_data();
    void argumentText();

    void shutdownWritesInOrder();
    void shutdownAnswers_data();
    void shutdownAnswers();
    void shutdownMinimized();
    void failedSaveKeepsWindowOpen();
    void listingThatCannotBeReadIsSaid_data();
    void listingThatCannotBeReadIsSaid();
    void yesWithoutFileAsksForOne_data();
    void yesWithoutFileAsksForOne();

    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void openAndSaveAs_data();
    void openAndSaveAs();
    void recentFiles();
    void saveAsAsksBeforeReplacing_data();
    void saveAsAsksBeforeReplacing();
    void saveCommand_data();
    void saveCommand();
    void unsavedState();
    void caption();
    void fileDialogSetUp();
    void loadingEmptyResetsEdits_data();
    void loadingEmptyResetsEdits();
};

// ---- start-up

// The off-screen check on its own, for a window of 500 x 400 pixels on a 1280 x 1024 screen with a
// frame of 4 pixels on each side and 20 at the top: 7620 x 6360 twips with the frame, so the last
// place that fits is 11580, 9000; centred is 5790, 4500.
void TestWindowFiles::onScreenPlace_data() {
    // Column names and types must match the QFETCH lines of onScreenPlace(), as they are looked up
    // by name at run time and not by the compiler.
    QTest::addColumn<QPointF>("stored");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPointF>("expected");
    // QMargins takes left, top, right, bottom. The window is therefore 500 + 4 + 4 = 508 pixels
    // wide and 400 + 20 + 4 = 424 high with its frame, and 508 x 15 = 7620.
    const QMargins frame(4, 20, 4, 4);
    const QPointF centred(5790, 4500);
    QTest::newRow("inside") << QPointF(1500, 3000) << frame << QPointF(1500, 3000);
    QTest::newRow("at the origin") << QPointF(0, 0) << frame << QPointF(0, 0);
    QTest::newRow("right edge exactly") << QPointF(11580, 0) << frame << QPointF(11580, 0);
    // Only the left place is over here, yet the top is centred as well: one coordinate that does
    // not fit gives up the stored place as a whole.
    QTest::newRow("right edge one twip over") << QPointF(11581, 0) << frame << centred;
    QTest::newRow("bottom edge exactly") << QPointF(0, 9000) << frame << QPointF(0, 9000);
    QTest::newRow("bottom edge one twip over") << QPointF(0, 9001) << frame << centred;
    QTest::newRow("left edge one twip over") << QPointF(-1, 3000) << frame << centred;
    QTest::newRow("top edge one twip over") << QPointF(1500, -1) << frame << centred;
    // 9360 is (1024 - 400) x 15, the last place that fits when the frame is ignored. With the
    // frame the limit is 9000, so this row fails if the frame is left out of the height.
    QTest::newRow("bottom edge over by the frame only") << QPointF(0, 9360) << frame << centred;
    // With empty margins 9360 is exactly the limit, and a place at the limit stays. Together with
    // the row above, it shows that the frame alone makes the difference.
    QTest::newRow("without a frame the same place fits")
        << QPointF(0, 9360) << QMargins() << QPointF(0, 9360);
    // An odd spare room: 1280 x 15 - (500 + 9) x 15 = 11565, halved dropping the fraction.
    QTest::newRow("odd spare room") << QPointF(20000, 0) << QMargins(4, 20, 5, 4) << QPointF(5782, 4500);
}

// Calls onScreen() with fixed sizes, so neither a window nor the real screen takes part and the
// numbers are the same on every platform. startUpPlace() checks the same rule on a real window.
void TestWindowFiles::onScreenPlace() {
    QFETCH(QPointF, stored);
    QFETCH(QMargins, frame);
    QFETCH(QPointF, expected);
    QCOMPARE(WindowPlacement::onScreen(stored, QSize(500, 400), frame, QSize(1280, 1024)), expected);
}

// The rows are worked out from the actual screen and a measured window, because font, style and
// platform can change both sizes. Fixed numbers would hold on one machine only.
void TestWindowFiles::startUpPlace_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QPoint>("expected"); // pixels, when moved

    // In twips, the largest place that still fits. The rows below use it as it is for "exactly at
    // the edge" and plus 1 for "just over".
    const QSize spare = screenTwips() - outerSizeTwips();
    const QPoint centred = centredPixels();
    // Builds the settings lines for one stored place. TopMost=False is written too, as the window
    // would be top-most without it.
    const auto place = [](int left, int top) {
        return QStringList{u"TopMost=False"_s, u"Left="_s + QString::number(left),
                           u"Top="_s + QString::number(top)};
    };
    QTest::newRow("nothing stored: the platform places it")
        << QStringList{u"TopMost=False"_s} << false << QPoint();
    // 1500 / 15 = 100 and 3000 / 15 = 200, so the expected pixel place is exact and needs no
    // rounding.
    QTest::newRow("stored place") << place(1500, 3000) << true << QPoint(100, 200);
    QTest::newRow("stored at the origin") << place(0, 0) << true << QPoint(0, 0);
    QTest::newRow("right edge one twip over: centred both ways")
        << place(spare.width() + 1, 0) << true << centred;
    QTest::newRow("bottom edge one twip over: centred both ways")
        << place(0, spare.height() + 1) << true << centred;
    // The spare width is a pixel count times 15, so dividing by 15 loses nothing. The other
    // coordinate, 150, is pixel 10 and shows that a place that fits is not changed in either
    // direction.
    QTest::newRow("exactly at the right edge stays")
        << place(spare.width(), 150) << true << QPoint(spare.width() / 15, 10);
    QTest::newRow("exactly at the bottom edge stays")
        << place(150, spare.height()) << true << QPoint(10, spare.height() / 15);
    QTest::newRow("left edge one twip over: centred") << place(-1, 150) << true << centred;
    QTest::newRow("top edge one twip over: centred") << place(150, -1) << true << centred;
    QTest::newRow("far to the left: centred") << place(-3000, 150) << true << centred;
    // The frame counts: a place where the window would fit without it is past the edge.
    const QSize spareWithoutFrame = screenTwips() - innerSizeTwips();
    // This height leaves room for the window but not for its frame, so it catches a check made
    // before the frame is known and not repeated afterwards.
    QTest::newRow("bottom edge over by the frame: centred")
        << place(0, spareWithoutFrame.height()) << true << centred;
    QTest::newRow("right edge over by the frame: centred")
        << place(spareWithoutFrame.width(), 0) << true << centred;
    // Text that is no number counts as no stored place at all, not as 0, so the window is not put
    // in the corner. The expected point is unused, as it is compared only when moved is true.
    QTest::newRow("not a number: not stored")
        << QStringList{u"TopMost=False"_s, u"Left=abc"_s, u"Top=x"_s} << false << QPoint();
}

void TestWindowFiles::startUpPlace() {
    QFETCH(QStringList, lines);
    QFETCH(bool, moved);
    QFETCH(QPoint, expected);
    WindowFixture f(lines);
    // Qt sets WA_Moved once a window has been given a place by move(); without it the window
    // system chooses. Reading it before show() tells whether the stored place was applied in time.
    QCOMPARE(f.window().testAttribute(Qt::WA_Moved), moved);
    // The frame is known once the window is shown: the place is checked again then.
    f.window().show();
    // The second check of the place depends on the window being shown, so the position cannot be
    // compared before the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    // Tries again until the place is right or the time is up, as a correction may arrive after the
    // window is exposed. Without a stored place there is nothing to compare, since the platform
    // decides.
    if (moved)
        QTRY_COMPARE(f.window().pos(), expected);
    // Showing must not change who places the window: one without a stored place must still have
    // none, even after the check made once the frame is known.
    QCOMPARE(f.window().testAttribute(Qt::WA_Moved), moved);
}

void TestWindowFiles::startUpState_data() {
    // An empty optional means no settings file exists, which differs from a file with few lines.
    // The state test uses the difference to check that start-up creates no file.
    QTest::addColumn<std::optional<QStringList>>("lines");
    QTest::addColumn<bool>("topMost");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("sellerId");

    // No page stored: a first start shows page 0 with its button selected.
    QTest::newRow("first run, no settings file") << std::optional<QStringList>() << true << 0 << QString();
    // The file exists but names no page, so the window still opens on page 0 and startUpState()
    // treats the row as a first start.
    QTest::newRow("top-most off") << std::optional<QStringList>(QStringList{u"TopMost=False"_s}) << false << 0
                                  << QString();
    // TopMost is not in these lines, so the row also shows that a missing key means top-most and
    // not False.
    QTest::newRow("page 2 and the seller")
        << std::optional<QStringList>(QStringList{u"Option1_2=True"_s, u"txtID=seller_01"_s}) << true << 2
        << u"seller_01"_s;
    QTest::newRow("page 3 (second button)")
        << std::optional<QStringList>(QStringList{u"Option1_3=True"_s, u"TopMost=False"_s}) << false << 3
        << QString();
    // Both buttons are stored as True, and the expected page is 1: the higher number takes effect,
    // and the loop in startUpState() shows that only one button stays checked.
    QTest::newRow("two pages stored: the later one wins")
        << std::optional<QStringList>(QStringList{u"Option1_0=True"_s, u"Option1_1=True"_s}) << true << 1
        << QString();
    QTest::newRow("page 0 stored") << std::optional<QStringList>(QStringList{u"Option1_0=True"_s}) << true
                                   << 0 << QString();
    // Numbers, as other tools and hand edits write them: true unless 0.
    QTest::newRow("numbers: top-most -1, page 2 as 1")
        << std::optional<QStringList>(QStringList{u"TopMost=-1"_s, u"Option1_0=0"_s, u"Option1_2=1"_s})
        << true << 2 << QString();
    QTest::newRow("numbers: top-most 0, page 3 as -1")
        << std::optional<QStringList>(QStringList{u"TopMost=0"_s, u"Option1_3=-1"_s}) << false << 3
        << QString();
}

void TestWindowFiles::startUpState() {
    QFETCH(std::optional<QStringList>, lines);
    QFETCH(bool, topMost);
    QFETCH(int, page);
    QFETCH(QString, sellerId);
    WindowFixture f(lines);
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));

    // The tick in the menu and the window's real state are compared separately, because one can be
    // right while the other was not updated.
    QCOMPARE(f.find<QAction>(u"mnuT_TopMost"_s)->isChecked(), topMost);
    QCOMPARE(isTopMost(f.window()), topMost);
    QCOMPARE(f.settings().sellerId(), sellerId);
    // Goes over all four buttons, so a second checked button fails the test as well as a missing
    // one.
    for (int n = 0; n < 4; ++n)
        QCOMPARE(f.find<QRadioButton>(name(u"Option1", n))->isChecked(), n == page);
    // The list holds the pages that are visible. Comparing it with a list of one catches a page
    // left showing beside the right one.
    QCOMPARE(shownPages(f), QList<int>{page});
    QCOMPARE(f.window().currentFilePath(), QString());
    QCOMPARE(f.window().listing(), Listing());
    // A first start puts the focus in the title; a stored page is restored as it was.
    const bool firstStart = !lines || !lines->join(u'\n').contains(u"Option1_"_s);
    // 50 is the number of the title box Text3, the same number that shutdownAnswers() finds under
    // GotFocus; 0 means no field has been entered.
    QCOMPARE(f.window().activeField(), firstStart ? 50 : 0);
    QCOMPARE(f.window().focusWidget() == f.find<QLineEdit>(u"Text3"_s), firstStart);
    // Only the row without a settings file gives this check anything to find; in the other rows
    // the fixture made the file itself.
    QVERIFY(!QFile::exists(f.settingsPath()) || lines); // start-up writes nothing
    if (firstStart) {
        // The keys go to whatever has the focus, without a click first, so the test fails if the
        // title merely looks active but does not receive the typing.
        QTest::keyClicks(f.window().focusWidget(), u"camera"_s);
        QCOMPARE(f.window().listing().title, u"camera"_s);
    }
}

void TestWindowFiles::commandLine_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<QString>("title");

    QTest::newRow("path with spaces") << u"my listings/spring sale.qlx"_s << true << false << u"春物"_s;
    // A file that does not exist yet still becomes the current file. The form is empty, and a
    // later save has a name to write to; failedSaveKeepsWindowOpen() relies on the same.
    QTest::newRow("missing file") << u"gone.qlx"_s << false << false << QString();
    // The file is there under the plain name, but the argument includes the quotes and so names no
    // existing file. The title stays empty although the listing was written.
    QTest::newRow("quoted path stays quoted") << u"quoted one.qlx"_s << true << true << QString();
}

void TestWindowFiles::commandLine() {
    QFETCH(QString, fileName);
    QFETCH(bool, exists);
    QFETCH(bool, quoted);
    QFETCH(QString, title);

    test::TempFolder files;
    const QString path = files.file(fileName);
    if (exists)
        files.write(fileName, WindowFixture::iniBytes({u"Text3=春物"_s, u"Text1_0=状態"_s}));
    const QString arguments = quoted ? u'"' + path + u'"' : path;
    WindowFixture f(QStringList{u"TopMost=False"_s}, arguments);
    // The path is kept exactly as given, including quotes and for a missing file. What was or was
    // not loaded shows only in the title and the first row below.
    QCOMPARE(f.window().currentFilePath(), arguments);
    QCOMPARE(f.window().listing().title, title);
    QCOMPARE(f.window().listing().rows[0].label, title.isEmpty() ? EmptyCellText : u"状態"_s);
}

void TestWindowFiles::argumentText_data() {
    // The first argument is the program's own name, which must not end up in the text; a list with
    // nothing after it gives an empty string.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::newRow("no argument") << QStringList{u"lotwright"_s} << QString();
    QTest::newRow("one word") << QStringList{u"lotwright"_s, u"/tmp/a b.qlx"_s} << u"/tmp/a b.qlx"_s;
    // Three parts come back as one path with a single blank between them, so an unquoted path with
    // blanks typed on a command line still names one file.
    QTest::newRow("words split at blanks are joined again")
        << QStringList{u"lotwright"_s, u"/tmp/my"_s, u"spring"_s, u"sale.qlx"_s}
        << u"/tmp/my spring sale.qlx"_s;
    QTest::newRow("quotes stay") << QStringList{u"lotwright"_s, u"\"/tmp/a"_s, u"b.qlx\""_s}
                                 << u"\"/tmp/a b.qlx\""_s;
}

void TestWindowFiles::argumentText() {
    QFETCH(QStringList, arguments);
    // QTEST compares with the "text" column of the current row directly, so that column needs no
    // QFETCH.
    QTEST(MainWindow::argumentText(arguments), "text");
}

// ---- shutdown

void TestWindowFiles::shutdownWritesInOrder() {
    // The one stored key lets the test see at the end that a key already in the file stays in its
    // place and the new ones follow it.
    WindowFixture f(QStringList{u"txtID=kept"_s}); // top-most by default
    QVERIFY(f.showActive());
    // 100 and 200 pixels must come back as Left=1500 and Top=3000, 15 twips to the pixel.
    f.window().move(100, 200);
    QTest::mouseClick(f.find<QRadioButton>(u"Option1_0"_s), Qt::LeftButton);
    // Field 19 must be entered after the page is chosen, as the last field entered is what
    // GotFocus=19 records. The typing that follows goes to Text2_4 and leaves that number as it
    // is.
    clickInto(f, 19);
    QTest::keyClicks(f.box(u"Text2_4"_s), u"x"_s); // something unsaved
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    // answering() runs the last function given, hands each dialog that opens to the next answer in
    // the list, and returns the class names of the dialogs in the order seen. The checks inside
    // run while close() is still waiting for the answer.
    const QStringList seen = answering({[&](QWidget* dialog) {
                                           auto* box = qobject_cast<QMessageBox*>(dialog);
                                           // A check that fails in here returns from this function
                                           // only. The test is marked as failed, but the lines
                                           // after answering() still run.
                                           QVERIFY(box);
                                           title = box->windowTitle();
                                           text = box->text();
                                           icon = box->icon();
                                           QCOMPARE(box->standardButtons(),
                                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
                                           // The settings are written before the question.
                                           QVERIFY(f.settingsBytes().contains("GotFocus=19"));
                                           box->button(QMessageBox::No)->click();
                                       }},
                                       [&] { QVERIFY(f.window().close()); });
    QCOMPARE(seen, QStringList{u"QMessageBox"_s});
    QCOMPARE(title, u"Lotwright"_s);
    QCOMPARE(text, u"ファイルを上書き保存しますか？"_s);
    QCOMPARE(icon, QMessageBox::NoIcon);
    // Compares the file byte for byte, so the order of the keys, the True and False spelling and
    // the line ends all count, which reading single keys would not show.
    QCOMPARE(f.settingsBytes(),
             WindowFixture::iniBytes({u"txtID=kept"_s, u"Left=1500"_s, u"Top=3000"_s, u"TopMost=True"_s,
                                      u"Option1_0=True"_s, u"Option1_1=False"_s, u"Option1_2=False"_s,
                                      u"Option1_3=False"_s, u"GotFocus=19"_s}));
}

void TestWindowFiles::shutdownAnswers_data() {
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer"); // -1: no question expected
    QTest::newRow("nothing unsaved asks nothing") << false << -1;
    QTest::newRow("No leaves the file as it was") << true << int(QMessageBox::No);
    QTest::newRow("Yes saves the edits") << true << int(QMessageBox::Yes);
    QTest::newRow("Cancel keeps the window and the edits") << true << int(QMessageBox::Cancel);
}

void TestWindowFiles::shutdownAnswers() {
    QFETCH(bool, edited);
    QFETCH(int, answer);
    test::TempFolder files;
    // The key Unknown is not one the form shows. A save has to carry it over, so that a listing
    // written by another tool does not lose lines.
    const QByteArray original = WindowFixture::iniBytes({u"Text3=before"_s, u"Unknown=kept"_s});
    const QString path = files.write(u"item.qlx"_s, original);
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    // After loading, the cursor stands behind the text, so typing adds to it: "before" becomes
    // "before after". The blank is part of what is typed.
    if (edited)
        QTest::keyClicks(f.find<QLineEdit>(u"Text3"_s), u" after"_s);

    bool closed = false;
    // With no question expected the answer list is empty, and the comparison of the dialogs seen
    // then shows that none opened.
    const QStringList seen = answering(answer < 0 ? QList<test::Answer>{} : QList{test::clickButton(answer)},
                                       [&] { closed = f.window().close(); });
    QCOMPARE(seen, answer < 0 ? QStringList{} : QStringList{u"QMessageBox"_s});
    // close() returns false only when the window refused to close. For -1, where nothing was
    // asked, the comparison gives true as well.
    QCOMPARE(closed, answer != QMessageBox::Cancel);
    QCOMPARE(f.window().isVisible(), !closed);
    // Whatever the answer, the window settings were written.
    QCOMPARE(readKey(f.settingsPath(), u"GotFocus"_s), u"50"_s);
    // Only Yes may touch the listing. In the other rows, including the one with nothing edited,
    // the file must be the same byte for byte.
    if (answer == QMessageBox::Yes) {
        QCOMPARE(readKey(path, u"Text3"_s), u"before after"_s);
        QCOMPARE(readKey(path, u"Unknown"_s), u"kept"_s);
    } else {
        QCOMPARE(files.read(u"item.qlx"_s), original);
    }
    // After Cancel the user goes on working, so the text must still be there and must still count
    // as unsaved; otherwise the next close would lose it without asking.
    if (answer == QMessageBox::Cancel) {
        QCOMPARE(f.window().listing().title, u"before after"_s);
        QVERIFY(f.window().isUnsaved());
    }
}

void TestWindowFiles::shutdownMinimized() {
    // The stored place is 15, 30 in twips, pixel 1, 2. It must survive the shutdown, since the
    // place of a minimized window says nothing about where it belongs.
    WindowFixture f(QStringList{u"Left=15"_s, u"Top=30"_s});
    f.window().showMinimized();
    QVERIFY(f.window().isMinimized());
    // Nothing was edited; the answer is only there in case a question opens, and the dialogs seen
    // are not compared.
    answering({test::clickButton(QMessageBox::No)}, [&] { f.window().close(); });
    QCOMPARE(readKey(f.settingsPath(), u"Left"_s), u"15"_s);
    QCOMPARE(readKey(f.settingsPath(), u"Top"_s), u"30"_s);
    // TopMost, the page buttons and GotFocus were not in the file before, so finding them shows
    // that the rest of the settings is still written while the window is minimized.
    QCOMPARE(readKey(f.settingsPath(), u"TopMost"_s), u"True"_s);
    QCOMPARE(readKey(f.settingsPath(), u"Option1_3"_s), u"False"_s);
    QCOMPARE(readKey(f.settingsPath(), u"GotFocus"_s), u"0"_s);
}

void TestWindowFiles::failedSaveKeepsWindowOpen() {
    test::TempFolder files;
    const QString path = files.file(u"not yet/item.qlx"_s); // its folder does not exist
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    f.find<QLineEdit>(u"Text3"_s)->setText(u"do not lose me"_s);

    QString warning;
    // Two dialogs are expected in this order: the question, answered with Yes, and then the
    // warning that saving failed. The second answer reads the text before it closes the box.
    const QStringList seen = answering({test::clickButton(QMessageBox::Yes),
                                        [&](QWidget* dialog) {
                                            auto* box = qobject_cast<QMessageBox*>(dialog);
                                            QVERIFY(box);
                                            warning = box->text();
                                            QCOMPARE(box->windowTitle(), u"Lotwright"_s);
                                            box->accept();
                                        }},
                                       [&] { QVERIFY(!f.window().close()); });
    QCOMPARE(seen.size(), 2);
    // The path is compared with the separators of the platform, since that is how the message
    // shows it; on Windows the stored path has slashes and the shown one has backslashes.
    QVERIFY2(warning.contains(QDir::toNativeSeparators(path)), qPrintable(warning));
    QVERIFY(warning.contains(u"保存できませんでした"_s));
    QVERIFY(f.window().isVisible());
    QCOMPARE(f.window().listing().title, u"do not lose me"_s);

    // Once the folder is there, the next close saves and closes.
    QVERIFY(QDir(files.path()).mkpath(u"not yet"_s));
    // The question has to open again here, which it does only if the failed save left the listing
    // marked as unsaved.
    answering({test::clickButton(QMessageBox::Yes)}, [&] { QVERIFY(f.window().close()); });
    QCOMPARE(readKey(path, u"Text3"_s), u"do not lose me"_s);
}

void TestWindowFiles::listingThatCannotBeReadIsSaid_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a listing of 64 GB") << u"huge"_s << u"大きすぎます"_s;
#ifdef Q_OS_UNIX // a name of bytes: Windows names are UTF-16
    QTest::newRow("a name in Shift_JIS bytes") << u"name"_s << u"UTF-8"_s;
#endif
}

// A listing given at start-up that is there but cannot be read is said, not shown as an empty
// form without a word; a save of the empty form then fails too, so nothing is written to it or
// under a changed name.
void TestWindowFiles::listingThatCannotBeReadIsSaid() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    test::TempFolder files;
    const QByteArray listing = "[basicsetting]\r\nText3=kept\r\n"_ba;
    QString path;
    if (kind == u"huge") {
        path = files.write(u"huge.qlx"_s, listing);
        // The number is widened before the shift because 64 << 30 does not fit an int. The file
        // grows to 68,719,476,736 bytes without that much being written, as file systems with
        // sparse files store only the short text at its start.
        QVERIFY(QFile::resize(path, qint64(64) << 30));
    }
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(files.path()) + '/';
    const QByteArray shiftJis = folder + "\x8F\xA4\x95\x69.qlx"; // "商品.qlx" in code page 932
    // The file is removed by its bytes, since a name that is not valid UTF-8 is lost once it
    // passes through a QString. The guard is declared after files and so runs before that folder
    // is cleaned up; in the other row the file does not exist and unlink() simply fails.
    const auto removeByBytes = qScopeGuard([&] { ::unlink(shiftJis.constData()); });
    if (kind == u"name") {
        QFile f;
        // Opened with the POSIX call because QFile takes names as QString and could not create
        // this one. AutoCloseHandle below hands the descriptor to the QFile, so f.close() closes
        // it.
        const int fd = ::open(shiftJis.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        f.write(listing);
        f.close();
        // In a UTF-8 locale the invalid bytes turn into replacement characters here, so path no
        // longer names the file that was just written. That is the changed name under which
        // nothing may be created.
        path = QString::fromLocal8Bit(shiftJis); // as the command line reaches the window
    }
#endif
    // Taken before the window exists and with hidden entries, so that a new file of any name, such
    // as a temporary one left behind, shows up in the comparison at the end.
    const QStringList before =
        QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    // The warning opens while the window is being constructed, so the fixture has to be made
    // inside answering(). The pointer lets it live on for the save that follows.
    std::unique_ptr<WindowFixture> f;
    QString warning;
    // Used for both warnings. Each one overwrites the text, so the checks must follow their own
    // answering() call before the next one runs.
    const auto keepText = [&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        warning = box->text();
        box->accept();
    };
    QStringList seen = answering(
        {keepText}, [&] { f = std::make_unique<WindowFixture>(QStringList{u"TopMost=False"_s}, path); });
    QCOMPARE(seen.size(), 1);
    // The message has to say what failed, which file it was and why; the reason differs between
    // the rows.
    QVERIFY2(warning.contains(u"読み込めませんでした"_s) &&
                 warning.contains(QDir::toNativeSeparators(path)) && warning.contains(reason),
             qPrintable(warning));
    QCOMPARE(f->window().listing().title, QString());

    QVERIFY(f->showActive());
    QTest::keyClicks(f->find<QLineEdit>(u"Text3"_s), u"typed"_s); // something to save
    // Yes leads to a save that must fail for the same reason as the load, and the window stays
    // open because the typed text is not stored anywhere.
    seen = answering({test::clickButton(QMessageBox::Yes), keepText}, [&] { QVERIFY(!f->window().close()); });
    QCOMPARE(seen.size(), 2);
    QVERIFY2(warning.contains(u"保存できませんでした"_s) && warning.contains(reason), qPrintable(warning));
    QCOMPARE(QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // An unchanged size shows that the failed save neither cut the file short nor replaced it with
    // the nearly empty form.
    if (kind == u"huge")
        QCOMPARE(QFileInfo(path).size(), qint64(64) << 30);
}

void TestWindowFiles::yesWithoutFileAsksForOne_data() {
    QTest::addColumn<bool>("choose");
    QTest::newRow("a file chosen is saved") << true;
    QTest::newRow("cancel keeps the window open") << false;
}

void TestWindowFiles::yesWithoutFileAsksForOne() {
    QFETCH(bool, choose);
    WindowFixture f;
    QVERIFY(f.showActive());
    f.find<QLineEdit>(u"Text3"_s)->setText(u"new listing"_s);
    // The file goes into the program folder of the fixture and does not exist yet, so choosing it
    // brings no question about replacing.
    const QString path = f.folder().file(u"first.qlx"_s);

    // Cancel in the file dialog has to reach back to close(), which then returns false. Were it
    // taken as "do not save", the new listing would be gone.
    const QStringList seen =
        answering({test::clickButton(QMessageBox::Yes), choose ? test::chooseFile(path) : test::cancel()},
                  [&] { QCOMPARE(f.window().close(), choose); });
    QCOMPARE(seen, (QStringList{u"QMessageBox"_s, u"QFileDialog"_s}));
    QCOMPARE(QFile::exists(path), choose);
    QCOMPARE(f.window().isVisible(), !choose);
    QCOMPARE(f.window().listing().title, u"new listing"_s);
    if (choose) {
        QCOMPARE(readKey(path, u"Text3"_s), u"new listing"_s);
        // Saving under a new name during shutdown also stores that name, though the settings were
        // already written before the question.
        QCOMPARE(readKey(f.settingsPath(), u"QLXFILEPATH"_s), path);
    }
}

// ---- Open and Save As

// Cancel in either dialog changes nothing: not the listing shown, not the current file, not the
// settings file, no file on disk; Open with unsaved edits asks first, and No there changes
// nothing either.
void TestWindowFiles::cancelChangesNothing_data() {
    QTest::addColumn<int>("index");     // 0 Open, 1 Save As
    QTest::addColumn<QString>("state"); // "no file", "a file" or "unsaved edits" (of a file)
    QTest::addColumn<int>("question");  // the answer to Open's question, -1 for none asked
    for (int index : {0, 1}) {
        const char* command = index == 0 ? "open" : "save as";
        QTest::addRow("%s, no file", command) << index << u"no file"_s << -1;
        QTest::addRow("%s, a file", command) << index << u"a file"_s << -1;
        // Only Open asks about the edits, because loading would throw them away. Save As is about
        // to store them and goes straight to the file dialog.
        QTest::addRow("%s, unsaved edits", command)
            << index << u"unsaved edits"_s << (index == 0 ? int(QMessageBox::No) : -1);
    }
    QTest::newRow("open, unsaved edits, question cancelled")
        << 0 << u"unsaved edits"_s << int(QMessageBox::Cancel);
}

void TestWindowFiles::cancelChangesNothing() {
    QFETCH(int, index);
    QFETCH(QString, state);
    QFETCH(int, question);
    test::TempFolder files;
    const QString current = files.write(u"current.qlx"_s, WindowFixture::iniBytes({u"Text3=on disk"_s}));
    // A path is already stored, so a cancelled dialog that cleared or replaced it would change the
    // settings bytes compared below.
    WindowFixture f(QStringList{u"TopMost=False"_s, u"QLXFILEPATH="_s + files.path()},
                    state == u"no file" ? QString() : current);
    QVERIFY(f.showActive());
    if (state == u"unsaved edits") {
        QTest::keyClicks(f.find<QLineEdit>(u"Text3"_s), u" edited"_s);
        QTest::keyClicks(f.find<QLineEdit>(u"Text5_0"_s), u"900"_s); // on another page
    }
    // Everything is recorded after the edits and before the command, so the later comparisons also
    // show that the edits themselves are still there.
    const Listing before = f.window().listing();
    const QString pathBefore = f.window().currentFilePath();
    const QByteArray settingsBefore = f.settingsBytes();
    const QByteArray fileBefore = files.read(u"current.qlx"_s);
    const bool unsavedBefore = f.window().isUnsaved();
    // Makes sure the row really starts in the state it names; otherwise the comparison after the
    // command could hold for the wrong reason.
    QCOMPARE(unsavedBefore, state == u"unsaved edits");

    QList<test::Answer> answers;
    QStringList expected;
    if (question >= 0) {
        answers << test::clickButton(question);
        expected << u"QMessageBox"_s;
    }
    // Cancelling the question ends the command, so the file dialog must not open. After No, or
    // with no question at all, it opens and is cancelled.
    if (question != QMessageBox::Cancel) {
        answers << test::cancel();
        expected << u"QFileDialog"_s;
    }
    const QStringList seen =
        answering(answers, [&] { f.find<QAction>(name(u"mnuF_Open", index))->trigger(); });
    QCOMPARE(seen, expected);
    QCOMPARE(f.window().listing(), before);
    QCOMPARE(f.window().currentFilePath(), pathBefore);
    QCOMPARE(f.settingsBytes(), settingsBefore);
    QCOMPARE(files.read(u"current.qlx"_s), fileBefore);
    // Hidden files are listed as well, so a temporary file left beside the listing or beside the
    // settings file would be found.
    QCOMPARE(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"current.qlx"_s});
    QCOMPARE(QDir(f.folder().path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"lotwright.ini"_s});
    QCOMPARE(f.window().isUnsaved(), unsavedBefore);
}

// A name chosen in the dialog becomes the current file and is loaded or saved; Save As gives a
// name without extension ".qlx".
void TestWindowFiles::openAndSaveAs_data() {
    QTest::addColumn<int>("index");      // 0 Open, 1 Save As
    QTest::addColumn<QString>("choose"); // the name typed into the dialog
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<QString>("expectedTitle"); // on the window afterwards, and in the file

    QTest::newRow("open a file") << 0 << u"other.qlx"_s << u"other.qlx"_s << u"other"_s;
    QTest::newRow("open a file with another extension")
        << 0 << u"other.txt"_s << u"other.txt"_s << u"text file"_s;
    QTest::newRow("save as a new file") << 1 << u"copy.qlx"_s << u"copy.qlx"_s << u"edited"_s;
    QTest::newRow("save as without extension adds .qlx") << 1 << u"plain"_s << u"plain.qlx"_s << u"edited"_s;
    // An extension typed by the user is respected: plain.txt does not become plain.txt.qlx. Only a
    // name without one is completed.
    QTest::newRow("save as with another extension keeps it")
        << 1 << u"plain.txt"_s << u"plain.txt"_s << u"edited"_s;
}

void TestWindowFiles::openAndSaveAs() {
    QFETCH(int, index);
    QFETCH(QString, choose);
    QFETCH(QString, expectedPath);
    QFETCH(QString, expectedTitle);

    test::TempFolder files;
    files.write(u"current.qlx"_s, WindowFixture::iniBytes({u"Text3=on disk"_s}));
    files.write(u"other.qlx"_s, WindowFixture::iniBytes({u"Text3=other"_s}));
    files.write(u"other.txt"_s, WindowFixture::iniBytes({u"Text3=text file"_s}));

    WindowFixture f(QStringList{u"TopMost=False"_s}, files.file(u"current.qlx"_s));
    QVERIFY(f.showActive());
    f.find<QLineEdit>(u"Text3"_s)->setText(u"edited"_s);
    // The file dialog is common to both commands. Open gets the question put in front of it, in
    // the answers and in the expected names alike, so the two lists stay in step.
    QList<test::Answer> answers{test::chooseFile(files.file(choose))};
    QStringList expected{u"QFileDialog"_s};
    if (index == 0) {
        answers.prepend(test::clickButton(QMessageBox::No)); // the edit is let go
        expected.prepend(u"QMessageBox"_s);
    }

    const QStringList seen =
        answering(answers, [&] { f.find<QAction>(name(u"mnuF_Open", index))->trigger(); });
    QCOMPARE(seen, expected);
    QCOMPARE(f.window().currentFilePath(), files.file(expectedPath));
    QCOMPARE(f.window().listing().title, expectedTitle);
    QCOMPARE(readKey(f.settingsPath(), u"QLXFILEPATH"_s), files.file(expectedPath));
    // For Open this shows that the chosen file was read and not written over with the edit; for
    // Save As it shows that the edit reached the completed name.
    QCOMPARE(readKey(files.file(expectedPath), u"Text3"_s), expectedTitle);
    QVERIFY(!f.window().isUnsaved());
    // When the name was completed, no second file may be left under the name as typed: after
    // choosing "plain" there is "plain.qlx" and no "plain".
    if (index == 1)
        QVERIFY(!QFile::exists(files.file(choose)) || choose == expectedPath);
}

// ファイル → 最近使ったファイル: the last eight listings, newest first; one chosen opens as Open
// does; one that is gone leaves the list with a message; Open starts in the last one's folder.
void TestWindowFiles::recentFiles() {
    test::TempFolder files;
    QVERIFY(QDir(files.path()).mkpath(u"sub"_s));
    for (int n = 0; n < 10; ++n)
        files.write(u"sub/%1.qlx"_s.arg(n), WindowFixture::iniBytes({u"Text3=listing %1"_s.arg(n)}));
    WindowFixture f(QStringList{u"TopMost=False"_s}, files.file(u"sub/0.qlx"_s));
    QVERIFY(f.showActive());
    auto* menu = f.find<RecentFilesMenu>(u"mnuF_Recent"_s);
    QVERIFY(menu);
    // An entry without a path gives its text instead, so an unexpected extra entry in the menu
    // makes the comparison fail and is not passed over.
    const auto shown = [&] {
        menu->refresh(); // as when it opens
        QStringList paths;
        for (QAction* action : menu->actions())
            paths << (action->data().isValid() ? action->data().toString() : action->text());
        return paths;
    };
    QCOMPARE(shown(), QStringList{files.file(u"sub/0.qlx"_s)}); // the command line's listing

    // Ten listings used: the last eight stay, newest first, each once.
    RecentFiles recent(f.settings());
    for (int n = 1; n < 10; ++n)
        QVERIFY(recent.add(files.file(u"sub/%1.qlx"_s.arg(n))));
    // The loop leaves 9 8 7 6 5 4 3 2, with 0 and 1 pushed out. Adding 5 again moves it to the
    // front and drops no other: 5 9 8 7 6 4 3 2.
    QVERIFY(recent.add(files.file(u"sub/5.qlx"_s)));
    QStringList expected;
    for (int n : {5, 9, 8, 7, 6, 4, 3, 2})
        expected << files.file(u"sub/%1.qlx"_s.arg(n));
    QCOMPARE(shown(), expected);
    QCOMPARE(readKey(f.settingsPath(), u"RecentFile1"_s), expected[0]);
    QCOMPARE(readKey(f.settingsPath(), u"RecentFile8"_s), expected[7]);

    // Chosen: loaded as by Open, and first in the list; the next Open starts in its folder.
    menu->refresh();
    // Fetched after the refresh, so the pointer belongs to the menu as it now stands. Index 2 is
    // listing 8 in the order 5, 9, 8, and its text starts with the digit 3 as the key to press.
    QAction* third = menu->actions().at(2);
    QVERIFY(third->text().startsWith(u"&3 8.qlx"_s));
    // The empty answer list, with no dialog seen, shows that a listing without edits is replaced
    // without a question.
    QStringList seen = answering({}, [&] { third->trigger(); });
    QCOMPARE(seen, QStringList());
    QCOMPARE(f.window().currentFilePath(), files.file(u"sub/8.qlx"_s));
    QCOMPARE(f.window().listing().title, u"listing 8"_s);
    QCOMPARE(shown().first(), files.file(u"sub/8.qlx"_s));
    QCOMPARE(readKey(f.settingsPath(), u"QLXFILEPATH"_s), files.file(u"sub/8.qlx"_s));
    QString folder;
    seen = answering({[&](QWidget* dialog) {
                         folder = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
                         qobject_cast<QDialog*>(dialog)->reject();
                     }},
                     [&] { f.find<QAction>(u"mnuF_Open_0"_s)->trigger(); });
    QCOMPARE(seen, QStringList{u"QFileDialog"_s});
    QCOMPARE(folder, files.file(u"sub"_s));

    // A listing that is gone: a message naming it, off the list, the listing shown stays.
    QVERIFY(QFile::remove(files.file(u"sub/9.qlx"_s)));
    // The file has been deleted, yet the refreshed menu must still offer it, as gone is required
    // below. The entry goes away only when it is chosen, so the user learns why.
    menu->refresh();
    QAction* gone = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->data().toString() == files.file(u"sub/9.qlx"_s))
            gone = action;
    }
    QVERIFY(gone);
    QString text;
    seen = answering({[&](QWidget* dialog) {
                         text = qobject_cast<QMessageBox*>(dialog)->text();
                         qobject_cast<QMessageBox*>(dialog)->accept();
                     }},
                     [&] { gone->trigger(); });
    QCOMPARE(seen, QStringList{u"QMessageBox"_s});
    QVERIFY2(text.contains(QDir::toNativeSeparators(files.file(u"sub/9.qlx"_s))), qPrintable(text));
    QVERIFY(!shown().contains(files.file(u"sub/9.qlx"_s)));
    // Eight entries were shown, and listing 8 moving to the front did not change the count;
    // without listing 9 there are seven, and nothing older comes back to fill the gap.
    QCOMPARE(shown().size(), 7);
    QCOMPARE(f.window().currentFilePath(), files.file(u"sub/8.qlx"_s));
}

// Save As onto an existing file, the name typed without its ".qlx": the dialog asks first, and No
// keeps the file as it was.
void TestWindowFiles::saveAsAsksBeforeReplacing_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes replaces") << int(QMessageBox::Yes);
    QTest::newRow("No keeps the file") << int(QMessageBox::No);
}

void TestWindowFiles::saveAsAsksBeforeReplacing() {
    QFETCH(int, answer);
    test::TempFolder files;
    const QByteArray original = WindowFixture::iniBytes({u"Text3=template"_s});
    const QString existing = files.write(u"camera.qlx"_s, original);
    WindowFixture f;
    QVERIFY(f.showActive());
    QTest::keyClicks(f.find<QLineEdit>(u"Text3"_s), u"new"_s);
    bool stayedOpen = false;
    const QStringList seen = answering({[&](QWidget* dialog) {
                                            auto* chooser = qobject_cast<QFileDialog*>(dialog);
                                            QVERIFY(chooser);
                                            // "fileNameEdit" is the object name of the name box in
                                            // Qt's own file dialog, so this works only while the
                                            // system's dialog is not in use.
                                            chooser->findChild<QLineEdit*>(u"fileNameEdit"_s)
                                                ->setText(QFileInfo(existing).path() + u"/camera"_s);
                                            // QFileDialog::accept() is protected, so it is called
                                            // through QDialog, where it is public; being virtual,
                                            // it still runs the file dialog's own version. The
                                            // call returns only after the nested question has been
                                            // answered by the second answer in the list.
                                            static_cast<QDialog*>(chooser)->accept(); // asks meanwhile
                                            stayedOpen = chooser->isVisible();
                                            // After No the dialog stays open for another name. It
                                            // has to be rejected here, or the command would never
                                            // return.
                                            if (stayedOpen)
                                                chooser->reject();
                                        },
                                        test::clickButton(answer)},
                                       [&] { f.find<QAction>(u"mnuF_Open_1"_s)->trigger(); });
    QCOMPARE(seen, (QStringList{u"QFileDialog"_s, u"QMessageBox"_s}));
    QCOMPARE(stayedOpen, answer == QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        QCOMPARE(readKey(existing, u"Text3"_s), u"new"_s);
        QCOMPARE(f.window().currentFilePath(), existing);
    } else {
        // After No and the cancelled dialog there is still no current file, and the typed text
        // still counts as unsaved.
        QCOMPARE(files.read(u"camera.qlx"_s), original);
        QCOMPARE(f.window().currentFilePath(), QString());
        QVERIFY(f.window().isUnsaved());
    }
}

// Save (Ctrl+S): the current file without a dialog; without one, the Save dialog.
void TestWindowFiles::saveCommand_data() {
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("choose"); // without a file: a name chosen, or Cancel
    QTest::newRow("a current file") << true << false;
    QTest::newRow("no file, a name chosen") << false << true;
    QTest::newRow("no file, cancelled") << false << false;
}

void TestWindowFiles::saveCommand() {
    QFETCH(bool, withFile);
    QFETCH(bool, choose);
    test::TempFolder files;
    const QString current = files.write(u"current.qlx"_s, WindowFixture::iniBytes({u"Text3=on disk"_s}));
    const QString chosen = files.file(u"new.qlx"_s);
    WindowFixture f(QStringList{u"TopMost=False"_s}, withFile ? current : QString());
    QVERIFY(f.showActive());
    auto* title = f.find<QLineEdit>(u"Text3"_s);
    // The cursor is behind the loaded text, so with a file the title becomes "on disktyped",
    // without a blank.
    title->setFocus();
    QTest::keyClicks(title, u"typed"_s);
    const QByteArray settingsBefore = f.settingsBytes();

    QList<test::Answer> answers;
    // "new" is typed without an extension and has to arrive as new.qlx, the path in chosen.
    if (!withFile)
        answers << (choose ? test::chooseFile(files.file(u"new"_s)) : test::cancel());
    // Ctrl+S is sent to the box being edited and the action is not triggered directly, so the test
    // also shows that the text box does not swallow the shortcut.
    const QStringList seen =
        answering(answers, [&] { QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier); });
    QCOMPARE(seen, withFile ? QStringList{} : QStringList{u"QFileDialog"_s});
    const QString expected = withFile ? current : (choose ? chosen : QString());
    QCOMPARE(f.window().currentFilePath(), expected);
    // Only the row with no file and a cancelled dialog ends without a save, and so it alone stays
    // unsaved.
    QCOMPARE(f.window().isUnsaved(), !withFile && !choose);
    const QString typed = withFile ? u"on disktyped"_s : u"typed"_s;
    if (!expected.isEmpty())
        QCOMPARE(readKey(expected, u"Text3"_s), typed);
    // Saving to the known file must leave the settings alone. In the other rows the path is stored
    // only if a name was chosen; "<absent>" is what readKey() gives for a key that is not there.
    if (withFile)
        QCOMPARE(f.settingsBytes(), settingsBefore); // the file in use did not change
    else
        QCOMPARE(readKey(f.settingsPath(), u"QLXFILEPATH"_s), choose ? chosen : u"<absent>"_s);
    QCOMPARE(QFile::exists(chosen), choose);
}

// The unsaved state follows the listing itself: typing, undoing back to the saved text, a colour,
// a load, a save and a failed save.
void TestWindowFiles::unsavedState() {
    test::TempFolder files;
    // Values the boxes do not show as written (a line break in a one-line box, a greyed box, a
    // choice beyond its list, a CR alone in a body) still count as what was loaded.
    const QString path = files.write(
        u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=saved"_s, u"Check3_3=2"_s, u"Combo1_2=99"_s,
                                                u"Text2_1=a\rb"_s, u"Option2_0=7"_s, u"Text4_1=city"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s}, path);
    QVERIFY(f.showActive());
    // Events have to be handled first, because the window's modified mark follows a change with a
    // delay. Reading it straight after an edit would show the state before that edit.
    const auto settled = [&] {
        QCoreApplication::processEvents(); // the comparison runs once the changes are handled
        return f.window().isWindowModified();
    };
    QVERIFY(!settled());
    QVERIFY(!f.window().isUnsaved());

    auto* title = f.find<QLineEdit>(u"Text3"_s);
    title->setFocus();
    title->end(false);
    // Both characters are taken back by the single Ctrl+Z below, as a line edit joins typing in
    // one go into one undo step.
    QTest::keyClicks(title, u"!!"_s);
    QVERIFY(settled());
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(title->text(), u"saved"_s);
    QVERIFY(!settled());

    // A box of another page, and a colour, which no box holds as its value.
    auto* city = f.find<QLineEdit>(u"Text4_1"_s);
    city->setText(u"town"_s);
    QVERIFY(settled());
    // Setting the old text by hand must clear the mark just as undo does. A plain "was changed"
    // flag would pass the undo step in some forms but fail here.
    city->setText(u"city"_s);
    QVERIFY(!settled());
    // Entering field 3 first gives the colour button a field to work on. The colour must count as
    // a change although no text differs.
    clickInto(f, 3);
    answering({test::chooseColour(Qt::yellow)},
              [&] { QTest::mouseClick(f.find<QPushButton>(u"Command2"_s), Qt::LeftButton); });
    QVERIFY(settled());

    // A save clears it; a failed save does not.
    f.find<QAction>(u"mnuF_Save"_s)->trigger();
    QVERIFY(!settled());
    QVERIFY(!f.window().isUnsaved());
    QTest::keyClicks(title, u"?"_s);
    QVERIFY(settled());
    // The file is removed first because a folder cannot be made while a file has that name.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(files.path()).mkdir(u"item.qlx"_s)); // a folder in the file's place: the save fails
    const QStringList seen =
        answering({test::clickButton(QMessageBox::Ok)}, [&] { f.find<QAction>(u"mnuF_Save"_s)->trigger(); });
    QCOMPARE(seen, QStringList{u"QMessageBox"_s});
    // Both the mark in the caption and isUnsaved() must still report the edit, as the text exists
    // nowhere but in the window.
    QVERIFY(settled());
    QVERIFY(f.window().isUnsaved());

    // A load clears it.
    const QString other = files.write(u"other.qlx"_s, WindowFixture::iniBytes({u"Text3=other"_s}));
    // The failed save left edits behind, so Open asks first; No lets them go, and the load then
    // starts from a saved state.
    answering({test::clickButton(QMessageBox::No), test::chooseFile(other)},
              [&] { f.find<QAction>(u"mnuF_Open_0"_s)->trigger(); });
    QCOMPARE(title->text(), u"other"_s);
    QVERIFY(!settled());
    QVERIFY(!f.window().isUnsaved());
}

// The caption names the file, marks unsaved changes and keeps the program's caption.
void TestWindowFiles::caption() {
    test::TempFolder files;
    const QString path = files.write(u"camera.qlx"_s, WindowFixture::iniBytes({u"Text3=x"_s}));
    // Built from the same version macros as the program, so the test need not be changed for a new
    // version.
    const QString program = u"LotwrightVer"_s + QString::number(LOTWRIGHT_VERSION_MAJOR) + u'.' +
                            QString::number(LOTWRIGHT_VERSION_MINOR) + u'.' +
                            QString::number(LOTWRIGHT_VERSION_PATCH);
    const auto shown = [](WindowFixture& f) {
        QCoreApplication::processEvents();
        return f.window().windowHandle()->title(); // what the window system is given
    };
    {
        WindowFixture f;
        QVERIFY(f.showActive());
        QCOMPARE(shown(f), u"無題 — "_s + program);
        QTest::keyClicks(f.find<QLineEdit>(u"Text3"_s), u"a"_s);
        QCOMPARE(shown(f), u"無題* — "_s + program);
        // Save without a current file opens the file dialog. The caption then has to show the
        // completed name, saved.qlx, and the star has to be gone.
        answering({test::chooseFile(files.file(u"saved"_s))},
                  [&] { f.find<QAction>(u"mnuF_Save"_s)->trigger(); });
        QCOMPARE(shown(f), u"saved.qlx — "_s + program);
    }
    // The first window is closed off in its own block, so only one fixture exists at a time. This
    // one starts with a file and shows its name without the folder.
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    QCOMPARE(shown(f), u"camera.qlx — "_s + program);
    QCOMPARE(f.window().windowFilePath(), path);
    QTest::keyClicks(f.find<QLineEdit>(u"Text3"_s), u"y"_s);
    QCOMPARE(shown(f), u"camera.qlx* — "_s + program);
}

// Loading the empty listing over edited boxes (as an Open cancelled without a current file does):
// boxes that look as before but carry an undo history or a colour are reset as well.
void TestWindowFiles::loadingEmptyResetsEdits_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("edit"); // "typed", "typed and deleted", "cursor moved" or "coloured"
    for (const QString& box : {u"Text3"_s, u"Text1_4"_s, u"Text2_4"_s, u"Text6_9"_s, u"Combo1_3"_s}) {
        for (const QString& edit : {u"typed"_s, u"typed and deleted"_s, u"cursor moved"_s, u"coloured"_s}) {
            if (edit == u"coloured" && box == u"Text6_9")
                continue; // takes no colour
            if (edit != u"typed" && box == u"Combo1_3")
                continue; // a choice box shows its item again, as setCurrentIndex() does
            if (edit == u"cursor moved" && box == u"Text3")
                continue; // empty: the cursor has nowhere to go
            QTest::addRow("%s %s", qPrintable(box), qPrintable(edit)) << box << edit;
        }
    }
}

void TestWindowFiles::loadingEmptyResetsEdits() {
    QFETCH(QString, box);
    QFETCH(QString, edit);
    // The page is chosen so that the box under test is on it: page 1 for the choice box, page 0
    // for the others. A box on a hidden page could not take the focus.
    WindowFixture f(QStringList{u"TopMost=False"_s,
                                box.startsWith(u"Combo") ? u"Option1_1=True"_s : u"Option1_0=True"_s});
    QWidget* widget = f.box(box);
    QVERIFY(widget);
    auto* combo = qobject_cast<QComboBox*>(widget);
    // A choice box is tested through its line edit, a one-line box directly and a body as plain
    // text. The functions below use line if there is one and body otherwise, so a box of any other
    // kind would need its own case.
    auto* line = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(widget);
    auto* body = qobject_cast<QPlainTextEdit*>(widget);
    const auto text = [&] {
        return line ? line->text() : body->toPlainText();
    };
    const auto cursor = [&] {
        return line ? line->cursorPosition() : body->textCursor().position();
    };
    const auto undoable = [&] {
        return line ? line->isUndoAvailable() : body->document()->isUndoAvailable();
    };
    // The empty listing as a fresh window shows it.
    const QString initialText = text();
    const int initialCursor = cursor();
    const QColor base = baseColour(widget);
    if (edit == u"coloured") {
        // The colour is set through the listing, without the colour dialog. 0x0000FF comes out as
        // red, so the lowest byte holds red, unlike in QColor's own 0xRRGGBB.
        Listing coloured = f.window().listing();
        coloured.titleBackColor = 0x0000FF;
        // Every row is coloured, so the test need not know which row the box belongs to.
        for (ItemRow& row : coloured.rows) {
            row.labelBackColor = 0x0000FF;
            row.bodyBackColor = 0x0000FF;
        }
        f.window().setListing(coloured);
        QCOMPARE(baseColour(widget), QColor(Qt::red));
    } else {
        QVERIFY(f.showActive());
        widget->setFocus();
        if (edit == u"cursor moved") {
            // Goes to whichever end the cursor is not at, and the check after it makes sure that
            // it really moved.
            QTest::keyClick(widget, initialCursor == 0 ? Qt::Key_End : Qt::Key_Home);
            QVERIFY(cursor() != initialCursor);
        } else {
            QTest::keyClicks(widget, u"abc"_s);
            if (edit == u"typed and deleted") {
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(widget, Qt::Key_Backspace);
            }
            // For "typed" the text must differ, while for "typed and deleted" it must look as
            // before. The second case is the hard one: a comparison of texts alone would find
            // nothing to reset.
            QCOMPARE(text() == initialText, edit != u"typed");
            QVERIFY(undoable());
        }
    }

    // Needed even where the listing is already equal to the empty one, as after typing and
    // deleting. A shortcut that skips equal values would leave the undo history and the cursor.
    f.window().setListing(Listing());

    QCOMPARE(text(), initialText);
    QCOMPARE(cursor(), initialCursor);
    // With the history kept, Ctrl+Z in the new listing would bring back text of the one before.
    QVERIFY(!undoable());
    QCOMPARE(baseColour(widget), base);
    QCOMPARE(f.window().listing(), Listing());
}

void TestWindowFiles::fileDialogSetUp() {
    test::TempFolder files;
    const QString existing = files.write(u"sub/item.qlx"_s, WindowFixture::iniBytes({u"Text3=x"_s}));
    // One window goes through three dialogs in turn, and each depends on the path left by the one
    // before, so their order must not be changed.
    WindowFixture f;
    QVERIFY(f.showActive());

    // First use without a stored path: the home folder (Documents on Windows, in the system's own
    // dialog where there is one), Open rules.
#ifdef Q_OS_WIN
    const QString firstFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const bool qtDialog = false;
#else
    const QString firstFolder = QDir::homePath();
    const bool qtDialog = true;
#endif
    answering({[&](QWidget* dialog) {
                  auto* d = qobject_cast<QFileDialog*>(dialog);
                  QVERIFY(d);
                  // Canonical paths are compared because a home or temporary folder may be reached
                  // through a symbolic link, and the same folder would then have two spellings.
                  QCOMPARE(QDir(d->directory()).canonicalPath(), QDir(firstFolder).canonicalPath());
                  QCOMPARE(d->nameFilters(), QStringList{u"qlx ファイル (*.qlx)"_s});
                  QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
                  QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
                  QCOMPARE(d->testOption(QFileDialog::DontUseNativeDialog), qtDialog);
                  // chooseFile() returns an answer, a function that takes the dialog, so it can be
                  // called here once the set-up has been looked at.
                  test::chooseFile(existing)(d);
              }},
              [&] { f.find<QAction>(u"mnuF_Open_0"_s)->trigger(); });
    QCOMPARE(f.window().listing().title, u"x"_s);

    // Next, Save As starts in that file's folder, offers its name, and asks before replacing it.
    QStringList seen =
        answering({[&](QWidget* dialog) {
                       auto* d = qobject_cast<QFileDialog*>(dialog);
                       QVERIFY(d);
                       QCOMPARE(QDir(d->directory()).canonicalPath(), QFileInfo(existing).canonicalPath());
                       QCOMPARE(d->findChild<QLineEdit*>(u"fileNameEdit"_s)->text(), u"item.qlx"_s);
                       QCOMPARE(d->acceptMode(), QFileDialog::AcceptSave);
                       // The default suffix is what lets the dialog complete a typed name with
                       // .qlx before it looks for an existing file, as saveAsAsksBeforeReplacing()
                       // needs.
                       QCOMPARE(d->defaultSuffix(), u"qlx"_s);
                       QVERIFY(!d->testOption(QFileDialog::DontConfirmOverwrite));
                       test::chooseFile(existing)(d);
                   },
                   test::clickButton(QMessageBox::Yes)},
                  [&] {
                      // The edit is made before Save As opens, so the new text in the file proves
                      // that Yes really replaced it.
                      f.find<QLineEdit>(u"Text3"_s)->setText(u"replaced"_s);
                      f.find<QAction>(u"mnuF_Open_1"_s)->trigger();
                  });
    QCOMPARE(seen, (QStringList{u"QFileDialog"_s, u"QMessageBox"_s}));
    QCOMPARE(readKey(existing, u"Text3"_s), u"replaced"_s);

    // An empty stored path starts at the home folder again.
    f.settings().write(u"QLXFILEPATH", QString());
    answering({[&](QWidget* dialog) {
                  auto* d = qobject_cast<QFileDialog*>(dialog);
                  QVERIFY(d);
                  QCOMPARE(QDir(d->directory()).canonicalPath(), QDir::home().canonicalPath());
                  d->reject();
              }},
              [&] { f.find<QAction>(u"mnuF_Open_0"_s)->trigger(); });
}

// Supplies main() with the application object and runs the slots. The .moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestWindowFiles)
#include "tst_windowfiles.moc"
