// The main window on the real widgets (offscreen), with a real settings file and real listing
// files in a temporary program folder; every dialog is answered the way a seller would.
#include "WindowFixture.h"

#include "LotwrightConfig.h"
#include "html/HtmlCode.h"
#include "model/ChoiceLists.h"
#include "model/ProgramInfo.h"
#include "storage/Cp932Codec.h"
#include "storage/ListingFile.h"
#include "storage/RecentFiles.h"
#include "ui/BrowserSettingsDialog.h"
#include "ui/Contrast.h"
#include "ui/Controls.h"
#include "ui/ListingBinding.h"
#include "ui/OptionsDialog.h"
#include "ui/RecentFilesMenu.h"
#include "ui/WidgetValues.h"
#include "ui/WindowPlacement.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <cmath>
#include <fcntl.h>
#include <optional>

using namespace Qt::StringLiterals;
using namespace lw;
using lw::test::answering;
using lw::test::readKey;
using lw::test::WindowFixture;

namespace {

// Builds the key of one element of a numbered set of controls: name(u"Frame1", 2) gives
// "Frame1_2". The index is appended as a plain decimal without padding, so row 14 gives
// "Text1_14". The same form serves menu lines, as in name(u"mnuF_Open", 0).
QString name(QStringView stem, int index) {
    return stem + u'_' + QString::number(index);
}

// Reads the flag from the native QWindow, not from the widget, so the tests compare what the
// window system was told. Before the native window exists windowHandle() is null, and the answer
// is then false whatever the settings say.
bool isTopMost(MainWindow& window) {
    return window.windowHandle() && window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

// The rows whose body the body box shows: one, the body box being the one box of the bodies.
QList<int> shownBodies(WindowFixture& f) {
    // The answer is a list so that a hidden body box can be told from a shown one: hidden gives an
    // empty list, shown gives one row. isHidden() is true only for a box hidden on its own
    // account, so a box on a window not yet shown still counts as shown.
    QList<int> shown;
    if (!f.bodyEditor()->isHidden())
        shown << f.bodyEditor()->shownRow();
    return shown;
}

// The field key of the box with the focus; for the body box, the key of the row's body it shows.
QString focusedKey(WindowFixture& f) {
    // The bodies share one editor, so its object name cannot say which row has the focus; the key
    // is put together from the row it shows, and row 4 gives "Text2_4". Without a focus widget the
    // result is an empty string, which a comparison reports instead of crashing.
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused == f.bodyEditor())
        return name(u"Text2", f.bodyEditor()->shownRow());
    return focused ? focused->objectName() : QString();
}

// Lists the page frames that are not hidden, in page order, so a correct window gives a list of
// one and a page left showing beside another turns up as a second number. isHidden() is used
// instead of isVisible() so that the result does not depend on the window itself being shown.
QList<int> shownPages(WindowFixture& f) {
    QList<int> shown;
    for (int n = 0; n < 4; ++n) {
        if (!f.find<QWidget>(name(u"Frame1", n))->isHidden())
            shown << n;
    }
    return shown;
}

// The widget whose focus sets activeField `field`.
QWidget* fieldBox(WindowFixture& f, int field) {
    // Field numbers run 0 to 14 for the captions, 15 to 29 for the bodies and 50 for the title. A
    // body's row is its number less 15: field 22 is the body of row 7, key "Text2_7". The title
    // must be tested first, since 50 would otherwise be taken for body 35.
    if (field == 50)
        return f.find<QLineEdit>(u"Text3"_s);
    if (field < 15)
        return f.find<QLineEdit>(name(u"Text1", field));
    return f.box(name(u"Text2", field - 15));
}

// Gives the focus to the box of `field` with the mouse, as the seller would.
void clickInto(WindowFixture& f, int field) {
    // For a body the caption of the same row is clicked first: field 20 clicks caption 5, which
    // makes the shared body box show row 5, and then the body box itself. Without that step the
    // click would land in whichever row's body was on view, and activeField would be that row's.
    if (field >= 15 && field < 30)
        clickInto(f, field - 15); // a body is shown once its caption had the focus
    // A plain text edit is a scroll area, so its mouse events arrive at the viewport; a click sent
    // to the outer widget would not reach the text. Line edits take the click directly.
    QWidget* box = fieldBox(f, field);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(box))
        QTest::mouseClick(edit->viewport(), Qt::LeftButton);
    else
        QTest::mouseClick(box, Qt::LeftButton);
}

// The Active group is named explicitly so that the colour read does not change when the window
// loses activation, for instance after a colour dialog has been open.
QColor baseColour(QWidget* box) {
    return box->palette().color(QPalette::Active, QPalette::Base);
}

// Reads the button's face from the palette, again for the Active group. The font colour and
// background buttons show the last chosen colour this way, and the tests compare the value before
// and after a dialog.
QColor faceColour(QWidget* button) {
    return button->palette().color(QPalette::Active, QPalette::Button);
}

// The size of the window with its frame, in twips (the offscreen platform frames a window as soon
// as its native window exists).
QSize outerSizeTwips() {
    // Measured on a window made for the purpose, because the frame belongs to the platform and
    // cannot be written down as a constant. One pixel is 15 twips (1440 to the inch at 96 pixels
    // to the inch), the factor used throughout these tests.
    WindowFixture f;
    return f.window().frameGeometry().size() * 15;
}

// The size without the frame. Its difference from outerSizeTwips() is what the start-up cases use
// to build a place that would fit if the frame were forgotten.
QSize innerSizeTwips() {
    WindowFixture f;
    return f.window().size() * 15;
}

// The whole geometry of the primary screen, including room that a taskbar may take, since that is
// the size the placement cases are computed against.
QSize screenTwips() {
    return QGuiApplication::primaryScreen()->geometry().size() * 15;
}

// The centred place: the spare room rounded half to even, then halved dropping the fraction.
QPoint centredPixels() {
    // The room left over once the framed window is on the screen; it can be odd in twips, and for
    // that reason the halving below must follow the same rounding as the window.
    const QSize spare = screenTwips() - outerSizeTwips();
    const auto half = [](int twips) {
        // The integer division drops the fraction, and the result is then rounded to the nearest
        // pixel. A spare room of 11565 twips becomes 5782, and 5782 / 15 = 385.47 gives 385
        // pixels. Halving in pixels instead could come out one pixel away.
        return int(std::lround(double(qint64(std::nearbyint(double(twips))) / 2) / 15));
    };
    return {half(spare.width()), half(spare.height())};
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data fills the table
// for the slot of the same name without the ending. The tests that need a window make their own
// WindowFixture, so window, settings file and folder do not carry over from one test or table row
// to the next.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void windowIsFixed();
    void menus_data();
    void menus();

    void focusTracking();
    void tabIntoCaption();
    void tabPathThroughTheItemTable();
    void eachBodyKeepsItsState();
    void backtabFromTheRowBoxes();
    void hiddenBoxesTakeNoFocus_data();
    void hiddenBoxesTakeNoFocus();
    void pageSwitching();
    void arrowsSwitchPages();
    void optionPairIsOneTabStop_data();
    void optionPairIsOneTabStop();
    void unwordedControlsHaveNames();
    void topMostWithAboutAndOptions_data();
    void topMostWithAboutAndOptions();
    void optionsDialogIsOneAndModeless();
    void messagesOpenAboveTheOptionsDialog_data();
    void messagesOpenAboveTheOptionsDialog();
    void aboutBox();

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

    void markup_data();
    void markup();
    void markupTwiceFindsNoSelection();
    void colourDialogRemembersLastColour();

    void rowMoves_data();
    void rowMoves();
    void backgroundColour_data();
    void backgroundColour();

    void shownRowIsMarked();
    void readableInADarkTheme_data();
    void readableInADarkTheme();
    void startingTextIsSelected_data();
    void startingTextIsSelected();
    void everyEntryHasItsControl();
    void coloursLiveInTheBoxes();
    void pagesMadeLaterKeepTheListing();
    void markupPicturesFollowThePalette();
    void greyedBoxOnlyFromFile();
    void typedChoiceSelectsNothing();
    void optionPairsStartEmpty();
    void browserCommandsCarryTheListing_data();
    void browserCommandsCarryTheListing();
    void browserError();
    void boothPageAsksForTheSellerId();
};

// ---- layout

void TestMainWindow::layout_data() {
    // Places are given in twips and relative to the parent widget, so a control in a group box is
    // measured from that box and not from the page. The object name doubles as the name of the
    // table row, which makes a failure point at its control.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("twips"); // relative to the parent; height -1: not checked
    QTest::addColumn<QString>("caption");

    // The const char* name is used as it is for the row and converted once for the column. The
    // lambda keeps the four columns in the order in which they were added; a value out of order
    // would fail Qt Test's type check or end up in the wrong column.
    const auto row = [](const char* object, const char* cls, QRect twips, const QString& caption) {
        QTest::newRow(object) << QString::fromLatin1(object) << QString::fromLatin1(cls) << twips << caption;
    };
    row("Option1_0", "QRadioButton", {120, 120, 1095, 255}, u"商品情報"_s);
    row("Option1_3", "QRadioButton", {1440, 120, 1215, 255}, u"画像設定"_s);
    row("Option1_1", "QRadioButton", {2760, 120, 1095, 255}, u"詳細設定"_s);
    row("Option1_2", "QRadioButton", {4080, 120, 1695, 255}, u"有料設定その他"_s);
    // The four pages lie on the same rectangle, because they replace one another; a page a few
    // pixels off would make the form jump when the page buttons are used. They have no title,
    // hence the empty caption.
    for (int n = 0; n < 4; ++n)
        QTest::newRow(qPrintable(name(u"Frame1", n)))
            << name(u"Frame1", n) << u"QGroupBox"_s << QRect(120, 360, 7575, 5895) << QString();
    row("Command4_2", "QPushButton", {120, 6360, 1455, 375}, u"出品中商品表示"_s);
    row("Command4_0", "QPushButton", {4680, 6360, 1455, 375}, u"プレビュー"_s);
    row("Command4_1", "QPushButton", {6240, 6360, 1455, 375}, u"貼り付け"_s);
    // Page 0
    row("Text3", "QLineEdit", {2280, 240, 5175, 270}, QString());
    // Rows of the item table are 360 twips apart, which is 24 pixels. Testing the first and the
    // last, 240 + 360 * 14 = 5280 twips or 352 pixels, covers the spacing: an error of one pixel
    // per row would show up as 14 at the end.
    row("Check1_0", "QCheckBox", {120, 240, 255, 255}, QString());
    row("Check1_14", "QCheckBox", {120, 240 + 360 * 14, 255, 255}, QString());
    row("Text1_0", "QLineEdit", {360, 240, 1815, 270}, QString());
    row("Text1_14", "QLineEdit", {360, 240 + 360 * 14, 1815, 270}, QString());
    // The body box has no row number in its name, as one box serves the 15 rows. The class is
    // expected with its namespace, since that is how a meta object reports a class declared in
    // one.
    row("Text2", "lw::BodyEditor", {2280, 600, 5175, 4695}, QString());
    row("Command3_0", "QPushButton", {240, 5595, 855, 240}, u"▲"_s);
    row("Command3_1", "QPushButton", {1200, 5595, 855, 240}, u"▼"_s);
    row("Command2", "QPushButton", {2280, 5400, 735, 375}, u"背景色"_s);
    row("Command1_0", "QPushButton", {3000, 5400, 375, 375}, QString());
    row("Command1_3", "QPushButton", {4080, 5400, 375, 375}, QString());
    row("Command1_4", "QPushButton", {4440, 5400, 735, 375}, u"文字色"_s);
    row("Command1_6", "QPushButton", {5160, 5400, 735, 375}, u"サイズ"_s);
    // A height of -1 leaves the height of a drop-down out of the comparison; its place and width
    // are still checked.
    row("Combo1_6", "QComboBox", {5880, 5400, 615, -1}, QString());
    row("Command1_5", "QPushButton", {6480, 5400, 735, 375}, u"リンク"_s);
    // Page 1
    row("Label1_3", "QLabel", {3120, 240, 1455, 255}, u"オークション期間："_s);
    row("Combo1_1", "QComboBox", {4560, 240, 975, -1}, QString());
    row("Frame9", "QGroupBox", {120, 720, 7335, 975}, u"追加オプション"_s);
    row("Check3_24", "QCheckBox", {120, 240, 1935, 255}, u"入札者評価制限"_s);
    row("Combo1_2", "QComboBox", {3840, 600, 2895, -1}, QString());
    row("Frame3", "QGroupBox", {120, 1800, 7335, 1695}, u"販売方法"_s);
    row("Check3_2", "QCheckBox", {120, 960, 2535, 255}, u"Yahoo!ネットバンキング対応"_s);
    row("Check3_4", "QCheckBox", {2760, 240, 2175, 255}, u"ジャパンネット銀行対応"_s);
    row("Check3_11", "QCheckBox", {5040, 1320, 1935, 255}, u"その他"_s);
    row("Option2_1", "QRadioButton", {120, 600, 2055, 255}, u"出品者が送料を負担"_s);
    row("Option3_1", "QRadioButton", {120, 600, 2295, 255}, u"オークション終了時に発送"_s);
    row("Text4_1", "QLineEdit", {3480, 360, 1815, 270}, QString());
    // Page 2
    row("Check3_13", "QCheckBox", {2280, 240, 2655, 375}, u"Yahoo!ゆうパックで発送する"_s);
    row("Check3_15", "QCheckBox", {2280, 240, 2295, 495}, u"イオンレジオークション"_s);
    row("Check3_16", "QCheckBox", {120, 240, 1935, 375}, u"100円ショーケース"_s);
    row("Check3_21", "QCheckBox", {120, 2040, 2415, 375}, u"送料無料アイコン"_s);
    row("Label1_9", "QLabel", {3000, 1080, 1695, 255}, u"注目のオークション："_s);
    row("Combo1_5", "QComboBox", {4320, 2160, 1335, -1}, QString());
    row("Check2_1", "QCheckBox", {120, 5160, 2895, 255}, u"Yahoo!かんたん決済バナー表示"_s);
    row("Text4_2", "QLineEdit", {3000, 5160, 4335, 270}, QString());
    // Page 3
    row("Frame10", "QGroupBox", {120, 240, 7335, 3855}, u"外部画像のURL"_s);
    // The image addresses use the same spacing as the item table; the tenth one is at 240 + 360 *
    // 9 = 3480 twips, or 232 pixels, from the top of its group box.
    row("Check4_9", "QCheckBox", {120, 240 + 360 * 9, 255, 255}, QString());
    row("Text6_9", "QLineEdit", {360, 240 + 360 * 9, 6855, 270}, QString());
}

void TestMainWindow::layout() {
    QFETCH(QString, object);
    QFETCH(QString, className);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);

    // A new window per table row, so that the geometry compared is that of an untouched form with
    // no page switched.
    WindowFixture f;
    QWidget* widget = f.find<QWidget>(object);
    QVERIFY2(widget, qPrintable(object));
    // The exact class is compared, not only convertibility: find<QWidget>() accepts any widget of
    // that name, and a control swapped for another class would otherwise pass.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    const QRect place = widget->geometry();
    // Pixels are multiplied up to twips instead of twips being divided down. A division would drop
    // a remainder and hide a table value that does not fall on a whole pixel; 7575 twips, for one,
    // is exactly 505 pixels.
    QCOMPARE(place.topLeft() * 15, twips.topLeft());
    QCOMPARE(place.width() * 15, twips.width());
    if (twips.height() >= 0)
        QCOMPARE(place.height() * 15, twips.height());

    // Stays empty for controls that have no caption property of their own, such as line edits and
    // drop-downs, which matches the empty caption in their table rows. For a picture button the
    // comparison therefore proves that it carries no text.
    QString shown;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        shown = button->text();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* frame = qobject_cast<QGroupBox*>(widget))
        shown = frame->title();
    // Compared before the fit is measured, so the width checks that follow work on the text that
    // is really on the control.
    QCOMPARE(shown, caption);

    // Every caption fits its control at the window's font.
    if (qobject_cast<QPushButton*>(widget))
        QVERIFY2(widget->fontMetrics().horizontalAdvance(caption) + 6 <= place.width(), qPrintable(object));
    else if (!caption.isEmpty() && !qobject_cast<QGroupBox*>(widget)) {
#ifdef Q_OS_WIN
        // A known fault of the Windows build, not yet mended: without Windows' own Japanese fonts
        // (Wine) the fallback font draws these two captions 2 and 4 pixels wider than their places.
        if (object == u"Label1_3"_s || object == u"Option3_1"_s)
            QEXPECT_FAIL("", "caption wider than its place under Wine's fallback font", Continue);
#endif
        // The size hint of a check box or radio button includes the indicator and its gap, so the
        // whole control is compared with its place and not just the text. One pixel over is
        // accepted. Group boxes and controls without a caption do not come here.
        QVERIFY2(widget->sizeHint().width() <= place.width() + 1, qPrintable(object));
    }
}

void TestMainWindow::windowIsFixed() {
    WindowFixture f;
    MainWindow& w = f.window();
    // The client area is 521 by 457 pixels. The central widget is measured, not the window,
    // because the menu bar and status bar add their own height to the window.
    QCOMPARE(w.centralWidget()->size(), QSize(7815 / 15, 6855 / 15));
    QVERIFY(w.menuBar()->geometry().bottom() < w.centralWidget()->geometry().top());
    // The maximize button is absent and the minimize button present. CustomizeWindowHint has to be
    // set with them: it tells Qt to take the title bar hints as given instead of adding its
    // default ones.
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(w.windowFlags().testFlag(Qt::CustomizeWindowHint));
    // Equal minimum and maximum sizes are what keep the window from being resized by its edges.
    // The next check makes sure that the window really has that size and was not left at an
    // earlier one.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.size(), w.minimumSize());
    QVERIFY(!w.windowIcon().isNull());
    // An icon object can exist without an image behind it, for example when a resource is not
    // found; asking for a 32 by 32 pixmap shows that a picture is really delivered.
    QVERIFY(!w.windowIcon().pixmap(32, 32).isNull());
}

// Captions are compared with their & marks, so a change of the access key fails here as well as a
// change of the wording.
void TestMainWindow::menus_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("caption");
    QTest::newRow("mnuF") << u"mnuF"_s << u"ファイル(&F)"_s;
    QTest::newRow("mnuF_Open_0") << u"mnuF_Open_0"_s << u"開く(&O)"_s;
    QTest::newRow("mnuF_Save") << u"mnuF_Save"_s << u"上書き保存(&S)"_s;
    QTest::newRow("mnuF_Open_1") << u"mnuF_Open_1"_s << u"名前を付けて保存(&A)"_s;
    QTest::newRow("mnuF_Recent") << u"mnuF_Recent"_s << u"最近使ったファイル(&R)"_s;
    QTest::newRow("mnuFileExit") << u"mnuFileExit"_s << u"終了(&X)"_s;
    QTest::newRow("mnuT") << u"mnuT"_s << u"ツール(&T)"_s;
    QTest::newRow("mnuT_Option") << u"mnuT_Option"_s << u"オプション(&O)"_s;
    QTest::newRow("mnuT_Browser") << u"mnuT_Browser"_s << u"ブラウザーの設定(&B)…"_s;
    QTest::newRow("mnuT_TopMost") << u"mnuT_TopMost"_s << u"常に手前に表示(&T)"_s;
    QTest::newRow("mnuT_Website") << u"mnuT_Website"_s << u"Lotwrightホームページ(&W)"_s;
    QTest::newRow("mnuH_About") << u"mnuH_About"_s << u"バージョン情報(&A)"_s;
}

void TestMainWindow::menus() {
    QFETCH(QString, object);
    QFETCH(QString, caption);
    WindowFixture f;
    // The object names cover both menus and their lines. A menu has only a title to compare, so
    // the test ends here for those rows; for a line find<QMenu>() gives null and the test goes on
    // with the action.
    if (auto* menu = f.find<QMenu>(object)) {
        QCOMPARE(menu->title(), caption);
        return;
    }
    auto* action = f.find<QAction>(object);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    // The file commands carry the platform's keys; Save As at least Ctrl+Shift+S.
    if (object == u"mnuF_Open_0")
        QCOMPARE(action->shortcuts(), QKeySequence::keyBindings(QKeySequence::Open));
    else if (object == u"mnuF_Save")
        QCOMPARE(action->shortcuts(), QKeySequence::keyBindings(QKeySequence::Save));
    else if (object == u"mnuF_Open_1")
        QVERIFY(action->shortcuts().contains(QKeySequence(u"Ctrl+Shift+S"_s)));
    else
        QVERIFY(action->shortcut().isEmpty());
    // The prefix with the underscore catches Open, Save and Save As, which must each have a key.
    // Exit is named mnuFileExit and the Tools and About lines start otherwise, so they fall under
    // the branch above that wants no key. The recent files menu has already returned.
    if (object.startsWith(u"mnuF_"))
        QVERIFY(!action->shortcut().isEmpty());
    // One comparison covers both directions: the top-most line must be checkable, and the other
    // lines must not be, or a click would leave a tick beside them.
    QCOMPARE(action->isCheckable(), object == u"mnuT_TopMost"_s);
    // The File menu holds Open, Save, Save As, a separator, the recent files, a separator and
    // Exit; the Tools menu its six lines.
    const QList<QAction*> file = f.find<QMenu>(u"mnuF"_s)->actions();
    // The count comes before the positions are read, because at() on a list that is too short
    // would stop the whole run instead of failing one test.
    QCOMPARE(file.size(), 7);
    QCOMPARE(file.at(1)->objectName(), u"mnuF_Save"_s);
    QVERIFY(file.at(3)->isSeparator());
    QCOMPARE(file.at(4)->menu(), f.find<QMenu>(u"mnuF_Recent"_s));
    QVERIFY(file.at(5)->isSeparator());
    QCOMPARE(f.find<QMenu>(u"mnuT"_s)->actions().size(), 6);
    if (object == u"mnuT_Browser"_s) {
        // The line opens the browser settings over the window.
        action->trigger();
        // The dialog is looked up among the window's children after trigger() has returned, so the
        // command has to leave it open without blocking. It is rejected here so that it is gone
        // before the fixture takes the window down.
        auto* dialog = f.window().findChild<lw::BrowserSettingsDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        dialog->reject();
    }
}

// ---- navigation

void TestMainWindow::focusTracking() {
    // Option1_0=True stores a page, so this is not a first start: the title is not given the
    // focus, and activeField begins at 0 and not at 50. Tests that need that starting point pass
    // the same two lines.
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    QCOMPARE(f.window().activeField(), 0);
    QCOMPARE(shownBodies(f), QList<int>{0}); // nothing had the focus yet: the first row's body

    // The focus on a caption does two things at once: it sets activeField and brings the row's
    // body into the body box. The click on the body that follows then reports 15 + 7 = 22 without
    // changing the row shown.
    clickInto(f, 7);
    QCOMPARE(f.window().activeField(), 7);
    QCOMPARE(shownBodies(f), QList<int>{7});

    QTest::mouseClick(f.bodyEditor()->viewport(), Qt::LeftButton);
    QCOMPARE(f.window().activeField(), 22);

    clickInto(f, 50);
    QCOMPARE(f.window().activeField(), 50);
    // The title has no body, so the body box keeps the last row, here 7. activeField and the row
    // shown are therefore separate state, and one cannot be worked out from the other.
    QCOMPARE(shownBodies(f), QList<int>{7});

    // Buttons and other boxes leave it alone.
    QTest::mouseClick(
        f.find<QPushButton>(u"Command3_0"_s)->parentWidget()->findChild<QCheckBox*>(u"Check1_3"_s),
        Qt::LeftButton);
    // The markup, colour and row commands act on the active field, so it has to outlive a click on
    // a check box; if the box took it over, the next command would have nothing to work on.
    QCOMPARE(f.window().activeField(), 50);
}

void TestMainWindow::tabIntoCaption() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    clickInto(f, 6);
    QWidget* target = f.find<QLineEdit>(u"Text1_7"_s);
    // From caption 6 the way leads over body 6 to caption 7, two steps. The limit of four keeps
    // the loop from running on if the order is broken, and the comparison after it then names the
    // widget where it stopped.
    for (int i = 0; i < 4 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
    // Checks that arriving by keyboard counts as much as a click does: the same two pieces of
    // state follow the focus.
    QCOMPARE(f.window().activeField(), 7);
    QCOMPARE(shownBodies(f), QList<int>{7});
}

// From the title, Tab visits each caption and then its body, Shift+Tab the same way back; a body
// passes Tab on instead of typing it.
void TestMainWindow::tabPathThroughTheItemTable() {
    WindowFixture f; // a first start: the title has the focus
    QVERIFY(f.showActive());
    QCOMPARE(QApplication::focusWidget(), f.find<QLineEdit>(u"Text3"_s));
    // The expected order has 31 stops: caption and body for each of the 15 rows, then the first
    // row box. The body of row 0 follows caption 0 directly although one editor stands for all the
    // bodies, so the Tab order is the window's doing and not that of the widget chain alone.
    QStringList expected;
    for (int row = 0; row < Listing::RowCount; ++row)
        expected << name(u"Text1", row) << name(u"Text2", row);
    expected << u"Check1_0"_s;

    QStringList forward;
    // The key is read after each press because the same editor appears 15 times on the way;
    // comparing widget pointers would not tell one row's body from another's.
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << focusedKey(f);
    }
    QCOMPARE(forward, expected);
    // A body that took Tab as text would still let the loop run to its end in some orders, so the
    // last row's text is checked too.
    QCOMPARE(f.window().listing().rows[14].body, EmptyCellText); // no tab typed into a body

    // Going back from Check1_0, the first press reaches Text2_14 and the 31st the title.
    // Prepending turns the list round, so after the title at its head the remaining 30 entries
    // must equal the first 30 of the forward list.
    QStringList backward;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(focusedKey(f));
    }
    QCOMPARE(backward.mid(1), expected.mid(0, expected.size() - 1));
    QCOMPARE(backward.first(), u"Text3"_s);

    // Back from a caption, the body of the row above is the one shown and the active field.
    clickInto(f, 5);
    // Caption 5 showed the body of row 5. Shift+Tab must go to the body of row 4 all the same, so
    // the box changes its row on the way in: field 15 + 4 = 19.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusedKey(f), u"Text2_4"_s);
    QCOMPARE(f.window().activeField(), 19);
    QCOMPARE(shownBodies(f), QList<int>{4});
}

// Shift+Tab from the first row box goes to the last row's body only while that body is shown;
// with another row's body shown it goes to the last caption, as past a hidden body.
void TestMainWindow::backtabFromTheRowBoxes() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    // Three starting states follow each other on the same window. Row 3's body is on view first,
    // so the way back ends at caption 14, which brings up body 14; two Tabs return to the box, and
    // now the same key finds body 14 shown and stops there.
    auto* firstBox = f.find<QCheckBox>(u"Check1_0"_s);
    clickInto(f, 3);
    // The focus is set from the program, not with a click, so that the state of the check box does
    // not change and the body on view stays that of row 3.
    firstBox->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(firstBox, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusedKey(f), u"Text1_14"_s);
    QCOMPARE(shownBodies(f), QList<int>{14});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusedKey(f), u"Text2_14"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(focusedKey(f), u"Check1_0"_s);
    QTest::keyClick(firstBox, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusedKey(f), u"Text2_14"_s);
}

// The one body box shows each row's body as that row left it: its text, cursor and selection,
// undo history, scroll place, colour and name; a body not shown still counts for the unsaved mark.
void TestMainWindow::eachBodyKeepsItsState() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    BodyEditor* editor = f.bodyEditor();
    // Field 17 is 15 + 2, the body of row 2. What is set up from here to the colour is what must
    // come back after another row has been shown.
    clickInto(f, 17); // the body of row 2
    QStringList lines;
    // Sixty lines are more than the box can show, so that the scroll bar has the range to take the
    // value 20; with a short text it would be limited to a lower one and the later comparison
    // would mean little.
    for (int i = 0; i < 60; ++i)
        lines << u"行%1"_s.arg(i);
    // Selecting all and inserting replaces the starting text in one undoable edit. setPlainText()
    // would clear the undo history, and the single undo near the end could not bring the starting
    // text back.
    editor->selectAll();
    editor->insertPlainText(lines.join(u'\n')); // as typed: one step to undo
    QTextCursor selection(editor->document());
    // The first call places the anchor and the second moves the position away from it, which
    // selects characters 10 to 13.
    selection.setPosition(10);
    selection.setPosition(14, QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
    // Set after the cursor, as giving the editor a cursor can scroll it to that place; in the
    // other order the value 20 might not survive.
    editor->verticalScrollBar()->setValue(20);
    answering({test::chooseColour(QColor(0x10, 0x20, 0x30))},
              [&] { QTest::mouseClick(f.find<QPushButton>(u"Command2"_s), Qt::LeftButton); });
    const QColor base = baseColour(editor);
    QCOMPARE(base, QColor(0x10, 0x20, 0x30));
    QVERIFY(f.showActive()); // active again after the colour dialog

    clickInto(f, 20); // the body of row 5: nothing of row 2's
    // Switching rows exchanges the editor's document. That is why text and undo history separate
    // by themselves, whereas selection, scroll place, colour and name belong to the editor and
    // have to be put back for the row.
    QCOMPARE(editor->document(), f.bodyDocument(5));
    QCOMPARE(editor->toPlainText(), EmptyCellText);
    QVERIFY(!editor->document()->isUndoAvailable());
    QCOMPARE(editor->verticalScrollBar()->value(), 0);
    QVERIFY(baseColour(editor) != base);
    // Names count rows from 1 where the keys count from 0: row 5 is read out as 項目6, row 2 as 項目3.
    QCOMPARE(editor->accessibleName(), u"項目6 本文"_s);
    // A mark in row 5, so that the last comparison can tell whether the undo in row 2 stayed in
    // its own history.
    editor->insertPlainText(u"五"_s);

    clickInto(f, 2); // row 2 again, as it was left
    QCOMPARE(f.window().activeField(), 2);
    QCOMPARE(editor->document(), f.bodyDocument(2));
    QCOMPARE(editor->toPlainText(), lines.join(u'\n'));
    QCOMPARE(editor->textCursor().selectionStart(), 10);
    QCOMPARE(editor->textCursor().selectionEnd(), 14);
    QCOMPARE(editor->verticalScrollBar()->value(), 20);
    QCOMPARE(baseColour(editor), base);
    QCOMPARE(editor->accessibleName(), u"項目3 本文"_s);
    QVERIFY(editor->document()->isUndoAvailable());
    // One undo takes back the 60 inserted lines in row 2, while row 5 keeps its character. A
    // history shared by the rows would have removed that one first, it being the later edit.
    editor->undo();
    QCOMPARE(f.window().listing().rows[2].body, EmptyCellText);
    QCOMPARE(f.window().listing().rows[5].body, EmptyCellText + u"五"_s);

    // A change to a body that is not shown is unsaved, and undone it is not.
    WindowFixture g;
    QTextCursor(g.bodyDocument(9)).insertText(u"九"_s);
    // Makes certain that row 9 is not the one on view; with row 9 shown the test would pass
    // without proving anything about hidden bodies.
    QVERIFY(g.bodyEditor()->document() != g.bodyDocument(9));
    // The unsaved mark is worked out after the change has been handled by the event loop, so it is
    // waited for instead of read at once. Undoing to the loaded text must clear it again, which
    // shows that contents are compared and not edits counted.
    QTRY_VERIFY(g.window().isWindowModified());
    g.bodyDocument(9)->undo();
    QTRY_VERIFY(!g.window().isWindowModified());
}

// Tab round the whole window visits only boxes that are shown: those of the page on view, never a
// hidden page's or a hidden body.
void TestMainWindow::hiddenBoxesTakeNoFocus_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("page");
    // Without an Option1_ line the window starts as for the first time and the title already has
    // the focus. The other rows store each page in turn, and there the focus has to be placed
    // before the walk can begin.
    QTest::newRow("first start") << QStringList{u"TopMost=False"_s} << 0;
    for (int page = 0; page < 4; ++page)
        QTest::addRow("page %d stored", page)
            << QStringList{u"TopMost=False"_s, u"Option1_%1=True"_s.arg(page)} << page;
}

void TestMainWindow::hiddenBoxesTakeNoFocus() {
    QFETCH(QStringList, lines);
    QFETCH(int, page);
    WindowFixture f(lines);
    QVERIFY(f.showActive());
    QWidget* shownPage = f.find<QWidget>(name(u"Frame1", page));
    if (!QApplication::focusWidget())
        f.find<QRadioButton>(name(u"Option1", page))->setFocus(Qt::TabFocusReason);
    int onPage = 0;
    // A fixed number of steps instead of a search for the first widget coming round again: a Tab
    // order caught in a small loop would end such a search early, while here it still has to pass
    // the checks 400 times.
    for (int i = 0; i < 400; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // isVisible() takes the parents into account, so a box on a hidden page fails here; the
        // loop over the pages then also rejects a box that belongs to one of the other three.
        QVERIFY2(focus->isVisible(), qPrintable(focus->objectName()));
        for (int n = 0; n < 4; ++n) {
            if (n != page)
                QVERIFY2(!f.find<QWidget>(name(u"Frame1", n))->isAncestorOf(focus),
                         qPrintable(focus->objectName()));
        }
        // Counts the stops inside the page. Without the final check on this count, a walk that
        // went round the page buttons and the bottom row alone would pass.
        onPage += shownPage->isAncestorOf(focus) ? 1 : 0;
    }
    QVERIFY(onPage > 0);
}

void TestMainWindow::pageSwitching() {
    WindowFixture f(QStringList{u"TopMost=False"_s});
    QVERIFY(f.showActive());
    QCOMPARE(shownPages(f), QList<int>{0}); // a first start shows the item table
    // Sets the active field to 3 before the pages change, for the last check of this test.
    clickInto(f, 3);

    QTest::mouseClick(f.find<QRadioButton>(u"Option1_1"_s), Qt::LeftButton);
    QCOMPARE(shownPages(f), QList<int>{1});
    // Typed into a page that is about to be hidden; the amount is read back from the listing once
    // two other pages have been shown.
    QTest::keyClicks(f.find<QLineEdit>(u"Text5_0"_s), u"1200"_s);

    QTest::mouseClick(f.find<QRadioButton>(u"Option1_2"_s), Qt::LeftButton);
    QCOMPARE(shownPages(f), QList<int>{2});
    // A second click on the page button already selected must leave the page as it is and not hide
    // it.
    QTest::mouseClick(f.find<QRadioButton>(u"Option1_2"_s), Qt::LeftButton);
    QCOMPARE(shownPages(f), QList<int>{2});

    QTest::mouseClick(f.find<QRadioButton>(u"Option1_3"_s), Qt::LeftButton);
    QCOMPARE(shownPages(f), QList<int>{3});
    QCOMPARE(f.window().listing().amounts[StartPrice], u"1200"_s); // hidden pages keep their values
    // Neither the page buttons nor the amount box on page 1 has replaced the active field. A
    // seller can look at another page and come back with the markup buttons still aimed at caption
    // 3.
    QCOMPARE(f.window().activeField(), 3);
}

// The page buttons are a group of their own: the arrows go from button to button, left to right
// as shown, switching the page, and never into a page (shown or hidden).
void TestMainWindow::arrowsSwitchPages() {
    WindowFixture f;
    QVERIFY(f.showActive());
    // The radio buttons of the other pages must exist for this test to mean anything: the arrow
    // keys look for neighbouring radio buttons, and the option pairs of page 1 are the ones they
    // could wrongly move into.
    f.window().ensurePagesMade();
    auto* first = f.find<QRadioButton>(u"Option1_0"_s);
    first->setFocus(Qt::TabFocusReason);
    // Page numbers do not follow the places on the form. Counted from the left the buttons stand
    // for pages 0, 3, 1 and 2, as the table in layout_data() shows by their left edges of 120,
    // 1440, 2760 and 4080 twips.
    const QStringList leftToRight = {u"Option1_3"_s, u"Option1_1"_s, u"Option1_2"_s};
    for (const QString& next : leftToRight) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(focusedKey(f), next);
        QVERIFY(f.find<QRadioButton>(next)->isChecked());
        // The last digit of the button's key is the page it shows, so "Option1_3" must bring up
        // page 3.
        QCOMPARE(shownPages(f), QList<int>{next.back().digitValue()});
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // past the last: stays in the group
    QVERIFY(qobject_cast<QRadioButton*>(QApplication::focusWidget()));
    QVERIFY(focusedKey(f).startsWith(u"Option1_"_s));
    // Four presses to the left arrive at Option1_0 whichever way the ends behave: if the group
    // wraps, they go once round the four buttons; if it stops at the ends, three steps reach the
    // first button and the fourth has no effect.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(focusedKey(f), u"Option1_0"_s);
    QCOMPARE(shownPages(f), QList<int>{0});
    // Nothing of the listing changed on the way.
    QCOMPARE(f.window().listing().shippingPayer, Listing().shippingPayer);
    // An arrow that strayed into page 1 would have selected a button of one of the option pairs,
    // and both start with nothing selected. The unsaved mark is the wider check for the rest of
    // the listing.
    QCOMPARE(f.window().listing().shipTiming, Listing().shipTiming);
    QVERIFY(!f.window().isUnsaved());
}

// Tab reaches each option pair once: its first button while neither is selected, else the
// selected one; Space there selects it.
void TestMainWindow::optionPairIsOneTabStop_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("neither selected") << QString() << QStringList{u"Option2_0"_s, u"Option3_0"_s};
    // The suffix is added to both pair names, so "_1" selects Option2_1 and Option3_1. An empty
    // string stands for neither selected.
    QTest::newRow("the second buttons selected") << u"_1"_s << QStringList{u"Option2_1"_s, u"Option3_1"_s};
}

void TestMainWindow::optionPairIsOneTabStop() {
    QFETCH(QString, selected);
    QFETCH(QStringList, stops);
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_1=True"_s});
    QVERIFY(f.showActive());
    // The buttons are set directly, without clicks, so that the focus does not move into the pairs
    // before the walk starts.
    if (!selected.isEmpty()) {
        f.find<QRadioButton>(u"Option2"_s + selected)->setChecked(true);
        f.find<QRadioButton>(u"Option3"_s + selected)->setChecked(true);
    }
    QApplication::processEvents();
    // The walk starts at the box just before the pairs, so a few steps are enough to pass both of
    // them.
    f.find<QCheckBox>(u"Check3_11"_s)->setFocus(Qt::TabFocusReason); // その他, before the pairs
    QStringList reached;
    // Four presses with two pairs to pass. Only keys that begin with "Option" are recorded, so
    // another box on the way does no harm, while a second stop inside a pair would lengthen the
    // list and fail.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (focusedKey(f).startsWith(u"Option"_s))
            reached << focusedKey(f);
    }
    QCOMPARE(reached, stops);
    // Runs for the row with nothing selected, the case in which focus and selection differ: the
    // first button has the focus, yet the listing still says none, until Space makes it 0.
    if (selected.isEmpty()) {
        auto* first = f.find<QRadioButton>(u"Option2_0"_s);
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_Space);
        QVERIFY(first->isChecked());
        QCOMPARE(f.window().listing().shippingPayer, 0);
    }
}

// The controls that show a symbol, or a list's value, are read by what they are for.
void TestMainWindow::unwordedControlsHaveNames() {
    WindowFixture f;
    QVERIFY(f.showActive());
    // Stands in for the file's own name() inside this test. It asks the accessibility interface,
    // as a screen reader would, so names that Qt derives from a label or a text count too.
    const auto name = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    };
    QCOMPARE(name(f.find<QPushButton>(u"Command3_0"_s)), u"項目を上へ"_s);
    QCOMPARE(name(f.find<QPushButton>(u"Command3_1"_s)), u"項目を下へ"_s);
    auto* prefecture = f.find<QComboBox>(u"Combo1_4"_s);
    // An item is selected so that the drop-down has a value to show. The name must still say what
    // the box is for, and the value is asked for separately; a combo box that gave its current
    // text as its name would leave the listener without the question.
    prefecture->setCurrentIndex(0);
    QCOMPARE(name(prefecture), u"都道府県"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(prefecture)->text(QAccessible::Value),
             prefecture->currentText());
    QCOMPARE(QAccessible::queryAccessibleInterface(prefecture)->role(), QAccessible::ComboBox);
    auto* box = f.find<QCheckBox>(u"Check1_2"_s);
    QCOMPARE(name(box), u"項目3 表示"_s);
    QCOMPARE(box->toolTip(), u"項目3 を説明に入れる"_s);
    f.find<QAction>(u"mnuT_Option"_s)->trigger();
    OptionsDialog* options = f.window().optionsDialog();
    QVERIFY(options);
    // The dialog is announced by its own word, while its title bar carries the program's caption;
    // the two are set separately and must both be kept.
    QCOMPARE(name(options), u"オプション"_s);
    QCOMPARE(options->windowTitle(), programCaption());
    // The options dialog has a Check1_0 of its own. Its key equals that of the first row box, so
    // this makes sure that tooltips given out by key reach the main window's controls and not the
    // dialog's.
    QVERIFY(options->findChild<QCheckBox*>(u"Check1_0"_s)->toolTip().isEmpty());
    options->close();
}

void TestMainWindow::topMostWithAboutAndOptions_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("About") << u"mnuH_About"_s;
    QTest::newRow("Options") << u"mnuT_Option"_s;
}

void TestMainWindow::topMostWithAboutAndOptions() {
    QFETCH(QString, command);
    // std::nullopt means that there is no settings file at all, as opposed to an empty list of
    // lines, and top-most is then on by default.
    WindowFixture f(std::nullopt); // no settings file: top-most mode on
    QVERIFY(f.showActive());
    auto* topMost = f.find<QAction>(u"mnuT_TopMost"_s);
    QVERIFY(topMost->isChecked());
    QVERIFY(isTopMost(f.window()));

    // About waits for an answer and so appears in the list; the options dialog is modeless, so
    // trigger() returns with no dialog answered and the list is empty. Offering one answer for
    // both lets the same code serve the two rows.
    const QStringList seen =
        answering({test::clickButton(QMessageBox::Ok)}, [&] { f.find<QAction>(command)->trigger(); });
    QCOMPARE(seen.isEmpty(), command == u"mnuT_Option"_s);
    // Both commands take the window out of the top-most state so that it does not cover what they
    // open. Only the window flag changes; the tick in the menu still shows the seller's setting.
    QVERIFY(!isTopMost(f.window()));
    QVERIFY(topMost->isChecked()); // the mark stays

    // The first trigger takes the tick away from a window that is already not on top; the second
    // sets both again. Flag and tick are thus back in step after one round.
    topMost->trigger();
    QVERIFY(!topMost->isChecked());
    QVERIFY(!isTopMost(f.window()));
    topMost->trigger();
    QVERIFY(topMost->isChecked());
    QVERIFY(isTopMost(f.window()));
}

void TestMainWindow::optionsDialogIsOneAndModeless() {
    // Declared outside the block so that it lives longer than the fixture. A QPointer turns null
    // when its object is destroyed, and the last line uses that to see that the dialog went with
    // it.
    QPointer<OptionsDialog> dialog;
    {
        WindowFixture f;
        QVERIFY(f.showActive());
        f.find<QAction>(u"mnuT_Option"_s)->trigger();
        dialog = f.window().optionsDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // Without a parent the dialog is not destroyed by Qt's ownership along with the window, so
        // something has to close it explicitly; the check after the block covers that.
        QCOMPARE(dialog->parent(), nullptr);

        auto* box = dialog->findChild<QLineEdit*>();
        QVERIFY(box);
        // An entry not yet confirmed. If the command made a new dialog or loaded the settings
        // again, this text would be lost, so it shows that the second call brought the open dialog
        // back as it was.
        box->setText(u"typed before"_s);
        f.find<QAction>(u"mnuT_Option"_s)->trigger();
        QCOMPARE(f.window().optionsDialog(), dialog.data());
        QCOMPARE(box->text(), u"typed before"_s);
    }
    // The fixture closed the dialog before its settings went away.
    QVERIFY(!dialog);
}

// With the options dialog open (it stays on top), the main window's questions and messages belong
// to the dialog, so that the window system opens them above it.
void TestMainWindow::messagesOpenAboveTheOptionsDialog_data() {
    QTest::addColumn<QString>("message");
    QTest::newRow("shutdown question") << u"close"_s;
    QTest::newRow("About") << u"about"_s;
    QTest::newRow("browser error") << u"browser"_s;
    QTest::newRow("failed save") << u"save"_s;
}

void TestMainWindow::messagesOpenAboveTheOptionsDialog() {
    QFETCH(QString, message);
    test::TempFolder files;
    // The folder is missing, so the file can neither be read nor written. The "save" row needs
    // that; the other rows do not touch the path.
    const QString path = files.file(u"no folder/item.qlx"_s); // a save there fails
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    f.find<QAction>(u"mnuT_Option"_s)->trigger();
    QPointer<OptionsDialog> options = f.window().optionsDialog();
    QVERIFY(options && options->isVisible());

    QList<QWidget*> owners;
    // Checks ownership at two levels: the parent widget, collected for a comparison afterwards,
    // and the transient parent of the native window, which is what a window manager goes by when
    // it stacks windows.
    const auto ownerOf = [&](QWidget* dialog) {
        owners << dialog->parentWidget();
        QVERIFY(dialog->windowHandle());
        QCOMPARE(dialog->windowHandle()->transientParent(), options->windowHandle());
    };
    // Wraps the usual button press so that the owner is looked at while the message is still open;
    // once it is answered, the dialog and its window may be gone. The button is copied into the
    // lambda, since the answer runs after this call has returned.
    const auto answer = [&](int button) {
        return [&, button](QWidget* dialog) {
            ownerOf(dialog);
            test::clickButton(button)(dialog);
        };
    };
    QStringList seen;
    // Each branch raises one message in its own way and leaves the names of the dialogs that came
    // up in seen.
    if (message == u"close") {
        f.find<QLineEdit>(u"Text3"_s)->setText(u"edited"_s); // asked only with something unsaved
        seen = answering({answer(QMessageBox::No)}, [&] { QVERIFY(f.window().close()); });
    } else if (message == u"about") {
        seen = answering({answer(QMessageBox::Ok)}, [&] { f.find<QAction>(u"mnuH_About"_s)->trigger(); });
    } else if (message == u"browser") {
        seen = answering({answer(QMessageBox::Ok)}, [&] { f.window().showBrowserError(u"x"_s); });
    } else {
        // Save: the listing is saved to the current path, which fails.
        seen = answering({answer(QMessageBox::Ok)}, [&] { f.find<QAction>(u"mnuF_Save"_s)->trigger(); });
    }
    // At least one dialog must have come up, and then the number of owners must match the number
    // seen, each of them the options dialog. Without the first check, a command that showed no
    // message would compare two empty lists and pass.
    QVERIFY(!seen.isEmpty());
    QVERIFY(!seen.join(u' ').contains(u"unexpected"_s));
    QCOMPARE(owners, QList<QWidget*>(seen.size(), options.data()));
    QVERIFY(options && options->isVisible()); // the options dialog stays as it was
}

void TestMainWindow::aboutBox() {
    WindowFixture f;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    // The values are copied out while the box is open, because it no longer exists when
    // answering() returns. Comparing them outside also lets a failure end the test itself; inside
    // the lambda, QVERIFY leaves just the lambda.
    answering({[&](QWidget* dialog) {
                  auto* box = qobject_cast<QMessageBox*>(dialog);
                  QVERIFY(box);
                  title = box->windowTitle();
                  text = box->text();
                  icon = box->icon();
                  buttons = box->buttons().size();
                  box->accept();
              }},
              [&] { f.find<QAction>(u"mnuH_About"_s)->trigger(); });
    QCOMPARE(title, u"バージョン情報"_s);
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(buttons, 1);
    // Put together from the build's version numbers, so that a new version needs no change here.
    const QString version = QString::number(LOTWRIGHT_VERSION_MAJOR) + u'.' +
                            QString::number(LOTWRIGHT_VERSION_MINOR) + u'.' +
                            QString::number(LOTWRIGHT_VERSION_PATCH);
    // The tab and the two CR LF pairs are part of the expected text; the comparison is for the
    // whole string and not for parts of it.
    QCOMPARE(text, u"Lotwright\t"_s + version + u"\r\n\r\n"_s + QStringLiteral(LOTWRIGHT_COPYRIGHT));
}

// ---- start-up

// The off-screen check on its own, for a window of 500 x 400 pixels on a 1280 x 1024 screen with a
// frame of 4 pixels on each side and 20 at the top: 7620 x 6360 twips with the frame, so the last
// place that fits is 11580, 9000; centred is 5790, 4500.
void TestMainWindow::onScreenPlace_data() {
    QTest::addColumn<QPointF>("stored");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPointF>("expected");
    const QMargins frame(4, 20, 4, 4);
    const QPointF centred(5790, 4500);
    // The places are in twips, while the window, frame and screen are passed in pixels. A place
    // inside the limits must come back unchanged, not rounded to a pixel.
    QTest::newRow("inside") << QPointF(1500, 3000) << frame << QPointF(1500, 3000);
    QTest::newRow("at the origin") << QPointF(0, 0) << frame << QPointF(0, 0);
    QTest::newRow("right edge exactly") << QPointF(11580, 0) << frame << QPointF(11580, 0);
    QTest::newRow("right edge one twip over") << QPointF(11581, 0) << frame << centred;
    QTest::newRow("bottom edge exactly") << QPointF(0, 9000) << frame << QPointF(0, 9000);
    QTest::newRow("bottom edge one twip over") << QPointF(0, 9001) << frame << centred;
    QTest::newRow("left edge one twip over") << QPointF(-1, 3000) << frame << centred;
    QTest::newRow("top edge one twip over") << QPointF(1500, -1) << frame << centred;
    // Without its frame the window would fit up to 1024 * 15 - 400 * 15 = 9360. The top and bottom
    // of the frame take 24 pixels or 360 twips, which puts the last good place at 9000; the row
    // after this one repeats the place with no frame and keeps it.
    QTest::newRow("bottom edge over by the frame only") << QPointF(0, 9360) << frame << centred;
    QTest::newRow("without a frame the same place fits")
        << QPointF(0, 9360) << QMargins() << QPointF(0, 9360);
    // An odd spare room: 1280 x 15 - (500 + 9) x 15 = 11565, halved dropping the fraction.
    QTest::newRow("odd spare room") << QPointF(20000, 0) << QMargins(4, 20, 5, 4) << QPointF(5782, 4500);
}

void TestMainWindow::onScreenPlace() {
    QFETCH(QPointF, stored);
    QFETCH(QMargins, frame);
    QFETCH(QPointF, expected);
    // A function of its arguments alone, called without a window, so the edges can be tried with
    // round numbers. startUpPlace() repeats the main cases on a real window and the real screen.
    QCOMPARE(WindowPlacement::onScreen(stored, QSize(500, 400), frame, QSize(1280, 1024)), expected);
}

void TestMainWindow::startUpPlace_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QPoint>("expected"); // pixels, when moved

    // The limits are computed from the running platform, since the frame and the offscreen
    // screen's size are not fixed by the tests.
    const QSize spare = screenTwips() - outerSizeTwips();
    const QPoint centred = centredPixels();
    // Writes a place the way the settings file stores it, in twips. Both keys are given even where
    // one coordinate matters, because a place beyond an edge in one direction is centred in both.
    const auto place = [](int left, int top) {
        return QStringList{u"TopMost=False"_s, u"Left="_s + QString::number(left),
                           u"Top="_s + QString::number(top)};
    };
    QTest::newRow("nothing stored: the platform places it")
        << QStringList{u"TopMost=False"_s} << false << QPoint();
    // 1500 and 3000 twips are 100 and 200 pixels.
    QTest::newRow("stored place") << place(1500, 3000) << true << QPoint(100, 200);
    QTest::newRow("stored at the origin") << place(0, 0) << true << QPoint(0, 0);
    QTest::newRow("right edge one twip over: centred both ways")
        << place(spare.width() + 1, 0) << true << centred;
    QTest::newRow("bottom edge one twip over: centred both ways")
        << place(0, spare.height() + 1) << true << centred;
    // The last place that still fits is kept, while one twip more, in the row for the right edge
    // above, centres the window. The other coordinate of 150 twips is 10 pixels and shows that it
    // is kept too.
    QTest::newRow("exactly at the right edge stays")
        << place(spare.width(), 150) << true << QPoint(spare.width() / 15, 10);
    QTest::newRow("exactly at the bottom edge stays")
        << place(150, spare.height()) << true << QPoint(10, spare.height() / 15);
    QTest::newRow("left edge one twip over: centred") << place(-1, 150) << true << centred;
    QTest::newRow("top edge one twip over: centred") << place(150, -1) << true << centred;
    QTest::newRow("far to the left: centred") << place(-3000, 150) << true << centred;
    // The frame counts: a place where the window would fit without it is past the edge.
    const QSize spareWithoutFrame = screenTwips() - innerSizeTwips();
    // The place is computed from the size without the frame, so it would be accepted if the check
    // ignored the frame; with it, the window hangs over the edge and is centred.
    QTest::newRow("bottom edge over by the frame: centred")
        << place(0, spareWithoutFrame.height()) << true << centred;
    QTest::newRow("right edge over by the frame: centred")
        << place(spareWithoutFrame.width(), 0) << true << centred;
    // Text that is no number must count as nothing stored. Read as 0, it would put the window into
    // the corner of the screen instead of leaving the place to the platform.
    QTest::newRow("not a number: not stored")
        << QStringList{u"TopMost=False"_s, u"Left=abc"_s, u"Top=x"_s} << false << QPoint();
}

void TestMainWindow::startUpPlace() {
    QFETCH(QStringList, lines);
    QFETCH(bool, moved);
    QFETCH(QPoint, expected);
    WindowFixture f(lines);
    // Qt sets WA_Moved when a program places a window, and without it the window system chooses.
    // It is read before show() to see that the constructor decided this, and again at the end to
    // see that showing the window did not turn a free choice into a fixed one.
    QCOMPARE(f.window().testAttribute(Qt::WA_Moved), moved);
    // The frame is known once the window is shown: the place is checked again then.
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    // Polled, because the place may be corrected after the window has been exposed and its frame
    // is known.
    if (moved)
        QTRY_COMPARE(f.window().pos(), expected);
    QCOMPARE(f.window().testAttribute(Qt::WA_Moved), moved);
}

void TestMainWindow::startUpState_data() {
    // The optional separates two cases that an empty list could not: no settings file at all, and
    // a file with lines in it.
    QTest::addColumn<std::optional<QStringList>>("lines");
    QTest::addColumn<bool>("topMost");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("sellerId");

    // No page stored: a first start shows page 0 with its button selected.
    QTest::newRow("first run, no settings file") << std::optional<QStringList>() << true << 0 << QString();
    QTest::newRow("top-most off") << std::optional<QStringList>(QStringList{u"TopMost=False"_s}) << false << 0
                                  << QString();
    QTest::newRow("page 2 and the seller")
        << std::optional<QStringList>(QStringList{u"Option1_2=True"_s, u"txtID=seller_01"_s}) << true << 2
        << u"seller_01"_s;
    QTest::newRow("page 3 (second button)")
        << std::optional<QStringList>(QStringList{u"Option1_3=True"_s, u"TopMost=False"_s}) << false << 3
        << QString();
    // The four page keys are separate entries, so a file can name two pages. The higher number is
    // the one used here, and the loop in the test proves that the other button is not left
    // selected as well.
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

void TestMainWindow::startUpState() {
    QFETCH(std::optional<QStringList>, lines);
    QFETCH(bool, topMost);
    QFETCH(int, page);
    QFETCH(QString, sellerId);
    WindowFixture f(lines);
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));

    QCOMPARE(f.find<QAction>(u"mnuT_TopMost"_s)->isChecked(), topMost);
    // The menu tick and the window flag are compared with the setting one after the other, since
    // they can differ, as topMostWithAboutAndOptions() shows.
    QCOMPARE(isTopMost(f.window()), topMost);
    QCOMPARE(f.settings().sellerId(), sellerId);
    for (int n = 0; n < 4; ++n)
        QCOMPARE(f.find<QRadioButton>(name(u"Option1", n))->isChecked(), n == page);
    // The selected page button and the page on view are separate widgets; checking both catches a
    // window whose button says one page while another is shown.
    QCOMPARE(shownPages(f), QList<int>{page});
    QCOMPARE(f.window().currentFilePath(), QString());
    // Nothing was given on the command line, so the listing must equal a new one, including the
    // fields of pages that have not been on view.
    QCOMPARE(f.window().listing(), Listing());
    // A first start puts the focus in the title; a stored page is restored as it was.
    const bool firstStart = !lines || !lines->join(u'\n').contains(u"Option1_"_s);
    QCOMPARE(f.window().activeField(), firstStart ? 50 : 0);
    QCOMPARE(f.window().focusWidget() == f.find<QLineEdit>(u"Text3"_s), firstStart);
    // For the row without a settings file, the file must still be missing after start-up. In the
    // other rows the fixture wrote it, so its existence says nothing.
    QVERIFY(!QFile::exists(f.settingsPath()) || lines); // start-up writes nothing
    if (firstStart) {
        // The keys go to the window's focus widget without a click, as they would from a seller
        // who starts the program and types.
        QTest::keyClicks(f.window().focusWidget(), u"camera"_s);
        QCOMPARE(f.window().listing().title, u"camera"_s);
    }
}

void TestMainWindow::commandLine_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<QString>("title");

    QTest::newRow("path with spaces") << u"my listings/spring sale.qlx"_s << true << false << u"春物"_s;
    // A missing file still becomes the current path, with an empty listing on view. A later save
    // can then create it.
    QTest::newRow("missing file") << u"gone.qlx"_s << false << false << QString();
    // The file exists, yet nothing is loaded: the quotes are taken as part of the name, and no
    // file of that name is there. The expected title is therefore empty.
    QTest::newRow("quoted path stays quoted") << u"quoted one.qlx"_s << true << true << QString();
}

void TestMainWindow::commandLine() {
    QFETCH(QString, fileName);
    QFETCH(bool, exists);
    QFETCH(bool, quoted);
    QFETCH(QString, title);

    test::TempFolder files;
    const QString path = files.file(fileName);
    // For the missing file nothing is written, so its path points into an existing folder with no
    // such entry.
    if (exists)
        files.write(fileName, WindowFixture::iniBytes({u"Text3=春物"_s, u"Text1_0=状態"_s}));
    const QString arguments = quoted ? u'"' + path + u'"' : path;
    WindowFixture f(QStringList{u"TopMost=False"_s}, arguments);
    QCOMPARE(f.window().currentFilePath(), arguments);
    QCOMPARE(f.window().listing().title, title);
    // An unloaded row holds the starting text and not an empty string. The title works
    // differently; it starts empty.
    QCOMPARE(f.window().listing().rows[0].label, title.isEmpty() ? EmptyCellText : u"状態"_s);
}

void TestMainWindow::argumentText_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    // The first element is the program's own name and must not show up in the text.
    QTest::newRow("no argument") << QStringList{u"lotwright"_s} << QString();
    QTest::newRow("one word") << QStringList{u"lotwright"_s, u"/tmp/a b.qlx"_s} << u"/tmp/a b.qlx"_s;
    QTest::newRow("words split at blanks are joined again")
        << QStringList{u"lotwright"_s, u"/tmp/my"_s, u"spring"_s, u"sale.qlx"_s}
        << u"/tmp/my spring sale.qlx"_s;
    // Quotes are passed through as ordinary characters, even where they end up in two different
    // words, which agrees with the quoted row of commandLine_data().
    QTest::newRow("quotes stay") << QStringList{u"lotwright"_s, u"\"/tmp/a"_s, u"b.qlx\""_s}
                                 << u"\"/tmp/a b.qlx\""_s;
}

void TestMainWindow::argumentText() {
    QFETCH(QStringList, arguments);
    // QTEST compares the result with the column of that name for the current row, so no separate
    // fetch of the expected text is needed.
    QTEST(MainWindow::argumentText(arguments), "text");
}

// ---- shutdown

void TestMainWindow::shutdownWritesInOrder() {
    WindowFixture f(QStringList{u"txtID=kept"_s}); // top-most by default
    QVERIFY(f.showActive());
    // Given in pixels, and expected in the settings as 100 * 15 = 1500 and 200 * 15 = 3000 twips.
    f.window().move(100, 200);
    QTest::mouseClick(f.find<QRadioButton>(u"Option1_0"_s), Qt::LeftButton);
    // Field 19 is the body of row 4, so that GotFocus gets a number that neither a caption nor the
    // title could give.
    clickInto(f, 19);
    QTest::keyClicks(f.box(u"Text2_4"_s), u"x"_s); // something unsaved
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    // Inside the answer the settings file is read while the question is still open. That order
    // matters: place and page are kept even when the seller then cancels the closing.
    const QStringList seen = answering({[&](QWidget* dialog) {
                                           auto* box = qobject_cast<QMessageBox*>(dialog);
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
    // The whole file is compared byte for byte, so the order of the keys and the line ends count.
    // The seller's ID, which was there before, stays first, and the keys of the window follow it.
    QCOMPARE(f.settingsBytes(),
             WindowFixture::iniBytes({u"txtID=kept"_s, u"Left=1500"_s, u"Top=3000"_s, u"TopMost=True"_s,
                                      u"Option1_0=True"_s, u"Option1_1=False"_s, u"Option1_2=False"_s,
                                      u"Option1_3=False"_s, u"GotFocus=19"_s}));
}

void TestMainWindow::shutdownAnswers_data() {
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer"); // -1: no question expected
    QTest::newRow("nothing unsaved asks nothing") << false << -1;
    QTest::newRow("No leaves the file as it was") << true << int(QMessageBox::No);
    QTest::newRow("Yes saves the edits") << true << int(QMessageBox::Yes);
    QTest::newRow("Cancel keeps the window and the edits") << true << int(QMessageBox::Cancel);
}

void TestMainWindow::shutdownAnswers() {
    QFETCH(bool, edited);
    QFETCH(int, answer);
    test::TempFolder files;
    // Unknown is no key of the listing. It is there to show that a save changes the entries the
    // program knows and leaves the others in the file.
    const QByteArray original = WindowFixture::iniBytes({u"Text3=before"_s, u"Unknown=kept"_s});
    const QString path = files.write(u"item.qlx"_s, original);
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    if (edited)
        QTest::keyClicks(f.find<QLineEdit>(u"Text3"_s), u" after"_s);

    bool closed = false;
    // With nothing unsaved the list of answers is empty, so a question that came up all the same
    // would appear in seen and fail the comparison below.
    const QStringList seen = answering(answer < 0 ? QList<test::Answer>{} : QList{test::clickButton(answer)},
                                       [&] { closed = f.window().close(); });
    QCOMPARE(seen, answer < 0 ? QStringList{} : QStringList{u"QMessageBox"_s});
    // The window closes for No, for Yes and for the row without a question, whose -1 equals no
    // button. Cancel alone keeps it open.
    QCOMPARE(closed, answer != QMessageBox::Cancel);
    QCOMPARE(f.window().isVisible(), !closed);
    // Whatever the answer, the window settings were written.
    QCOMPARE(readKey(f.settingsPath(), u"GotFocus"_s), u"50"_s);
    if (answer == QMessageBox::Yes) {
        QCOMPARE(readKey(path, u"Text3"_s), u"before after"_s);
        QCOMPARE(readKey(path, u"Unknown"_s), u"kept"_s);
    } else {
        // For No and Cancel, and where nothing was edited, the file must be the same bytes and not
        // merely hold the same title; a rewrite with equal values would be noticed through its
        // format.
        QCOMPARE(files.read(u"item.qlx"_s), original);
    }
    // After Cancel the window goes on as before: the edit is still in the listing and still counts
    // as unsaved, so the next close will ask again.
    if (answer == QMessageBox::Cancel) {
        QCOMPARE(f.window().listing().title, u"before after"_s);
        QVERIFY(f.window().isUnsaved());
    }
}

void TestMainWindow::shutdownMinimized() {
    // The place is 1 and 2 pixels, close to the corner but inside the screen, so it is not
    // replaced by the centred one.
    WindowFixture f(QStringList{u"Left=15"_s, u"Top=30"_s});
    f.window().showMinimized();
    QVERIFY(f.window().isMinimized());
    answering({test::clickButton(QMessageBox::No)}, [&] { f.window().close(); });
    // A minimized window has no useful place of its own, so the stored one has to survive the
    // shutdown. Writing whatever the window reports at that moment could bring it back somewhere
    // else at the next start.
    QCOMPARE(readKey(f.settingsPath(), u"Left"_s), u"15"_s);
    QCOMPARE(readKey(f.settingsPath(), u"Top"_s), u"30"_s);
    // The remaining settings are written as usual. TopMost was not in the file and appears with
    // its default, and GotFocus is 0 here, not the 50 that a first start shown normally reaches.
    QCOMPARE(readKey(f.settingsPath(), u"TopMost"_s), u"True"_s);
    QCOMPARE(readKey(f.settingsPath(), u"Option1_3"_s), u"False"_s);
    QCOMPARE(readKey(f.settingsPath(), u"GotFocus"_s), u"0"_s);
}

void TestMainWindow::failedSaveKeepsWindowOpen() {
    test::TempFolder files;
    // Given as the start-up file without being there, it becomes the current path, so Yes saves to
    // it directly and no file dialog comes up in between.
    const QString path = files.file(u"not yet/item.qlx"_s); // its folder does not exist
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    f.find<QLineEdit>(u"Text3"_s)->setText(u"do not lose me"_s);

    QString warning;
    // Two answers in order: Yes to the question whether to save, then the message that the save
    // failed. The close has to be refused after the second one, or the only copy of the text would
    // be gone.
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
    // The message has to name the file, as the seller may not know which path the window is
    // working on.
    QVERIFY2(warning.contains(path), qPrintable(warning));
    QVERIFY(warning.contains(u"保存できませんでした"_s));
    QVERIFY(f.window().isVisible());
    QCOMPARE(f.window().listing().title, u"do not lose me"_s);

    // Once the folder is there, the next close saves and closes.
    QVERIFY(QDir(files.path()).mkpath(u"not yet"_s));
    // The same window is closed a second time, with its text unchanged since the failure. This
    // shows that a failed save leaves the window able to save later.
    answering({test::clickButton(QMessageBox::Yes)}, [&] { QVERIFY(f.window().close()); });
    QCOMPARE(readKey(path, u"Text3"_s), u"do not lose me"_s);
}

void TestMainWindow::listingThatCannotBeReadIsSaid_data() {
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
void TestMainWindow::listingThatCannotBeReadIsSaid() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    test::TempFolder files;
    const QByteArray listing = "[basicsetting]\r\nText3=kept\r\n"_ba;
    QString path;
    if (kind == u"huge") {
        path = files.write(u"huge.qlx"_s, listing);
        // resize() sets the length without writing 64 GB of contents. The cast comes before the
        // shift because 64 << 30 does not fit into a 32-bit int; the result is 68719476736 bytes.
        QVERIFY(QFile::resize(path, qint64(64) << 30));
    }
#ifdef Q_OS_UNIX
    // The path is kept as bytes from here on. A QString could not hold the file's name and give
    // the same bytes back, so Qt's own file functions are of no use for creating or removing it.
    const QByteArray folder = QFile::encodeName(files.path()) + '/';
    const QByteArray shiftJis = folder + "\x8F\xA4\x95\x69.qlx"; // "商品.qlx" in code page 932
    // Removes the file by its bytes however the test ends, including an early return from a failed
    // check. In the "huge" row the file was not made, and the call then finds nothing to remove.
    const auto removeByBytes = qScopeGuard([&] { ::unlink(shiftJis.constData()); });
    if (kind == u"name") {
        QFile f;
        const int fd = ::open(shiftJis.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        // The file is opened through a descriptor, which carries no name to convert.
        // AutoCloseHandle passes the descriptor on to the QFile, so close() ends both.
        QVERIFY(f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        f.write(listing);
        f.close();
        path = QString::fromLocal8Bit(shiftJis); // as the command line reaches the window
    }
#endif
    // The contents of the folder before the window starts. Hidden entries are included so that a
    // temporary file left by a failed save, or a second file under a converted name, shows up in
    // the comparison at the end.
    const QStringList before =
        QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    // Held by pointer, since the message comes up while the window is being made: the constructor
    // itself has to run inside answering(), and the window must stay alive after that call.
    std::unique_ptr<WindowFixture> f;
    QString warning;
    // Used for both messages, the one about reading and the one about saving; warning holds the
    // text of the latest.
    const auto keepText = [&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        warning = box->text();
        box->accept();
    };
    QStringList seen = answering(
        {keepText}, [&] { f = std::make_unique<WindowFixture>(QStringList{u"TopMost=False"_s}, path); });
    QCOMPARE(seen.size(), 1);
    // The message must say what happened, to which file and why. The reason comes from the table,
    // so the two kinds of failure cannot share one vague text.
    QVERIFY2(warning.contains(u"読み込めませんでした"_s) && warning.contains(path) &&
                 warning.contains(reason),
             qPrintable(warning));
    QCOMPARE(f->window().listing().title, QString());

    QVERIFY(f->showActive());
    // An edit is needed, because a close with nothing unsaved would not try to save and the second
    // half of the test would prove nothing.
    QTest::keyClicks(f->find<QLineEdit>(u"Text3"_s), u"typed"_s); // something to save
    seen = answering({test::clickButton(QMessageBox::Yes), keepText}, [&] { QVERIFY(!f->window().close()); });
    QCOMPARE(seen.size(), 2);
    QVERIFY2(warning.contains(u"保存できませんでした"_s) && warning.contains(reason), qPrintable(warning));
    // No file may have been added or renamed by the failed save. For the huge file the length is
    // compared as well, since the list of names would not show that it had been cut short.
    QCOMPARE(QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    if (kind == u"huge")
        QCOMPARE(QFileInfo(path).size(), qint64(64) << 30);
}

void TestMainWindow::yesWithoutFileAsksForOne_data() {
    QTest::addColumn<bool>("choose");
    QTest::newRow("a file chosen is saved") << true;
    QTest::newRow("cancel keeps the window open") << false;
}

void TestMainWindow::yesWithoutFileAsksForOne() {
    QFETCH(bool, choose);
    WindowFixture f;
    QVERIFY(f.showActive());
    f.find<QLineEdit>(u"Text3"_s)->setText(u"new listing"_s);
    // Placed in the fixture's own folder, where the settings file is too; the name does not exist
    // until the dialog returns it.
    const QString path = f.folder().file(u"first.qlx"_s);

    // The question comes first and the file dialog second. Cancelling the file dialog takes back
    // the whole close and does not count as a No, so close() returns what choose says.
    const QStringList seen =
        answering({test::clickButton(QMessageBox::Yes), choose ? test::chooseFile(path) : test::cancel()},
                  [&] { QCOMPARE(f.window().close(), choose); });
    QCOMPARE(seen, (QStringList{u"QMessageBox"_s, u"QFileDialog"_s}));
    QCOMPARE(QFile::exists(path), choose);
    QCOMPARE(f.window().isVisible(), !choose);
    // Holds for both rows: the text is still in the window whether the save went through or was
    // given up.
    QCOMPARE(f.window().listing().title, u"new listing"_s);
    if (choose) {
        QCOMPARE(readKey(path, u"Text3"_s), u"new listing"_s);
        QCOMPARE(readKey(f.settingsPath(), u"QLXFILEPATH"_s), path);
    }
}

// ---- Open and Save As

// Cancel in either dialog changes nothing: not the listing shown, not the current file, not the
// settings file, no file on disk; Open with unsaved edits asks first, and No there changes
// nothing either.
void TestMainWindow::cancelChangesNothing_data() {
    QTest::addColumn<int>("index");     // 0 Open, 1 Save As
    QTest::addColumn<QString>("state"); // "no file", "a file" or "unsaved edits" (of a file)
    QTest::addColumn<int>("question");  // the answer to Open's question, -1 for none asked
    // Builds three states for each of the two commands. Save As loses nothing and so has no
    // question, while Open with unsaved edits asks first; there No leads on to the file dialog,
    // which is then cancelled.
    for (int index : {0, 1}) {
        const char* command = index == 0 ? "open" : "save as";
        QTest::addRow("%s, no file", command) << index << u"no file"_s << -1;
        QTest::addRow("%s, a file", command) << index << u"a file"_s << -1;
        QTest::addRow("%s, unsaved edits", command)
            << index << u"unsaved edits"_s << (index == 0 ? int(QMessageBox::No) : -1);
    }
    QTest::newRow("open, unsaved edits, question cancelled")
        << 0 << u"unsaved edits"_s << int(QMessageBox::Cancel);
}

void TestMainWindow::cancelChangesNothing() {
    QFETCH(int, index);
    QFETCH(QString, state);
    QFETCH(int, question);
    test::TempFolder files;
    const QString current = files.write(u"current.qlx"_s, WindowFixture::iniBytes({u"Text3=on disk"_s}));
    // The stored path is the folder of the test's files, so the dialogs open there and not in the
    // home folder of whoever runs the tests.
    WindowFixture f(QStringList{u"TopMost=False"_s, u"QLXFILEPATH="_s + files.path()},
                    state == u"no file" ? QString() : current);
    QVERIFY(f.showActive());
    if (state == u"unsaved edits") {
        QTest::keyClicks(f.find<QLineEdit>(u"Text3"_s), u" edited"_s);
        // An edit on a second page, so that a reset of the pages out of view would be noticed when
        // the listings are compared.
        QTest::keyClicks(f.find<QLineEdit>(u"Text5_0"_s), u"900"_s); // on another page
    }
    // Copies of all that must stay the same, taken after the edits and before the command. The
    // files are held as bytes, so even a rewrite with equal contents but another layout would be
    // found.
    const Listing before = f.window().listing();
    const QString pathBefore = f.window().currentFilePath();
    const QByteArray settingsBefore = f.settingsBytes();
    const QByteArray fileBefore = files.read(u"current.qlx"_s);
    const bool unsavedBefore = f.window().isUnsaved();
    QCOMPARE(unsavedBefore, state == u"unsaved edits");

    QList<test::Answer> answers;
    QStringList expected;
    if (question >= 0) {
        answers << test::clickButton(question);
        expected << u"QMessageBox"_s;
    }
    // Cancelling the question ends the command, and the file dialog must not follow. The rows
    // without a question hold -1, which is not Cancel, so they get the file dialog too.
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
    // Looks for files that should not have been made, hidden ones included; then the same for the
    // folder of the settings.
    QCOMPARE(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"current.qlx"_s});
    QCOMPARE(QDir(f.folder().path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"lotwright.ini"_s});
    QCOMPARE(f.window().isUnsaved(), unsavedBefore);
}

// A name chosen in the dialog becomes the current file and is loaded or saved; Save As gives a
// name without extension ".qlx".
void TestMainWindow::openAndSaveAs_data() {
    QTest::addColumn<int>("index");      // 0 Open, 1 Save As
    QTest::addColumn<QString>("choose"); // the name typed into the dialog
    QTest::addColumn<QString>("expectedPath");
    QTest::addColumn<QString>("expectedTitle"); // on the window afterwards, and in the file

    // The titles tell the files apart: whichever file was loaded is recognised by its text. For
    // Save As the edited title must be in the new file.
    QTest::newRow("open a file") << 0 << u"other.qlx"_s << u"other.qlx"_s << u"other"_s;
    QTest::newRow("open a file with another extension")
        << 0 << u"other.txt"_s << u"other.txt"_s << u"text file"_s;
    QTest::newRow("save as a new file") << 1 << u"copy.qlx"_s << u"copy.qlx"_s << u"edited"_s;
    // The suffix is added because the name has none; the next row shows that a name with another
    // extension is left alone.
    QTest::newRow("save as without extension adds .qlx") << 1 << u"plain"_s << u"plain.qlx"_s << u"edited"_s;
    QTest::newRow("save as with another extension keeps it")
        << 1 << u"plain.txt"_s << u"plain.txt"_s << u"edited"_s;
}

void TestMainWindow::openAndSaveAs() {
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
    QList<test::Answer> answers{test::chooseFile(files.file(choose))};
    QStringList expected{u"QFileDialog"_s};
    // The edit is unsaved, so Open asks before its dialog. Question and answer go to the front of
    // both lists to keep them in the order in which the dialogs appear.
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
    // The file is read again from disk instead of trusting the window. For Open it proves that the
    // chosen file was not overwritten by the edit.
    QCOMPARE(readKey(files.file(expectedPath), u"Text3"_s), expectedTitle);
    QVERIFY(!f.window().isUnsaved());
    // For "plain" the file must exist under the completed name alone, with no second one left
    // under the name as typed. Where nothing was added, the two names are equal and the check
    // passes by its second half.
    if (index == 1)
        QVERIFY(!QFile::exists(files.file(choose)) || choose == expectedPath);
}

// ファイル → 最近使ったファイル: the last eight listings, newest first; one chosen opens as Open
// does; one that is gone leaves the list with a message; Open starts in the last one's folder.
void TestMainWindow::recentFiles() {
    test::TempFolder files;
    QVERIFY(QDir(files.path()).mkpath(u"sub"_s));
    for (int n = 0; n < 10; ++n)
        files.write(u"sub/%1.qlx"_s.arg(n), WindowFixture::iniBytes({u"Text3=listing %1"_s.arg(n)}));
    WindowFixture f(QStringList{u"TopMost=False"_s}, files.file(u"sub/0.qlx"_s));
    QVERIFY(f.showActive());
    auto* menu = f.find<RecentFilesMenu>(u"mnuF_Recent"_s);
    QVERIFY(menu);
    // Rebuilds the menu, as opening it would, and gives the stored paths instead of the visible
    // labels. A line without data gives its text, so a placeholder or an extra line would show up
    // in the comparison.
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
    // Listing 0 is already in the list from the start. After 1 to 9 have been added, eight places
    // hold 9 down to 2, and 0 and 1 have dropped out.
    for (int n = 1; n < 10; ++n)
        QVERIFY(recent.add(files.file(u"sub/%1.qlx"_s.arg(n))));
    // Adding 5 again moves it to the front instead of listing it twice, which gives 5, 9, 8, 7, 6,
    // 4, 3, 2.
    QVERIFY(recent.add(files.file(u"sub/5.qlx"_s)));
    QStringList expected;
    for (int n : {5, 9, 8, 7, 6, 4, 3, 2})
        expected << files.file(u"sub/%1.qlx"_s.arg(n));
    QCOMPARE(shown(), expected);
    // The settings number the entries from 1, newest first, so RecentFile1 holds 5.qlx and
    // RecentFile8 holds 2.qlx.
    QCOMPARE(readKey(f.settingsPath(), u"RecentFile1"_s), expected[0]);
    QCOMPARE(readKey(f.settingsPath(), u"RecentFile8"_s), expected[7]);

    // Chosen: loaded as by Open, and first in the list; the next Open starts in its folder.
    menu->refresh();
    // The third line is 8.qlx. Its label begins with a number that serves as its access key,
    // followed by the file name, while the full path is kept as the action's data.
    QAction* third = menu->actions().at(2);
    QVERIFY(third->text().startsWith(u"&3 8.qlx"_s));
    // Nothing is unsaved, so the listing opens without a question, and an empty list of answers is
    // enough.
    QStringList seen = answering({}, [&] { third->trigger(); });
    QCOMPARE(seen, QStringList());
    QCOMPARE(f.window().currentFilePath(), files.file(u"sub/8.qlx"_s));
    QCOMPARE(f.window().listing().title, u"listing 8"_s);
    QCOMPARE(shown().first(), files.file(u"sub/8.qlx"_s));
    QCOMPARE(readKey(f.settingsPath(), u"QLXFILEPATH"_s), files.file(u"sub/8.qlx"_s));
    QString folder;
    // The folder is read while the dialog is open, and the dialog is then rejected, so the listing
    // on view stays 8.qlx for the checks that follow.
    seen = answering({[&](QWidget* dialog) {
                         folder = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
                         qobject_cast<QDialog*>(dialog)->reject();
                     }},
                     [&] { f.find<QAction>(u"mnuF_Open_0"_s)->trigger(); });
    QCOMPARE(seen, QStringList{u"QFileDialog"_s});
    QCOMPARE(folder, files.file(u"sub"_s));

    // A listing that is gone: a message naming it, off the list, the listing shown stays.
    QVERIFY(QFile::remove(files.file(u"sub/9.qlx"_s)));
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
    // One entry fewer than the eight before; the place is not filled from older listings, because
    // those had already been dropped.
    QCOMPARE(shown().size(), 7);
    // A failed choice must leave the current file alone, or the next save would go to the path of
    // a listing that no longer exists.
    QCOMPARE(f.window().currentFilePath(), files.file(u"sub/8.qlx"_s));
}

// Save As onto an existing file, the name typed without its ".qlx": the dialog asks first, and No
// keeps the file as it was.
void TestMainWindow::saveAsAsksBeforeReplacing_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes replaces") << int(QMessageBox::Yes);
    QTest::newRow("No keeps the file") << int(QMessageBox::No);
}

void TestMainWindow::saveAsAsksBeforeReplacing() {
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
                                            // The name goes into the dialog's own box without
                                            // ".qlx". The question about replacing can then come
                                            // only if the suffix is added before the dialog looks
                                            // whether the file exists.
                                            chooser->findChild<QLineEdit*>(u"fileNameEdit"_s)
                                                ->setText(QFileInfo(existing).path() + u"/camera"_s);
                                            // QFileDialog declares accept() protected, so it is
                                            // called through QDialog; being virtual, the file
                                            // dialog's own version still runs. It returns after
                                            // the question has been answered by the second entry
                                            // of the list.
                                            static_cast<QDialog*>(chooser)->accept(); // asks meanwhile
                                            // After No the dialog stays open for another name. It
                                            // has to be rejected then, or the command would go on
                                            // waiting and the test would not end.
                                            stayedOpen = chooser->isVisible();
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
        // With No the file keeps its bytes, the window gets no current file, and the new title is
        // still unsaved.
        QCOMPARE(files.read(u"camera.qlx"_s), original);
        QCOMPARE(f.window().currentFilePath(), QString());
        QVERIFY(f.window().isUnsaved());
    }
}

// Save (Ctrl+S): the current file without a dialog; without one, the Save dialog.
void TestMainWindow::saveCommand_data() {
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("choose"); // without a file: a name chosen, or Cancel
    QTest::newRow("a current file") << true << false;
    QTest::newRow("no file, a name chosen") << false << true;
    QTest::newRow("no file, cancelled") << false << false;
}

void TestMainWindow::saveCommand() {
    QFETCH(bool, withFile);
    QFETCH(bool, choose);
    test::TempFolder files;
    const QString current = files.write(u"current.qlx"_s, WindowFixture::iniBytes({u"Text3=on disk"_s}));
    const QString chosen = files.file(u"new.qlx"_s);
    WindowFixture f(QStringList{u"TopMost=False"_s}, withFile ? current : QString());
    QVERIFY(f.showActive());
    auto* title = f.find<QLineEdit>(u"Text3"_s);
    title->setFocus();
    QTest::keyClicks(title, u"typed"_s);
    // Taken before the save for the row with a current file, in which the settings must not be
    // rewritten.
    const QByteArray settingsBefore = f.settingsBytes();

    QList<test::Answer> answers;
    // With a current file the list stays empty, so any dialog at all would be noticed. The name is
    // given without suffix, and the file expected is "new.qlx".
    if (!withFile)
        answers << (choose ? test::chooseFile(files.file(u"new"_s)) : test::cancel());
    // The real key is pressed in the title box, so the shortcut has to reach the window's action
    // while a text box has the focus.
    const QStringList seen =
        answering(answers, [&] { QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier); });
    QCOMPARE(seen, withFile ? QStringList{} : QStringList{u"QFileDialog"_s});
    const QString expected = withFile ? current : (choose ? chosen : QString());
    QCOMPARE(f.window().currentFilePath(), expected);
    // Only the cancelled dialog leaves the edit unsaved; the two other rows end in a save.
    QCOMPARE(f.window().isUnsaved(), !withFile && !choose);
    // Typing goes on at the end of a loaded title, "on disk" followed by "typed"; without a file
    // the title was empty.
    const QString typed = withFile ? u"on disktyped"_s : u"typed"_s;
    if (!expected.isEmpty())
        QCOMPARE(readKey(expected, u"Text3"_s), typed);
    if (withFile)
        QCOMPARE(f.settingsBytes(), settingsBefore); // the file in use did not change
    else
        QCOMPARE(readKey(f.settingsPath(), u"QLXFILEPATH"_s), choose ? chosen : u"<absent>"_s);
    QCOMPARE(QFile::exists(chosen), choose);
}

// The unsaved state follows the listing itself: typing, undoing back to the saved text, a colour,
// a load, a save and a failed save.
void TestMainWindow::unsavedState() {
    test::TempFolder files;
    // Values the boxes do not show as written (a line break in a one-line box, a greyed box, a
    // choice beyond its list, a CR alone in a body) still count as what was loaded.
    const QString path = files.write(
        u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=saved"_s, u"Check3_3=2"_s, u"Combo1_2=99"_s,
                                                u"Text2_1=a\rb"_s, u"Option2_0=7"_s, u"Text4_1=city"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s}, path);
    QVERIFY(f.showActive());
    // Returns the mark shown on the window after pending events have run. isUnsaved() is asked
    // separately in places, since the mark follows later and both have to agree.
    const auto settled = [&] {
        QCoreApplication::processEvents(); // the comparison runs once the changes are handled
        return f.window().isWindowModified();
    };
    // This is the check for the odd values in the file: if the listing were compared with what the
    // boxes can show, a choice of 99 or a lone CR would make a freshly loaded file count as
    // edited.
    QVERIFY(!settled());
    QVERIFY(!f.window().isUnsaved());

    auto* title = f.find<QLineEdit>(u"Text3"_s);
    title->setFocus();
    title->end(false);
    // The two keys join into one undo step, so a single Ctrl+Z gives the saved text again. The
    // mark must go with it, though the box has been edited in between.
    QTest::keyClicks(title, u"!!"_s);
    QVERIFY(settled());
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(title->text(), u"saved"_s);
    QVERIFY(!settled());

    // A box of another page, and a colour, which no box holds as its value.
    auto* city = f.find<QLineEdit>(u"Text4_1"_s);
    city->setText(u"town"_s);
    QVERIFY(settled());
    // Set back by hand and not by undo: equal contents are enough to clear the mark, whatever way
    // led there.
    city->setText(u"city"_s);
    QVERIFY(!settled());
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
    QVERIFY(QFile::remove(path));
    // With a folder standing under the file's name, the save fails on any account, even one that
    // may write everywhere; taking away the write permission would not ensure that.
    QVERIFY(QDir(files.path()).mkdir(u"item.qlx"_s)); // a folder in the file's place: the save fails
    const QStringList seen =
        answering({test::clickButton(QMessageBox::Ok)}, [&] { f.find<QAction>(u"mnuF_Save"_s)->trigger(); });
    QCOMPARE(seen, QStringList{u"QMessageBox"_s});
    // The failed save must not clear the mark, or the next close would let the title go without a
    // question.
    QVERIFY(settled());
    QVERIFY(f.window().isUnsaved());

    // A load clears it.
    const QString other = files.write(u"other.qlx"_s, WindowFixture::iniBytes({u"Text3=other"_s}));
    // The question about the unsaved edit is answered with No, and then another file is chosen.
    // The new file's contents become the state that later changes are compared with.
    answering({test::clickButton(QMessageBox::No), test::chooseFile(other)},
              [&] { f.find<QAction>(u"mnuF_Open_0"_s)->trigger(); });
    QCOMPARE(title->text(), u"other"_s);
    QVERIFY(!settled());
    QVERIFY(!f.window().isUnsaved());
}

// The caption names the file, marks unsaved changes and keeps the program's caption.
void TestMainWindow::caption() {
    test::TempFolder files;
    const QString path = files.write(u"camera.qlx"_s, WindowFixture::iniBytes({u"Text3=x"_s}));
    const QString program = u"LotwrightVer"_s + QString::number(LOTWRIGHT_VERSION_MAJOR) + u'.' +
                            QString::number(LOTWRIGHT_VERSION_MINOR) + u'.' +
                            QString::number(LOTWRIGHT_VERSION_PATCH);
    // Read from the native window after events have run, because Qt fills in the place of the
    // unsaved mark on the way there and the widget's own title still holds the placeholder.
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
        // The first save of an untitled listing asks for a name; "saved" gets its suffix, and the
        // caption shows the completed name without the mark.
        answering({test::chooseFile(files.file(u"saved"_s))},
                  [&] { f.find<QAction>(u"mnuF_Save"_s)->trigger(); });
        QCOMPARE(shown(f), u"saved.qlx — "_s + program);
    }
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    QCOMPARE(shown(f), u"camera.qlx — "_s + program);
    // The full path belongs in this property, while the caption shows the file name alone.
    QCOMPARE(f.window().windowFilePath(), path);
    QTest::keyClicks(f.find<QLineEdit>(u"Text3"_s), u"y"_s);
    QCOMPARE(shown(f), u"camera.qlx* — "_s + program);
}

// Loading the empty listing over edited boxes (as an Open cancelled without a current file does):
// boxes that look as before but carry an undo history or a colour are reset as well.
void TestMainWindow::loadingEmptyResetsEdits_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("edit"); // "typed", "typed and deleted", "cursor moved" or "coloured"
    // Five boxes of different kinds with four ways of changing them; the three conditions below
    // leave out the combinations that cannot occur or have nothing to show.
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

void TestMainWindow::loadingEmptyResetsEdits() {
    QFETCH(QString, box);
    QFETCH(QString, edit);
    WindowFixture f(QStringList{u"TopMost=False"_s,
                                box.startsWith(u"Combo") ? u"Option1_1=True"_s : u"Option1_0=True"_s});
    // Held as a plain widget, and then seen as a drop-down, a line edit or a body, whichever fits.
    // A drop-down is examined through the line edit inside it, so the three lambdas need to tell
    // only two kinds apart.
    QWidget* widget = f.box(box);
    QVERIFY(widget);
    auto* combo = qobject_cast<QComboBox*>(widget);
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
    // Taken from the window as it comes up, together with text and colour. The later comparison
    // asks for this state, not for fixed values, so the test does not depend on where a new box
    // puts its cursor.
    const int initialCursor = cursor();
    const QColor base = baseColour(widget);
    if (edit == u"coloured") {
        Listing coloured = f.window().listing();
        // Stored colours have red in the lowest byte, so 0x0000FF is red and not blue; the
        // comparison with Qt::red a few lines on confirms it.
        coloured.titleBackColor = 0x0000FF;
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
            // Moves to whichever end the cursor is not at. The text does not change, so this is
            // the case in which a load that skips boxes with equal text would leave the cursor
            // behind.
            QTest::keyClick(widget, initialCursor == 0 ? Qt::Key_End : Qt::Key_Home);
            QVERIFY(cursor() != initialCursor);
        } else {
            QTest::keyClicks(widget, u"abc"_s);
            if (edit == u"typed and deleted") {
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(widget, Qt::Key_Backspace);
            }
            // True for "typed and deleted", where three backspaces have taken the three letters
            // away again, and false for "typed". In both cases an undo history remains, which the
            // next line asks for.
            QCOMPARE(text() == initialText, edit != u"typed");
            QVERIFY(undoable());
        }
    }

    // The listing loaded equals the one the window started with. A shortcut of the kind "nothing
    // changed, nothing to do" would be wrong here, as undo history, cursor and colours have to go
    // back too.
    f.window().setListing(Listing());

    QCOMPARE(text(), initialText);
    QCOMPARE(cursor(), initialCursor);
    // Without this, Ctrl+Z after a load would bring text of the earlier listing into the new one.
    QVERIFY(!undoable());
    QCOMPARE(baseColour(widget), base);
    QCOMPARE(f.window().listing(), Listing());
}

void TestMainWindow::fileDialogSetUp() {
    test::TempFolder files;
    const QString existing = files.write(u"sub/item.qlx"_s, WindowFixture::iniBytes({u"Text3=x"_s}));
    WindowFixture f;
    QVERIFY(f.showActive());

    // First use without a stored path: the home folder, Open rules.
    answering({[&](QWidget* dialog) {
                  auto* d = qobject_cast<QFileDialog*>(dialog);
                  QVERIFY(d);
                  // Both sides are reduced to canonical paths, so a home or temporary folder
                  // reached through a symbolic link still compares equal.
                  QCOMPARE(QDir(d->directory()).canonicalPath(), QDir::home().canonicalPath());
                  QCOMPARE(d->nameFilters(), QStringList{u"qlx ファイル (*.qlx)"_s});
                  QCOMPARE(d->acceptMode(), QFileDialog::AcceptOpen);
                  QCOMPARE(d->fileMode(), QFileDialog::ExistingFile);
                  // Qt's own dialog is required: the tests reach into it for its name box, which a
                  // dialog of the platform would not offer as a child.
                  QVERIFY(d->testOption(QFileDialog::DontUseNativeDialog));
                  // chooseFile() gives back a function that answers a dialog; it is called here
                  // directly, once the dialog has been examined.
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
                       // The suffix is set on the dialog itself, so that its question about
                       // replacing looks at the completed name. The next check makes sure that the
                       // question has not been switched off.
                       QCOMPARE(d->defaultSuffix(), u"qlx"_s);
                       QVERIFY(!d->testOption(QFileDialog::DontConfirmOverwrite));
                       test::chooseFile(existing)(d);
                   },
                   test::clickButton(QMessageBox::Yes)},
                  [&] {
                      // The title is changed before the command, so that the file on disk
                      // afterwards shows whether Yes really replaced it.
                      f.find<QLineEdit>(u"Text3"_s)->setText(u"replaced"_s);
                      f.find<QAction>(u"mnuF_Open_1"_s)->trigger();
                  });
    QCOMPARE(seen, (QStringList{u"QFileDialog"_s, u"QMessageBox"_s}));
    QCOMPARE(readKey(existing, u"Text3"_s), u"replaced"_s);

    // An empty stored path starts at the home folder again.
    f.settings().write(u"QLXFILEPATH", QString());
    // The stored path exists but is empty, which must be treated like a missing one. Taken as it
    // stands, an empty path would mean the folder the program happens to run in.
    answering({[&](QWidget* dialog) {
                  auto* d = qobject_cast<QFileDialog*>(dialog);
                  QVERIFY(d);
                  QCOMPARE(QDir(d->directory()).canonicalPath(), QDir::home().canonicalPath());
                  d->reject();
              }},
              [&] { f.find<QAction>(u"mnuF_Open_0"_s)->trigger(); });
}

// ---- markup

void TestMainWindow::markup_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text"); // as the box shows it ("\n" between body lines)
    QTest::addColumn<int>("selStart"); // in the box's own units
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("answer");   // "colour:#RRGGBB", "text:...", "cancel", or empty: no dialog
    QTest::addColumn<QString>("expected"); // as the listing holds it (CR LF in bodies)

    // Selection 1, 1 in "ABC" is the B, so the tags go round it alone.
    QTest::newRow("bold in the title") << 50 << u"ABC"_s << 1 << 1 << 0 << QString() << u"A<b>B</b>C"_s;
    QTest::newRow("centre a whole caption")
        << 3 << u"ABC"_s << 0 << 3 << 3 << QString() << u"<center>ABC</center>"_s;
    // Field 15 is the body of row 0. The selection of 11 units counts the line break once, but the
    // listing holds it as CR LF, so the tag must go behind the twelfth character there and not cut
    // the text one short.
    QTest::newRow("italic across body lines")
        << 15 << u"line1\nline2"_s << 0 << 11 << 1 << QString() << u"<i>line1\r\nline2</i>"_s;
    // Field 18 is row 3. The first two lines take 5 and 3 characters with a break after each, so
    // the third starts at 10 in the box and at 12 in the stored text. The offset by one per line
    // would misplace the tags if it were not accounted for.
    QTest::newRow("bold on the third line of a Japanese body (row 3)")
        << 18 << u"一行目です\n二行目\n商品の状態"_s << 10 << 2 << 0 << QString()
        << u"一行目です\r\n二行目\r\n<b>商品</b>の状態"_s;
    QTest::newRow("underline, nothing selected") << 50 << u"ABC"_s << 0 << 0 << 2 << QString() << u"ABC"_s;
    QTest::newRow("red font colour") << 50 << u"aXb"_s << 1 << 1 << 4 << u"colour:#ff0000"_s
                                     << u"a<font color=\"#FF0000\">X</font>b"_s;
    QTest::newRow("font colour of a body in blue-green")
        << 20 << u"a\nX"_s << 2 << 1 << 4 << u"colour:#0a0b0c"_s
        << u"a\r\n<font color=\"#0A0B0C\">X</font>"_s;
    // A cancelled colour does not cancel the markup: the selected text gets the tag with an empty
    // value. The cancelled link further down behaves the same way.
    QTest::newRow("font colour cancelled")
        << 50 << u"X"_s << 0 << 1 << 4 << u"cancel"_s << u"<font color=\"\">X</font>"_s;
    // The dialog comes up although nothing is selected, and the colour chosen then changes no
    // text; the answer is listed so that the number of dialogs can be compared.
    QTest::newRow("font colour, nothing selected")
        << 2 << u"X"_s << 0 << 0 << 4 << u"colour:#ff0000"_s << u"X"_s;
    // The address goes into the attribute as typed, with its & left as it is.
    QTest::newRow("link") << 7 << u"here"_s << 0 << 4 << 5 << u"text:https://shop.example/a?b=1&c=2"_s
                          << u"<a href=\"https://shop.example/a?b=1&c=2\">here</a>"_s;
    QTest::newRow("link cancelled") << 7 << u"here"_s << 0 << 4 << 5 << u"cancel"_s
                                    << u"<a href=\"\">here</a>"_s;
    QTest::newRow("link, nothing selected, still asks")
        << 7 << u"here"_s << 2 << 0 << 5 << u"text:x"_s << u"here"_s;
    // The list stands at its fifth item, set at the start of the test, which gives size 5. The row
    // after it types a value that is in no item, and that must be used as written.
    QTest::newRow("size from the list")
        << 50 << u"X"_s << 0 << 1 << 6 << QString() << u"<font size=\"5\">X</font>"_s;
    QTest::newRow("size typed by hand")
        << 50 << u"X"_s << 0 << 1 << 6 << u"size:+2"_s << u"<font size=\"+2\">X</font>"_s;
    // The emoji takes two UTF-16 units, and both QLineEdit and the listing count in those units. A
    // selection of 2 is the one character; counting whole characters would take the x as well.
    QTest::newRow("emoji counts two units") << 50 << u"😀x"_s << 0 << 2 << 0 << QString() << u"<b>😀</b>x"_s;
}

void TestMainWindow::markup() {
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
    size->setCurrentIndex(4);
    // The typed size is not a dialog answer. It is entered into the drop-down here, and answer is
    // then emptied so that no dialog is expected further down; mid(5) cuts off "size:".
    if (answer.startsWith(u"size:"_s)) {
        size->lineEdit()->clear();
        QTest::keyClicks(size->lineEdit(), answer.mid(5));
        answer.clear();
    }

    clickInto(f, field);
    // The markup buttons work on the active field, so the test makes sure of it before it builds
    // the text and the selection.
    QCOMPARE(f.window().activeField(), field);
    QWidget* box = fieldBox(f, field);
    auto* line = qobject_cast<QLineEdit*>(box);
    auto* body = qobject_cast<QPlainTextEdit*>(box);
    if (line) {
        line->setText(text);
        line->setSelection(selStart, selLength);
    } else {
        // The selection is made through a cursor on the document: the first position is the
        // anchor, the second extends to the end of the selection. Setting the text comes first,
        // since it would reset the cursor.
        body->setPlainText(text);
        QTextCursor cursor(body->document());
        cursor.setPosition(selStart);
        cursor.setPosition(selStart + selLength, QTextCursor::KeepAnchor);
        body->setTextCursor(cursor);
    }

    QList<test::Answer> answers;
    // Stays invalid unless the row names a colour, which the last check uses to tell a chosen
    // colour from a cancelled dialog.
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
    // Compares the number of dialogs with the number of answers, so a row without an answer also
    // proves that its button opens nothing.
    QCOMPARE(seen.size(), answers.size());

    const Listing& listing = f.window().listing();
    const QString result = field == 50  ? listing.title
                           : field < 15 ? listing.rows[std::size_t(field)].label
                                        : listing.rows[std::size_t(field - 15)].body;
    // The text is taken from the listing and not from the box, so it contains the line ends as
    // they will be written to the file.
    QCOMPARE(result, expected);
    if (line) {
        QVERIFY(!line->hasSelectedText());
        // When the text has changed the cursor must be at the start. Where nothing changed the
        // position is compared with itself, so such a row sets no rule for it.
        QCOMPARE(line->cursorPosition(), text == expected ? line->cursorPosition() : 0);
    } else {
        QVERIFY(!body->textCursor().hasSelection());
        if (text != expected)
            QCOMPARE(body->textCursor().position(), 0);
    }
    QCOMPARE(f.window().activeField(), field);
    // The face of the font colour button takes on the colour chosen, and keeps its earlier one
    // when the dialog was cancelled.
    if (button == 4)
        QCOMPARE(faceColour(pressed), chosen.isValid() ? chosen : faceBefore);
}

void TestMainWindow::markupTwiceFindsNoSelection() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    clickInto(f, 1);
    auto* caption = f.find<QLineEdit>(u"Text1_1"_s);
    caption->setText(u"ABC"_s);
    // Selects the B of "ABC". The first click puts the tags round it and drops the selection, so
    // the second has nothing to work on; with the selection kept, the tags would be doubled.
    caption->setSelection(1, 1);
    auto* underline = f.find<QPushButton>(u"Command1_2"_s);
    QTest::mouseClick(underline, Qt::LeftButton);
    QTest::mouseClick(underline, Qt::LeftButton);
    QCOMPARE(caption->text(), u"A<u>B</u>C"_s);
}

void TestMainWindow::colourDialogRemembersLastColour() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    clickInto(f, 50);
    // The title's colour before anything is chosen. It must not be red, or the second dialog's
    // starting colour could not be told from the one chosen in the first.
    const QColor startingBase = baseColour(fieldBox(f, 50));
    QVERIFY(startingBase != QColor(Qt::red));
    QList<QColor> presets;
    // Returns an answer that first notes the colour the dialog opened with and then hands over to
    // the given one. The list is captured by reference, the answer by copy, because the temporary
    // passed in is gone when the dialog opens.
    const auto recordThen = [&](const test::Answer& answer) {
        return [&presets, answer](QWidget* dialog) {
            auto* colours = qobject_cast<QColorDialog*>(dialog);
            QVERIFY(colours);
            presets << colours->currentColor();
            answer(dialog);
        };
    };
    // Four dialogs in turn: font colour, red chosen; background, blue chosen; then both again,
    // cancelled. The third opens on blue, so the background dialog's choice is remembered for the
    // font colour as well.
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

void TestMainWindow::rowMoves_data() {
    // row and partner are the two positions that change places. They are written out for each
    // case, so the wrap from 0 to 14 and back is stated in the table and not computed by the same
    // rule as in the window.
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("row"); // the row that moves; -1: nothing moves
    QTest::addColumn<int>("partner");

    QTest::newRow("caption of row 5 up") << 5 << true << 5 << 4;
    QTest::newRow("caption of row 4 down") << 4 << false << 4 << 5;
    QTest::newRow("row 0 up swaps with row 14") << 0 << true << 0 << 14;
    QTest::newRow("row 14 down swaps with row 0") << 14 << false << 14 << 0;
    // Field 20 is the body of row 5, so a row can be moved from its body too; the focus is then
    // expected in the caption, not in the body it came from.
    QTest::newRow("body of row 5 moves its row") << 20 << false << 5 << 6;
    QTest::newRow("title: nothing moves") << 50 << true << -1 << -1;
}

void TestMainWindow::rowMoves() {
    QFETCH(int, field);
    QFETCH(bool, up);
    QFETCH(int, row);
    QFETCH(int, partner);

    Listing start;
    for (int i = 0; i < Listing::RowCount; ++i) {
        ItemRow& r = start.rows[std::size_t(i)];
        // The rows are labelled A to O, and each body repeats its letter, so a label and a body
        // that were separated would be noticed.
        r.label = QString(QChar(u'A' + i));
        r.body = u"本文 "_s + r.label + u"\r\n二行目"_s;
        // The states go round in threes, ticked, unticked, greyed, so that two rows that trade
        // places differ in them. Rows 0 and 14 differ too, as 14 % 3 is 2: ticked against greyed.
        r.included = i % 3 == 0 ? Ticked : (i % 3 == 1 ? Unticked : Greyed);
        // One red caption at position 4 and a different colour for each body. A move must leave
        // them where they are, which the check on Text1_4 near the end looks at on the screen.
        r.labelBackColor = i == 4 ? 0x0000FF : 0xFFFFFF;
        r.bodyBackColor = 0x010000 * i;
    }
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    f.window().setListing(start);
    QVERIFY(f.showActive());
    clickInto(f, field);

    QTest::mouseClick(f.find<QPushButton>(up ? u"Command3_0"_s : u"Command3_1"_s), Qt::LeftButton);

    Listing expected = start;
    if (row >= 0) {
        // Label, body and tick change places, the two colours do not. The expected listing is
        // built by swapping these three members one by one, since swapping whole rows would take
        // the colours along.
        std::swap(expected.rows[std::size_t(row)].label, expected.rows[std::size_t(partner)].label);
        std::swap(expected.rows[std::size_t(row)].body, expected.rows[std::size_t(partner)].body);
        std::swap(expected.rows[std::size_t(row)].included, expected.rows[std::size_t(partner)].included);
    }
    QCOMPARE(f.window().listing(), expected); // colours stay with the positions
    if (row < 0) {
        QCOMPARE(f.window().activeField(), 50);
        return;
    }
    // The active field follows the moved row, so pressing the same button again carries the same
    // row on instead of bringing it back.
    QCOMPARE(f.window().activeField(), partner);
    QCOMPARE(QApplication::focusWidget(), f.find<QLineEdit>(name(u"Text1", partner)));
    QCOMPARE(shownBodies(f), QList<int>{partner});
    QCOMPARE(baseColour(f.find<QLineEdit>(u"Text1_4"_s)), QColor(Qt::red));
    // The state is taken from the starting listing and looked for at the new position, greyed
    // included; the box must show it and not only the listing hold it.
    const CheckState moved = start.rows[std::size_t(row)].included;
    const Qt::CheckState shown = moved == Ticked     ? Qt::Checked
                                 : moved == Unticked ? Qt::Unchecked
                                                     : Qt::PartiallyChecked;
    QCOMPARE(f.find<QCheckBox>(name(u"Check1", partner))->checkState(), shown);
}

void TestMainWindow::backgroundColour_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("title") << 50 << false;
    QTest::newRow("caption of row 3") << 3 << false;
    QTest::newRow("body of row 2") << 17 << false;
    QTest::newRow("cancel changes nothing") << 17 << true;
}

void TestMainWindow::backgroundColour() {
    QFETCH(int, field);
    QFETCH(bool, cancelled);
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    clickInto(f, field);
    auto* button = f.find<QPushButton>(u"Command2"_s);
    const QColor faceBefore = faceColour(button);
    const QColor baseBefore = baseColour(fieldBox(f, field));
    const Listing before = f.window().listing();

    // White is chosen because it is also the value the comparison below can write as a plain
    // number; the cancelled row gives no colour at all.
    answering({cancelled ? test::cancel() : test::chooseColour(Qt::white)},
              [&] { QTest::mouseClick(button, Qt::LeftButton); });

    Listing expected = before;
    if (!cancelled) {
        // A reference to the one colour that may change. The rest of expected stays a copy of the
        // earlier listing, so a colour put on the wrong row or on caption instead of body fails.
        Colour& target = field == 50  ? expected.titleBackColor
                         : field < 15 ? expected.rows[std::size_t(field)].labelBackColor
                                      : expected.rows[std::size_t(field - 15)].bodyBackColor;
        // 16777215 is 0xFFFFFF, white, whichever way round the bytes are read.
        target = 16777215;
    }
    QCOMPARE(f.window().listing(), expected);
    QCOMPARE(baseColour(fieldBox(f, field)), cancelled ? baseBefore : QColor(Qt::white));
    // The button's face shows the colour last chosen with it, and a cancelled dialog leaves it
    // alone.
    QCOMPARE(faceColour(button), cancelled ? faceBefore : QColor(Qt::white));
    if (field == 50)
        QVERIFY(htmlLines(f.window().listing(), {})
                    .contains(u"<tr><td colspan=2 align=center bgcolor=#FFFFFF></td></tr>"_s));
}

// ---- controls

// Each of the 144 entries of the listing file is shown by the control its key names and read back
// from it: a listing in which every field differs from the empty listing and from its neighbours.
namespace {

// A listing with every field away from its default, on every page.
Listing listingWithEveryField() {
    Listing listing;
    listing.title = u"題"_s;
    // A colour one step from black, and for the rows below a base plus the row number. No two of
    // them are equal, so a colour read from the wrong box cannot pass for the right one.
    listing.titleBackColor = 0x000001;
    for (int i = 0; i < Listing::RowCount; ++i) {
        ItemRow& row = listing.rows[std::size_t(i)];
        row.label = u"見出し%1"_s.arg(i);
        row.body = u"本文%1\r\n二行目"_s.arg(i);
        row.labelBackColor = 0x010000 + i;
        row.bodyBackColor = 0x020000 + i;
        // Ticks change from row to row between two states that both differ from the usual unticked
        // box, so greyed is carried along as well.
        row.included = i % 2 ? Ticked : Greyed;
    }
    for (int i = 0; i < Listing::FlagCount; ++i)
        listing.flags[std::size_t(i)] = i % 2 ? Ticked : Greyed;
    // The last item of each list, whose index is the number of items less one. It lies at the edge
    // of the valid range, and an index moved by one would be lost or point past the list.
    for (int i = 0; i < Listing::ChoiceCount; ++i)
        listing.choices[std::size_t(i)] = int(choiceList(i).size()) - 1;
    // The two pairs take different buttons, 1 and 0, and both differ from having none selected.
    // The 0 matters: it must not be mistaken for "nothing chosen".
    listing.shippingPayer = 1;
    listing.shipTiming = 0;
    listing.boothBannerText = u"出品中"_s;
    listing.city = u"横浜市"_s;
    listing.paymentBannerText = u"かんたん決済"_s;
    for (int i = 0; i < Listing::AmountCount; ++i)
        listing.amounts[std::size_t(i)] = QString::number(1000 + i);
    listing.showBoothBanner = Ticked;
    listing.showPaymentBanner = Greyed;
    for (int i = 0; i < Listing::ImageCount; ++i) {
        listing.images[std::size_t(i)].url = u"https://example.jp/%1.jpg"_s.arg(i);
        // The alternation is the other way round from that of the rows and flags, so a mix-up
        // between the two kinds of box would change the result.
        listing.images[std::size_t(i)].included = i % 2 ? Greyed : Ticked;
    }
    return listing;
}

} // namespace

// The caption of the row whose body is shown is marked, and only that one.
void TestMainWindow::shownRowIsMarked() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    // Collects the bold captions and at the same time compares each with its spoken description. A
    // caption that is bold without one, or has one without being bold, adds -1, which none of the
    // expected lists contains.
    const auto marked = [&] {
        QList<int> rows;
        for (int n = 0; n < Listing::RowCount; ++n) {
            auto* caption = f.find<QLineEdit>(name(u"Text1", n));
            if (caption->font().bold())
                rows << n;
            // Said to screen readers too.
            if (caption->font().bold() == caption->accessibleDescription().isEmpty())
                rows << -1;
        }
        return rows;
    };
    // Row 0's body is in the box at this point, but no caption has had the focus yet, so no row is
    // marked.
    QCOMPARE(marked(), QList<int>{}); // no body chosen yet
    clickInto(f, 7);
    QCOMPARE(marked(), QList<int>{7});
    clickInto(f, 22); // the body of row 7: still row 7
    QCOMPARE(marked(), QList<int>{7});
    clickInto(f, 50); // the title: the body shown stays, and so does its mark
    QCOMPARE(marked(), QList<int>{7});
    clickInto(f, 3);
    QCOMPARE(marked(), QList<int>{3});
    // Row 3 moves to position 4, and the mark moves with it. The caption at 3 must be plain again
    // and still have the window's font size, as changing a font to bold and back can lose the size
    // set for it.
    QTest::mouseClick(f.find<QPushButton>(u"Command3_1"_s), Qt::LeftButton); // row down
    QCOMPARE(shownBodies(f), QList<int>{4});
    QCOMPARE(marked(), QList<int>{4});
    QVERIFY(!f.find<QLineEdit>(u"Text1_3"_s)->font().bold());
    QCOMPARE(f.find<QLineEdit>(u"Text1_3"_s)->font().pixelSize(), MainWindow::windowFont().pixelSize());
}

// Every coloured box and the status line's warning read in a light and in a dark theme: the text
// of a box the seller coloured contrasts with the colour, a box of the theme's colour keeps the
// theme's text, and the warning colour reaches 4.5:1 on the status line.
void TestMainWindow::readableInADarkTheme_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light theme") << false;
    QTest::newRow("dark theme") << true;
}

void TestMainWindow::readableInADarkTheme() {
    QFETCH(bool, dark);
    const QPalette before = QApplication::palette();
    QPalette theme = before;
    if (dark) {
        // Both groups are set, because the same box is drawn with either, depending on whether its
        // window is active.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            theme.setColor(group, QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
            theme.setColor(group, QPalette::WindowText, QColor(0xE0, 0xE0, 0xE0));
            theme.setColor(group, QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
            theme.setColor(group, QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        }
    }
    QApplication::setPalette(theme);
    // Puts the application's palette back even when a check fails and the test returns early;
    // otherwise the tests after this one would run in the dark theme.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });

    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    Listing listing;
    listing.title = u"♡"_s; // a character outside the code page: a warning in the status line
    listing.titleBackColor = 0xFFFFFF;
    // With blue in the high byte, 0x800000 is a dark blue that needs light text, and 0x00FFFF is
    // yellow, which needs dark text. The two colours call for opposite answers, so no fixed text
    // colour could satisfy both.
    listing.rows[0].labelBackColor = 0x800000; // navy
    listing.rows[1].labelBackColor = 0x00FFFF; // yellow
    f.window().setListing(listing);
    // The title is white, two captions are coloured, and Text1_2 is left in the theme's colour.
    for (const QString& box : {u"Text3"_s, u"Text1_0"_s, u"Text1_1"_s, u"Text1_2"_s}) {
        const QPalette colours = f.find<QWidget>(box)->palette();
        const double ratio = Contrast::ratio(colours.color(QPalette::Active, QPalette::Base),
                                             colours.color(QPalette::Active, QPalette::Text));
        QVERIFY2(ratio >= Contrast::ForText, qPrintable(box + u' ' + QString::number(ratio)));
    }
    QCOMPARE(f.find<QWidget>(u"Text1_2"_s)->palette().color(QPalette::Text), theme.color(QPalette::Text));

    QLabel* warning = nullptr;
    // The warning is found by the character it names and not by an object name, so the check also
    // proves that the message tells the seller which character is meant.
    for (QLabel* part : f.window().statusBar()->findChildren<QLabel*>()) {
        if (part->text().contains(u"♡"_s))
            warning = part;
    }
    QVERIFY(warning);
    const QColor text = warning->palette().color(QPalette::WindowText);
    QVERIFY(text != f.window().statusBar()->palette().color(QPalette::WindowText)); // still a warning
    // The contrast alone could be met by plain text colour. Comparing it with the ordinary text
    // and asking for red as the strongest part keeps the message recognisable as a warning.
    QVERIFY(text.red() > text.green() && text.red() > text.blue());                 // and red
    const double ratio = Contrast::ratio(text, f.window().statusBar()->palette().color(QPalette::Window));
    QVERIFY2(ratio >= Contrast::ForText, qPrintable(QString::number(ratio)));
}

// A caption, body or image address holding only its starting "　" selects it when it takes the
// focus, so that the first key replaces it; one holding anything else is typed into as usual.
void TestMainWindow::startingTextIsSelected_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QString>("start"); // empty: the box's starting text
    for (bool byMouse : {true, false}) {
        const char* how = byMouse ? "click" : "tab";
        QTest::addRow("caption, %s", how) << u"Text1_4"_s << 0 << byMouse << QString();
        QTest::addRow("body, %s", how) << u"Text2_4"_s << 0 << byMouse << QString();
        QTest::addRow("image address, %s", how) << u"Text6_2"_s << 3 << byMouse << QString();
    }
    QTest::newRow("caption with a text of its own") << u"Text1_4"_s << 0 << true << u"ab"_s;
    QTest::newRow("body with a text of its own") << u"Text2_4"_s << 0 << true << u"ab"_s;
    // Two of the starting characters are not the starting text. The rule goes by the exact
    // contents, not by whether the box holds nothing but blanks.
    QTest::newRow("body with two starting spaces") << u"Text2_4"_s << 0 << true << u"　　"_s;
}

void TestMainWindow::startingTextIsSelected() {
    QFETCH(QString, box);
    QFETCH(int, page);
    QFETCH(bool, byMouse);
    QFETCH(QString, start);
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_"_s + QString::number(page) + u"=True"_s});
    QVERIFY(f.showActive());
    auto* widget = f.box(box);
    auto* line = qobject_cast<QLineEdit*>(widget);
    auto* body = qobject_cast<QPlainTextEdit*>(widget);
    // Reads the box whichever kind it is; exactly one of line and body is set, as every box in the
    // table is a line edit or a body.
    const auto text = [&] {
        return line ? line->text() : body->toPlainText();
    };
    QCOMPARE(text(), u"　"_s);
    if (!start.isEmpty()) {
        if (line)
            line->setText(start);
        else
            body->setPlainText(start);
    }
    if (body) {
        // The body box shows the row whose caption last had the focus, so caption 4 is clicked
        // first. Then the body is reached by the mouse or with Tab, the two ways that must both
        // select the starting text.
        clickInto(f, 4); // the caption shows its body
        if (byMouse) {
            QTest::mouseClick(body->viewport(), Qt::LeftButton);
        } else {
            QTest::keyClick(f.find<QLineEdit>(u"Text1_4"_s), Qt::Key_Tab);
        }
    } else if (byMouse) {
        QTest::mouseClick(line, Qt::LeftButton);
    } else {
        line->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(widget->hasFocus());
    // Lets pending events run before the key is sent, so that a selection made after the focus
    // event is in place. A mouse click sets the cursor itself, which is why clicking is tried
    // separately from tabbing.
    QCoreApplication::processEvents();
    QTest::keyClicks(widget, u"x"_s);
    if (start.isEmpty()) {
        QCOMPARE(text(), u"x"_s);
    } else {
        // With "ab" the result has three characters. Where the x went depends on the place of the
        // click, so the length and its presence are checked and not the exact text.
        QCOMPARE(text().size(), start.size() + 1);
        QVERIFY(text().contains(u'x'));
    }
}

void TestMainWindow::everyEntryHasItsControl() {
    const Listing listing = listingWithEveryField();
    WindowFixture f;
    f.window().setListing(listing);
    // Goes through the table of entries instead of naming the controls, so a new entry is tested
    // as soon as it is in the table, and one without a control fails.
    for (const ListingEntry& e : listingEntries()) {
        const QString key = e.key;
        switch (e.kind) {
        case ListingEntry::Kind::Text:
            QCOMPARE(f.find<QLineEdit>(key)->text(), e.text(listing));
            break;
        case ListingEntry::Kind::Body:
            // "Text2_" has six characters, so mid(6) leaves the row number: "Text2_14" gives 14.
            // The body is looked up as a document because the box shows one row at a time, and its
            // line breaks are "\n" where the listing has CR LF.
            QCOMPARE(f.bodyDocument(key.mid(6).toInt())->toPlainText(),
                     QString(e.text(listing)).replace(u"\r\n"_s, u"\n"_s));
            break;
        case ListingEntry::Kind::BackColor: {
            // The key of a colour entry is the key of its box with "BackColor" added; taking the
            // word away leads to the box to look at.
            QWidget* box = f.box(QString(key).remove(u"BackColor"_s));
            QVERIFY2(box, qPrintable(key));
            // The stored number is turned into a colour by the same helper and with the box's own
            // palette, since a stored value can also be a reference to a system colour.
            QCOMPARE(baseColour(box), WidgetValues::displayColour(e.number(listing), box->palette()));
            break;
        }
        case ListingEntry::Kind::Check:
            QCOMPARE(WidgetValues::check(f.find<QCheckBox>(key)), e.number(listing));
            break;
        case ListingEntry::Kind::Choice:
            QCOMPARE(f.find<QComboBox>(key)->currentIndex(), e.number(listing));
            break;
        case ListingEntry::Kind::Option:
            // An option pair has one number in the listing and two buttons. A button is expected
            // to be selected when that number is its own index, so each pair is tested for the
            // selected and for the unselected button.
            QCOMPARE(f.find<QRadioButton>(key)->isChecked(), e.number(listing) == e.index);
            break;
        }
    }
    // The way back: after the controls have been compared one by one, the window's listing must
    // equal the one that was put in.
    QCOMPARE(f.window().listing(), listing);
}

// The boxes hold their colours as the listing file stores them: a binding made afresh over the
// window's controls reads every colour back, a system-colour reference as the reference, before
// and after the pages 1-3 are made, and after the colour command.
void TestMainWindow::coloursLiveInTheBoxes() {
    Listing listing;
    // The number is -2147483648 + 15, so the top bit marks a reference and the rest is its index.
    // Written back as an ordinary colour it would be a different listing, even if the box looked
    // the same.
    listing.titleBackColor = -2147483633; // the button face, by reference
    listing.rows[3].labelBackColor = 0x123456;
    listing.rows[5].bodyBackColor = -2147483633;
    listing.rows[14].bodyBackColor = 0x000005;
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    f.window().setListing(listing);
    // Makes a new binding over the controls and reads into an empty listing. A colour remembered
    // by the window but not held by its box would come out as the default here and be noticed.
    const auto readAfresh = [&] {
        Listing read; // every colour at its default until the boxes say otherwise
        ListingBinding(Controls(&f.window())).read(read);
        return read;
    };
    // The listing differs from an empty one in four colours alone, all of them on page 0, so it
    // can be compared whole although the other pages have no controls yet.
    QCOMPARE(readAfresh(), listing);
    f.window().ensurePagesMade();
    QCOMPARE(readAfresh(), listing);
    QCOMPARE(f.window().listing(), listing);

    QVERIFY(f.showActive());
    clickInto(f, 20); // the body of row 5
    answering({test::chooseColour(QColor(0x10, 0x20, 0x30))},
              [&] { QTest::mouseClick(f.find<QPushButton>(u"Command2"_s), Qt::LeftButton); });
    // QColor(0x10, 0x20, 0x30) is stored with red lowest, hence 0x302010. The command replaces the
    // system colour reference that row 5 held before.
    listing.rows[5].bodyBackColor = 0x302010;
    QCOMPARE(readAfresh(), listing);
    QCOMPARE(f.window().listing(), listing);
}

// The pictures of the four markup buttons are their SVG files drawn in the button-text colour, on
// a light palette and on a dark one.
void TestMainWindow::pagesMadeLaterKeepTheListing() {
    test::TempFolder files;
    const QString path = files.file(u"item.qlx"_s);
    QVERIFY(lw::SaveListing(listingWithEveryField(), path));
    // The listing is read back from the file and used as the measure, so the comparisons below are
    // about the window and not about what a save and a load may change.
    const Listing loaded = lw::LoadListing(path);
    const QStringList pageZero = {u"TopMost=False"_s, u"Option1_0=True"_s};

    // Page 0 stored: the other pages have no controls before the window is painted, yet a
    // command run before then carries the whole listing, and the pages come once it is shown.
    {
        WindowFixture f(pageZero, path);
        // Asked of the window with findChild() and not through the fixture's find(), which other
        // tests use to reach boxes of pages that are not made yet; it would spoil the very state
        // under test.
        QVERIFY(!f.window().findChild<QComboBox*>(u"Combo1_0"_s));
        // Optional, to tell "no command came" from "an empty listing came". The slot copies the
        // listing, which it gets as a reference.
        std::optional<Listing> previewed;
        QObject::connect(&f.window(), &MainWindow::browserCommandRequested,
                         [&previewed](lw::BrowserCommand, const Listing& listing) { previewed = listing; });
        // Clicked without showing the window. The listing sent has to hold the fields of all pages
        // although three of them have no boxes to read from.
        f.window().findChild<QPushButton*>(u"Command4_0"_s)->click();
        QVERIFY(previewed);
        QCOMPARE(*previewed, loaded);
        QCOMPARE(f.window().listing(), loaded);
    }
    {
        WindowFixture f(pageZero, path);
        QVERIFY(f.showActive());
        // The pages are made some time after the window is shown, so the drop-down of page 1 is
        // waited for.
        QTRY_VERIFY(f.window().findChild<QComboBox*>(u"Combo1_0"_s));
        QCOMPARE(f.window().listing(), loaded);
        // The buttons at the bottom follow every box of the pages in the Tab order, as in the form.
        auto* first = f.window().findChild<QWidget*>(u"Option1_0"_s);
        auto* bottom = f.window().findChild<QWidget*>(u"Command4_2"_s);
        // -1 until the walk reaches the first button at the bottom, and from then on a count of
        // the boxes that sit directly on a page. Pages made late would by default put their boxes
        // at the end of the chain, which is behind the bottom row.
        int boxesAfterBottom = -1;
        for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
            if (w == bottom)
                boxesAfterBottom = 0;
            else if (boxesAfterBottom >= 0 && w->parentWidget() &&
                     w->parentWidget()->objectName().startsWith(u"Frame1_"_s))
                ++boxesAfterBottom;
        }
        QCOMPARE(boxesAfterBottom, 0);
    }
    // A page shown before the first paint is made with its controls shown and filled in.
    {
        WindowFixture f(pageZero, path);
        // Asks for a page whose controls do not exist yet, before the first paint. Its boxes must
        // then be made, shown and filled at once, or the seller would see an empty page first.
        f.window().ShowPage(2);
        QVERIFY(f.showActive());
        QCOMPARE(shownPages(f), QList<int>{2});
        auto* amount = f.window().findChild<QLineEdit*>(u"Text5_2"_s);
        QVERIFY(amount && amount->isVisible());
        QCOMPARE(amount->text(), loaded.amounts[2]);
        QCOMPARE(f.window().listing(), loaded);
    }
}

void TestMainWindow::markupPicturesFollowThePalette() {
    const QPalette original = QGuiApplication::palette();
    WindowFixture f;
    // Two inks: the platform's own button text, and white as on a dark palette. The fixture stays
    // the same, so the pictures have to be drawn anew when the palette changes.
    for (const QColor ink : {original.color(QPalette::ButtonText), QColor(Qt::white)}) {
        QPalette palette = original;
        palette.setColor(QPalette::ButtonText, ink);
        QGuiApplication::setPalette(palette);
        for (int button = 0; button < 4; ++button) {
            const QImage picture =
                f.find<QPushButton>(name(u"Command1", button))->icon().pixmap(QSize(16, 16)).toImage();
            QVERIFY(!picture.isNull());
            int inked = 0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor pixel = picture.pixelColor(x, y);
                    // Pixels at the edge of a line are partly transparent, and their colour may be
                    // rounded, so only the fully opaque ones are compared with the ink.
                    if (pixel.alpha() < 255)
                        continue;
                    QCOMPARE(pixel.rgb(), ink.rgb());
                    ++inked;
                }
            }
            // An empty picture would pass the colour check, having no opaque pixel to compare; the
            // count rules that out.
            QVERIFY(inked > 10); // the picture is there
        }
    }
    QGuiApplication::setPalette(original);
}

void TestMainWindow::greyedBoxOnlyFromFile() {
    Listing greyed;
    greyed.rows[3].included = Greyed;
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    f.window().setListing(greyed);
    QVERIFY(f.showActive());
    auto* box = f.find<QCheckBox>(u"Check1_3"_s);
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    QList<int> states;
    // Starting from greyed, four clicks give 1, 0, 1, 0. A box left in Qt's three-state mode would
    // come back to greyed on its way round, so the greyed state must be shown without making it
    // one the seller can reach.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(box, Qt::LeftButton);
        states << f.window().listing().rows[3].included;
    }
    QCOMPARE(states, (QList<int>{1, 0, 1, 0}));
    // A box that was never greyed toggles 0 and 1 as well.
    auto* flag = f.find<QCheckBox>(u"Check3_0"_s);
    QTest::mouseClick(f.find<QRadioButton>(u"Option1_1"_s), Qt::LeftButton);
    QTest::mouseClick(flag, Qt::LeftButton);
    QTest::mouseClick(flag, Qt::LeftButton);
    QTest::mouseClick(flag, Qt::LeftButton);
    // Three clicks on a box that started unticked, so it ends ticked; had greyed been one of the
    // states, the third click would have ended elsewhere.
    QCOMPARE(f.window().listing().flags[0], Ticked);
}

void TestMainWindow::typedChoiceSelectsNothing() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_1=True"_s});
    QVERIFY(f.showActive());
    auto* quantity = f.find<QComboBox>(u"Combo1_0"_s);
    QCOMPARE(quantity->count(), choiceList(Quantity).size());
    QCOMPARE(f.window().listing().choices[Quantity], 0);
    // The whole text is selected first so that the typing replaces the item shown and does not add
    // to it. A text that is no item makes the choice NoChoice, and choosing an item gives the
    // index again.
    quantity->lineEdit()->selectAll();
    QTest::keyClicks(quantity->lineEdit(), u"12 pcs"_s);
    QCOMPARE(f.window().listing().choices[Quantity], NoChoice);
    quantity->setCurrentIndex(3);
    QCOMPARE(f.window().listing().choices[Quantity], 3);
    // Typed text stays as typed: "2" is not completed to the item "2 日".
    auto* duration = f.find<QComboBox>(u"Combo1_1"_s);
    duration->lineEdit()->setFocus();
    // The focus is waited for, because completion and selection in a drop-down's line edit depend
    // on it, and the keys below must meet the box in that state.
    QTRY_VERIFY(duration->lineEdit()->hasFocus());
    duration->lineEdit()->selectAll();
    QTest::keyClicks(duration->lineEdit(), u"2"_s);
    QCOMPARE(duration->lineEdit()->text(), u"2"_s);
    // "2" is the beginning of an item, but not the item. Completing it would choose a duration
    // that the seller has not typed.
    QCOMPARE(f.window().listing().choices[Duration], NoChoice);

    Listing none;
    none.choices[Prefecture] = NoChoice;
    // The way from the listing to the box: no choice shows an empty text, not the first item, and
    // it reads back as no choice.
    f.window().setListing(none);
    QCOMPARE(f.find<QComboBox>(u"Combo1_4"_s)->currentText(), QString());
    QCOMPARE(f.window().listing().choices[Prefecture], NoChoice);
}

void TestMainWindow::optionPairsStartEmpty() {
    WindowFixture f;
    // The four buttons in the order pair 2, then pair 3, so {false, true, true, false} stands for
    // payer 1 and timing 0.
    const auto pairs = [&] {
        return QList<bool>{f.find<QRadioButton>(u"Option2_0"_s)->isChecked(),
                           f.find<QRadioButton>(u"Option2_1"_s)->isChecked(),
                           f.find<QRadioButton>(u"Option3_0"_s)->isChecked(),
                           f.find<QRadioButton>(u"Option3_1"_s)->isChecked()};
    };
    QCOMPARE(pairs(), (QList<bool>{false, false, false, false}));
    Listing chosen;
    chosen.shippingPayer = 1;
    chosen.shipTiming = 0;
    f.window().setListing(chosen);
    QCOMPARE(pairs(), (QList<bool>{false, true, true, false}));
    // Radio buttons in an exclusive group cannot be cleared one by one, as Qt keeps one selected.
    // Going back to neither therefore needs its own handling, and leaving it out would carry the
    // last listing's choice into the new one.
    f.window().setListing(Listing()); // back to neither
    QCOMPARE(pairs(), (QList<bool>{false, false, false, false}));
    QCOMPARE(f.window().listing().shippingPayer, NoOption);
}

void TestMainWindow::browserCommandsCarryTheListing_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<lw::BrowserCommand>("command");
    QTest::newRow("preview") << u"Command4_0"_s << lw::BrowserCommand::Preview;
    QTest::newRow("paste") << u"Command4_1"_s << lw::BrowserCommand::Paste;
    QTest::newRow("booth page") << u"Command4_2"_s << lw::BrowserCommand::BoothPage;
}

void TestMainWindow::browserCommandsCarryTheListing() {
    QFETCH(QString, button);
    QFETCH(lw::BrowserCommand, command);
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s, u"txtID=seller_1"_s});
    QVERIFY(f.showActive());
    QSignalSpy requested(&f.window(), &MainWindow::browserCommandRequested);
    clickInto(f, 1);
    // Typed through the input method, as Japanese text is.
    auto* caption = f.find<QLineEdit>(u"Text1_1"_s);
    caption->selectAll();
    // Text from an input method arrives as a commit event and not as key presses. A window that
    // noticed edits by keys alone would send the listing without this caption.
    QInputMethodEvent typed;
    typed.setCommitString(u"状態"_s);
    QApplication::sendEvent(caption, &typed);

    QTest::mouseClick(f.find<QPushButton>(button), Qt::LeftButton);
    // A click on the browser buttons must not take the focus away from the caption, and the text
    // committed last must be in the listing that is sent.
    QCOMPARE(QApplication::focusWidget(), caption); // what is typed next goes on in the box
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).value<lw::BrowserCommand>(), command);
    // Read from the signal's own argument, so it proves what the receiver gets and not just what
    // the window holds.
    QCOMPARE(requested.at(0).at(1).value<Listing>().rows[1].label, u"状態"_s);

    f.find<QAction>(u"mnuT_Website"_s)->trigger();
    QCOMPARE(requested.size(), 2);
    // The Website line goes out through the same signal as the buttons; the spy's second entry
    // holds it.
    QCOMPARE(requested.at(1).at(0).value<lw::BrowserCommand>(), lw::BrowserCommand::HomePage);
}

void TestMainWindow::browserError() {
    WindowFixture f;
    QString title;
    QString text;
    answering({[&](QWidget* dialog) {
                  auto* box = qobject_cast<QMessageBox*>(dialog);
                  QVERIFY(box);
                  title = box->windowTitle();
                  text = box->text();
                  QCOMPARE(box->icon(), QMessageBox::Warning);
                  box->accept();
              }},
              [&] { f.window().showBrowserError(u"ブラウザを起動できませんでした。"_s); });
    // The text is passed through unchanged, and the title is the program's bare name, without a
    // version.
    QCOMPARE(title, u"Lotwright"_s);
    QCOMPARE(text, u"ブラウザを起動できませんでした。"_s);
}

// 出品中商品表示 without a seller ID opens no booth page: it asks for the ID in the options dialog,
// its ID box focused; with the ID typed and stored, the next click opens the page.
void TestMainWindow::boothPageAsksForTheSellerId() {
    WindowFixture f(QStringList{u"TopMost=False"_s});
    QVERIFY(f.showActive());
    QSignalSpy requested(&f.window(), &MainWindow::browserCommandRequested);
    QTest::mouseClick(f.find<QPushButton>(u"Command4_2"_s), Qt::LeftButton);
    // The signal must not have been sent at all; the missing ID is dealt with in the window and
    // not left to the receiver.
    QCOMPARE(requested.size(), 0);
    OptionsDialog* options = f.window().optionsDialog();
    QVERIFY(options);
    QVERIFY(options->isVisible());
    auto* id = options->findChild<QLineEdit*>(u"txtID"_s);
    // Waited for, since the focus arrives once the dialog has become the active window.
    QTRY_COMPARE(QApplication::focusWidget(), id);
    // The reason is also given in the status bar, in its accessible name, so that a screen reader
    // can say why a dialog has opened.
    QVERIFY(f.window().statusBar()->accessibleName().contains(u"出品者 ID"_s));

    // The ID, as OK would hold it.
    options->close();
    // The dialog is destroyed some time after close() returns, so the pointer is polled until the
    // window has let go of it.
    QTRY_VERIFY(!f.window().optionsDialog());
    // Written straight to the settings, past the dialog. The next click finds it there, so the
    // window must ask the settings at each click and not keep the ID it had at the start.
    f.settings().setSellerId(u"seller_2"_s);
    QTest::mouseClick(f.find<QPushButton>(u"Command4_2"_s), Qt::LeftButton);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).value<lw::BrowserCommand>(), lw::BrowserCommand::BoothPage);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
