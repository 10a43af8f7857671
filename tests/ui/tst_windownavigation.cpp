// The main window's layout, menus, focus path, pages and top-most mode on the real widgets
// (offscreen), with a real settings file in a temporary program folder; every dialog is answered
// the way a seller would.
#include "WindowFixture.h"
#include "WindowProbes.h"

#include "LotwrightConfig.h"
#include "model/ProgramInfo.h"
#include "ui/BrowserSettingsDialog.h"
#include "ui/OptionsDialog.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QUrl>
#include <QWindow>

#include <optional>

using namespace Qt::StringLiterals;
using namespace lw;
using lw::test::answering;
using lw::test::baseColour;
using lw::test::clickInto;
using lw::test::isTopMost;
using lw::test::name;
using lw::test::shownBodies;
using lw::test::shownPages;
using lw::test::WindowFixture;

namespace {

// The field key of the box with the focus; for the body box, the key of the row's body it shows.
QString focusedKey(WindowFixture& f) {
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused == f.bodyEditor())
        return name(u"Text2", f.bodyEditor()->shownRow());
    return focused ? focused->objectName() : QString();
}

} // namespace

// Stands in for the desktop's viewer: records the local files QDesktopServices is asked to open.
class OpenedFiles : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

class TestWindowNavigation : public QObject {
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
    void guideCommand_data();
    void guideCommand();
};

// ---- layout

void TestWindowNavigation::layout_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("twips"); // relative to the parent; height -1: not checked
    QTest::addColumn<QString>("caption");

    const auto row = [](const char* object, const char* cls, QRect twips, const QString& caption) {
        QTest::newRow(object) << QString::fromLatin1(object) << QString::fromLatin1(cls) << twips << caption;
    };
    row("Option1_0", "QRadioButton", {120, 120, 1095, 255}, u"商品情報"_s);
    row("Option1_3", "QRadioButton", {1440, 120, 1215, 255}, u"画像設定"_s);
    row("Option1_1", "QRadioButton", {2760, 120, 1095, 255}, u"詳細設定"_s);
    row("Option1_2", "QRadioButton", {4080, 120, 1695, 255}, u"有料設定その他"_s);
    for (int n = 0; n < 4; ++n)
        QTest::newRow(qPrintable(name(u"Frame1", n)))
            << name(u"Frame1", n) << u"QGroupBox"_s << QRect(120, 360, 7575, 5895) << QString();
    row("Command4_2", "QPushButton", {120, 6360, 1455, 375}, u"出品中商品表示"_s);
    row("Command4_0", "QPushButton", {4680, 6360, 1455, 375}, u"プレビュー"_s);
    row("Command4_1", "QPushButton", {6240, 6360, 1455, 375}, u"貼り付け"_s);
    // Page 0
    row("Text3", "QLineEdit", {2280, 240, 5175, 270}, QString());
    row("Check1_0", "QCheckBox", {120, 240, 255, 255}, QString());
    row("Check1_14", "QCheckBox", {120, 240 + 360 * 14, 255, 255}, QString());
    row("Text1_0", "QLineEdit", {360, 240, 1815, 270}, QString());
    row("Text1_14", "QLineEdit", {360, 240 + 360 * 14, 1815, 270}, QString());
    row("Text2", "lw::BodyEditor", {2280, 600, 5175, 4695}, QString());
    row("Command3_0", "QPushButton", {240, 5595, 855, 240}, u"▲"_s);
    row("Command3_1", "QPushButton", {1200, 5595, 855, 240}, u"▼"_s);
    row("Command2", "QPushButton", {2280, 5400, 735, 375}, u"背景色"_s);
    row("Command1_0", "QPushButton", {3000, 5400, 375, 375}, QString());
    row("Command1_3", "QPushButton", {4080, 5400, 375, 375}, QString());
    row("Command1_4", "QPushButton", {4440, 5400, 735, 375}, u"文字色"_s);
    row("Command1_6", "QPushButton", {5160, 5400, 735, 375}, u"サイズ"_s);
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
    row("Check4_9", "QCheckBox", {120, 240 + 360 * 9, 255, 255}, QString());
    row("Text6_9", "QLineEdit", {360, 240 + 360 * 9, 6855, 270}, QString());
}

void TestWindowNavigation::layout() {
    QFETCH(QString, object);
    QFETCH(QString, className);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);

    WindowFixture f;
    QWidget* widget = f.find<QWidget>(object);
    QVERIFY2(widget, qPrintable(object));
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    const QRect place = widget->geometry();
    QCOMPARE(place.topLeft() * 15, twips.topLeft());
    QCOMPARE(place.width() * 15, twips.width());
    if (twips.height() >= 0)
        QCOMPARE(place.height() * 15, twips.height());

    QString shown;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        shown = button->text();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        shown = label->text();
    else if (auto* frame = qobject_cast<QGroupBox*>(widget))
        shown = frame->title();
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
        QVERIFY2(widget->sizeHint().width() <= place.width() + 1, qPrintable(object));
    }
}

void TestWindowNavigation::windowIsFixed() {
    WindowFixture f;
    MainWindow& w = f.window();
    QCOMPARE(w.centralWidget()->size(), QSize(7815 / 15, 6855 / 15));
    QVERIFY(w.menuBar()->geometry().bottom() < w.centralWidget()->geometry().top());
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(w.windowFlags().testFlag(Qt::CustomizeWindowHint));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.size(), w.minimumSize());
    // The program's icon comes once the first frame is up.
    QVERIFY(f.showActive());
    QTRY_VERIFY(!w.windowIcon().isNull());
    QVERIFY(!w.windowIcon().pixmap(32, 32).isNull());
}

void TestWindowNavigation::menus_data() {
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
    QTest::newRow("mnuT_CheckForm") << u"mnuT_CheckForm"_s << u"出品フォームを調べる(&C)"_s;
    QTest::newRow("mnuT_TopMost") << u"mnuT_TopMost"_s << u"常に手前に表示(&T)"_s;
    QTest::newRow("mnuT_Website") << u"mnuT_Website"_s << u"Lotwrightホームページ(&W)"_s;
    QTest::newRow("mnuH_About") << u"mnuH_About"_s << u"バージョン情報(&A)"_s;
    QTest::newRow("mnuH") << u"mnuH"_s << u"ヘルプ(&H)"_s;
    QTest::newRow("mnuH_Guide") << u"mnuH_Guide"_s << u"使い方(&U)"_s;
}

void TestWindowNavigation::menus() {
    QFETCH(QString, object);
    QFETCH(QString, caption);
    WindowFixture f;
    if (auto* menu = f.find<QMenu>(object)) {
        QCOMPARE(menu->title(), caption);
        // File, Tools, Help from left to right, each with an access key of its own.
        QStringList bar;
        QSet<int> keys;
        for (const QAction* item : f.window().menuBar()->actions()) {
            bar.append(item->menu()->objectName());
            keys.insert(QKeySequence::mnemonic(item->text())[0].toCombined());
        }
        QCOMPARE(bar, (QStringList{u"mnuF"_s, u"mnuT"_s, u"mnuH"_s}));
        QCOMPARE(keys.size(), 3);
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
    if (object.startsWith(u"mnuF_"))
        QVERIFY(!action->shortcut().isEmpty());
    QCOMPARE(action->isCheckable(), object == u"mnuT_TopMost"_s);
    // The File menu holds Open, Save, Save As, a separator, the recent files, a separator and
    // Exit; the Tools menu its seven lines.
    const QList<QAction*> file = f.find<QMenu>(u"mnuF"_s)->actions();
    QCOMPARE(file.size(), 7);
    QCOMPARE(file.at(1)->objectName(), u"mnuF_Save"_s);
    QVERIFY(file.at(3)->isSeparator());
    QCOMPARE(file.at(4)->menu(), f.find<QMenu>(u"mnuF_Recent"_s));
    QVERIFY(file.at(5)->isSeparator());
    QCOMPARE(f.find<QMenu>(u"mnuT"_s)->actions().size(), 7);
    // バージョン情報 stays the last line of the Tools menu; the Help menu holds 使い方 alone.
    QCOMPARE(f.find<QMenu>(u"mnuT"_s)->actions().last()->objectName(), u"mnuH_About"_s);
    QCOMPARE(f.find<QMenu>(u"mnuH"_s)->actions().size(), 1);
    // Within its menu, each line's access key is its own.
    QMenu* menu = nullptr;
    for (QObject* owner : action->associatedObjects()) {
        if ((menu = qobject_cast<QMenu*>(owner)))
            break;
    }
    QVERIFY(menu);
    QSet<int> lineKeys;
    int lineCount = 0;
    for (const QAction* line : menu->actions()) {
        if (line->isSeparator())
            continue;
        ++lineCount;
        lineKeys.insert(QKeySequence::mnemonic(line->text())[0].toCombined());
    }
    QCOMPARE(lineKeys.size(), lineCount);
    if (object == u"mnuT_Browser"_s) {
        // The line opens the browser settings over the window.
        action->trigger();
        auto* dialog = f.window().findChild<lw::BrowserSettingsDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        dialog->reject();
    }
}

// ---- navigation

void TestWindowNavigation::focusTracking() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    QCOMPARE(f.window().activeField(), 0);
    QCOMPARE(shownBodies(f), QList<int>{0}); // nothing had the focus yet: the first row's body

    clickInto(f, 7);
    QCOMPARE(f.window().activeField(), 7);
    QCOMPARE(shownBodies(f), QList<int>{7});

    QTest::mouseClick(f.bodyEditor()->viewport(), Qt::LeftButton);
    QCOMPARE(f.window().activeField(), 22);

    clickInto(f, 50);
    QCOMPARE(f.window().activeField(), 50);
    QCOMPARE(shownBodies(f), QList<int>{7});

    // Buttons and other boxes leave it alone.
    QTest::mouseClick(
        f.find<QPushButton>(u"Command3_0"_s)->parentWidget()->findChild<QCheckBox*>(u"Check1_3"_s),
        Qt::LeftButton);
    QCOMPARE(f.window().activeField(), 50);
}

void TestWindowNavigation::tabIntoCaption() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    clickInto(f, 6);
    QWidget* target = f.find<QLineEdit>(u"Text1_7"_s);
    for (int i = 0; i < 4 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(f.window().activeField(), 7);
    QCOMPARE(shownBodies(f), QList<int>{7});
}

// From the title, Tab visits each caption and then its body, Shift+Tab the same way back; a body
// passes Tab on instead of typing it.
void TestWindowNavigation::tabPathThroughTheItemTable() {
    WindowFixture f; // a first start: the title has the focus
    QVERIFY(f.showActive());
    QCOMPARE(QApplication::focusWidget(), f.find<QLineEdit>(u"Text3"_s));
    QStringList expected;
    for (int row = 0; row < Listing::RowCount; ++row)
        expected << name(u"Text1", row) << name(u"Text2", row);
    expected << u"Check1_0"_s;

    QStringList forward;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forward << focusedKey(f);
    }
    QCOMPARE(forward, expected);
    QCOMPARE(f.window().listing().rows[14].body, EmptyCellText); // no tab typed into a body

    QStringList backward;
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backward.prepend(focusedKey(f));
    }
    QCOMPARE(backward.mid(1), expected.mid(0, expected.size() - 1));
    QCOMPARE(backward.first(), u"Text3"_s);

    // Back from a caption, the body of the row above is the one shown and the active field.
    clickInto(f, 5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focusedKey(f), u"Text2_4"_s);
    QCOMPARE(f.window().activeField(), 19);
    QCOMPARE(shownBodies(f), QList<int>{4});
}

// Shift+Tab from the first row box goes to the last row's body only while that body is shown;
// with another row's body shown it goes to the last caption, as past a hidden body.
void TestWindowNavigation::backtabFromTheRowBoxes() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    auto* firstBox = f.find<QCheckBox>(u"Check1_0"_s);
    clickInto(f, 3);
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
void TestWindowNavigation::eachBodyKeepsItsState() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    BodyEditor* editor = f.bodyEditor();
    clickInto(f, 17); // the body of row 2
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << u"行%1"_s.arg(i);
    editor->selectAll();
    editor->insertPlainText(lines.join(u'\n')); // as typed: one step to undo
    QTextCursor selection(editor->document());
    selection.setPosition(10);
    selection.setPosition(14, QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
    editor->verticalScrollBar()->setValue(20);
    answering({test::chooseColour(QColor(0x10, 0x20, 0x30))},
              [&] { QTest::mouseClick(f.find<QPushButton>(u"Command2"_s), Qt::LeftButton); });
    const QColor base = baseColour(editor);
    QCOMPARE(base, QColor(0x10, 0x20, 0x30));
    QVERIFY(f.showActive()); // active again after the colour dialog

    clickInto(f, 20); // the body of row 5: nothing of row 2's
    QCOMPARE(editor->document(), f.bodyDocument(5));
    QCOMPARE(editor->toPlainText(), EmptyCellText);
    QVERIFY(!editor->document()->isUndoAvailable());
    QCOMPARE(editor->verticalScrollBar()->value(), 0);
    QVERIFY(baseColour(editor) != base);
    QCOMPARE(editor->accessibleName(), u"項目6 本文"_s);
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
    editor->undo();
    QCOMPARE(f.window().listing().rows[2].body, EmptyCellText);
    QCOMPARE(f.window().listing().rows[5].body, EmptyCellText + u"五"_s);

    // A change to a body that is not shown is unsaved, and undone it is not.
    WindowFixture g;
    QTextCursor(g.bodyDocument(9)).insertText(u"九"_s);
    QVERIFY(g.bodyEditor()->document() != g.bodyDocument(9));
    QTRY_VERIFY(g.window().isWindowModified());
    g.bodyDocument(9)->undo();
    QTRY_VERIFY(!g.window().isWindowModified());
}

// Tab round the whole window visits only boxes that are shown: those of the page on view, never a
// hidden page's or a hidden body.
void TestWindowNavigation::hiddenBoxesTakeNoFocus_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("page");
    QTest::newRow("first start") << QStringList{u"TopMost=False"_s} << 0;
    for (int page = 0; page < 4; ++page)
        QTest::addRow("page %d stored", page)
            << QStringList{u"TopMost=False"_s, u"Option1_%1=True"_s.arg(page)} << page;
}

void TestWindowNavigation::hiddenBoxesTakeNoFocus() {
    QFETCH(QStringList, lines);
    QFETCH(int, page);
    WindowFixture f(lines);
    QVERIFY(f.showActive());
    QWidget* shownPage = f.find<QWidget>(name(u"Frame1", page));
    if (!QApplication::focusWidget())
        f.find<QRadioButton>(name(u"Option1", page))->setFocus(Qt::TabFocusReason);
    int onPage = 0;
    for (int i = 0; i < 400; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(focus->isVisible(), qPrintable(focus->objectName()));
        for (int n = 0; n < 4; ++n) {
            if (n != page)
                QVERIFY2(!f.find<QWidget>(name(u"Frame1", n))->isAncestorOf(focus),
                         qPrintable(focus->objectName()));
        }
        onPage += shownPage->isAncestorOf(focus) ? 1 : 0;
    }
    QVERIFY(onPage > 0);
}

void TestWindowNavigation::pageSwitching() {
    WindowFixture f(QStringList{u"TopMost=False"_s});
    QVERIFY(f.showActive());
    QCOMPARE(shownPages(f), QList<int>{0}); // a first start shows the item table
    clickInto(f, 3);

    QTest::mouseClick(f.find<QRadioButton>(u"Option1_1"_s), Qt::LeftButton);
    QCOMPARE(shownPages(f), QList<int>{1});
    QTest::keyClicks(f.find<QLineEdit>(u"Text5_0"_s), u"1200"_s);

    QTest::mouseClick(f.find<QRadioButton>(u"Option1_2"_s), Qt::LeftButton);
    QCOMPARE(shownPages(f), QList<int>{2});
    QTest::mouseClick(f.find<QRadioButton>(u"Option1_2"_s), Qt::LeftButton);
    QCOMPARE(shownPages(f), QList<int>{2});

    QTest::mouseClick(f.find<QRadioButton>(u"Option1_3"_s), Qt::LeftButton);
    QCOMPARE(shownPages(f), QList<int>{3});
    QCOMPARE(f.window().listing().amounts[StartPrice], u"1200"_s); // hidden pages keep their values
    QCOMPARE(f.window().activeField(), 3);
}

// The page buttons are a group of their own: the arrows go from button to button, left to right
// as shown, switching the page, and never into a page (shown or hidden).
void TestWindowNavigation::arrowsSwitchPages() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.window().ensurePagesMade();
    auto* first = f.find<QRadioButton>(u"Option1_0"_s);
    first->setFocus(Qt::TabFocusReason);
    const QStringList leftToRight = {u"Option1_3"_s, u"Option1_1"_s, u"Option1_2"_s};
    for (const QString& next : leftToRight) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(focusedKey(f), next);
        QVERIFY(f.find<QRadioButton>(next)->isChecked());
        QCOMPARE(shownPages(f), QList<int>{next.back().digitValue()});
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // past the last: stays in the group
    QVERIFY(qobject_cast<QRadioButton*>(QApplication::focusWidget()));
    QVERIFY(focusedKey(f).startsWith(u"Option1_"_s));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(focusedKey(f), u"Option1_0"_s);
    QCOMPARE(shownPages(f), QList<int>{0});
    // Nothing of the listing changed on the way.
    QCOMPARE(f.window().listing().shippingPayer, Listing().shippingPayer);
    QCOMPARE(f.window().listing().shipTiming, Listing().shipTiming);
    QVERIFY(!f.window().isUnsaved());
}

// Tab reaches each option pair once: its first button while neither is selected, else the
// selected one; Space there selects it.
void TestWindowNavigation::optionPairIsOneTabStop_data() {
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("neither selected") << QString() << QStringList{u"Option2_0"_s, u"Option3_0"_s};
    QTest::newRow("the second buttons selected") << u"_1"_s << QStringList{u"Option2_1"_s, u"Option3_1"_s};
}

void TestWindowNavigation::optionPairIsOneTabStop() {
    QFETCH(QString, selected);
    QFETCH(QStringList, stops);
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_1=True"_s});
    QVERIFY(f.showActive());
    if (!selected.isEmpty()) {
        f.find<QRadioButton>(u"Option2"_s + selected)->setChecked(true);
        f.find<QRadioButton>(u"Option3"_s + selected)->setChecked(true);
    }
    QApplication::processEvents();
    f.find<QCheckBox>(u"Check3_11"_s)->setFocus(Qt::TabFocusReason); // その他, before the pairs
    QStringList reached;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (focusedKey(f).startsWith(u"Option"_s))
            reached << focusedKey(f);
    }
    QCOMPARE(reached, stops);
    if (selected.isEmpty()) {
        auto* first = f.find<QRadioButton>(u"Option2_0"_s);
        first->setFocus(Qt::TabFocusReason);
        QTest::keyClick(first, Qt::Key_Space);
        QVERIFY(first->isChecked());
        QCOMPARE(f.window().listing().shippingPayer, 0);
    }
}

// The controls that show a symbol, or a list's value, are read by what they are for.
void TestWindowNavigation::unwordedControlsHaveNames() {
    WindowFixture f;
    QVERIFY(f.showActive());
    const auto name = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    };
    QCOMPARE(name(f.find<QPushButton>(u"Command3_0"_s)), u"項目を上へ"_s);
    QCOMPARE(name(f.find<QPushButton>(u"Command3_1"_s)), u"項目を下へ"_s);
    auto* prefecture = f.find<QComboBox>(u"Combo1_4"_s);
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
    QCOMPARE(name(options), u"オプション"_s);
    QCOMPARE(options->windowTitle(), programCaption());
    QVERIFY(options->findChild<QCheckBox*>(u"Check1_0"_s)->toolTip().isEmpty());
    options->close();
}

void TestWindowNavigation::topMostWithAboutAndOptions_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("About") << u"mnuH_About"_s;
    QTest::newRow("Options") << u"mnuT_Option"_s;
}

void TestWindowNavigation::topMostWithAboutAndOptions() {
    QFETCH(QString, command);
    WindowFixture f(std::nullopt); // no settings file: top-most mode on
    QVERIFY(f.showActive());
    auto* topMost = f.find<QAction>(u"mnuT_TopMost"_s);
    QVERIFY(topMost->isChecked());
    QVERIFY(isTopMost(f.window()));

    const QStringList seen =
        answering({test::clickButton(QMessageBox::Ok)}, [&] { f.find<QAction>(command)->trigger(); });
    QCOMPARE(seen.isEmpty(), command == u"mnuT_Option"_s);
    QVERIFY(!isTopMost(f.window()));
    QVERIFY(topMost->isChecked()); // the mark stays

    topMost->trigger();
    QVERIFY(!topMost->isChecked());
    QVERIFY(!isTopMost(f.window()));
    topMost->trigger();
    QVERIFY(topMost->isChecked());
    QVERIFY(isTopMost(f.window()));
}

void TestWindowNavigation::optionsDialogIsOneAndModeless() {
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
        QCOMPARE(dialog->parent(), nullptr);

        auto* box = dialog->findChild<QLineEdit*>();
        QVERIFY(box);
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
void TestWindowNavigation::messagesOpenAboveTheOptionsDialog_data() {
    QTest::addColumn<QString>("message");
    QTest::newRow("shutdown question") << u"close"_s;
    QTest::newRow("About") << u"about"_s;
    QTest::newRow("browser error") << u"browser"_s;
    QTest::newRow("failed save") << u"save"_s;
}

void TestWindowNavigation::messagesOpenAboveTheOptionsDialog() {
    QFETCH(QString, message);
    test::TempFolder files;
    const QString path = files.file(u"no folder/item.qlx"_s); // a save there fails
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    f.find<QAction>(u"mnuT_Option"_s)->trigger();
    QPointer<OptionsDialog> options = f.window().optionsDialog();
    QVERIFY(options && options->isVisible());

    QList<QWidget*> owners;
    const auto ownerOf = [&](QWidget* dialog) {
        owners << dialog->parentWidget();
        QVERIFY(dialog->windowHandle());
        QCOMPARE(dialog->windowHandle()->transientParent(), options->windowHandle());
    };
    const auto answer = [&](int button) {
        return [&, button](QWidget* dialog) {
            ownerOf(dialog);
            test::clickButton(button)(dialog);
        };
    };
    QStringList seen;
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
    QVERIFY(!seen.isEmpty());
    QVERIFY(!seen.join(u' ').contains(u"unexpected"_s));
    QCOMPARE(owners, QList<QWidget*>(seen.size(), options.data()));
    QVERIFY(options && options->isVisible()); // the options dialog stays as it was
}

void TestWindowNavigation::aboutBox() {
    WindowFixture f;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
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
    const QString version = QString::number(LOTWRIGHT_VERSION_MAJOR) + u'.' +
                            QString::number(LOTWRIGHT_VERSION_MINOR) + u'.' +
                            QString::number(LOTWRIGHT_VERSION_PATCH);
    QCOMPARE(text, u"Lotwright\t"_s + version + u"\r\n\r\n"_s + QStringLiteral(LOTWRIGHT_COPYRIGHT));
}

void TestWindowNavigation::guideCommand_data() {
    QTest::addColumn<bool>("present");
    QTest::newRow("the guide beside the program") << true;
    QTest::newRow("no guide") << false;
}

// ヘルプ → 使い方 opens the guide of the program's folder as a local file; without one it says
// where it looked, and opens nothing.
void TestWindowNavigation::guideCommand() {
    QFETCH(bool, present);
    WindowFixture f;
    if (present)
        f.folder().write(u"guide.html"_s, "<!DOCTYPE html>");
    OpenedFiles opened;
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler(u"file"_s); });

    QString text;
    const QStringList seen = answering({[&](QWidget* dialog) {
                                           auto* box = qobject_cast<QMessageBox*>(dialog);
                                           QVERIFY(box);
                                           QCOMPARE(box->icon(), QMessageBox::Warning);
                                           text = box->text();
                                           box->accept();
                                       }},
                                       [&] { f.find<QAction>(u"mnuH_Guide"_s)->trigger(); });
    if (present) {
        QCOMPARE(seen, QStringList());
        QCOMPARE(opened.urls, QList<QUrl>{QUrl::fromLocalFile(f.folder().file(u"guide.html"_s))});
    } else {
        QCOMPARE(seen, QStringList{u"QMessageBox"_s});
        QVERIFY(opened.urls.isEmpty());
        QVERIFY2(text.startsWith(u"使い方のファイルが見つかりません。"_s), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(f.folder().file(u"guide.html"_s))), qPrintable(text));
    }
}

QTEST_MAIN(TestWindowNavigation)
#include "tst_windownavigation.moc"
