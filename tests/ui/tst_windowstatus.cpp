// What the main window tells the seller, on the real widgets (offscreen) with a real settings file:
// the status line, the accessible names, one-line boxes, and the Save dialog's folder check.
#include "WindowFixture.h"
#include "support/TempFolder.h"

#include "storage/FormProfile.h"
#include "storage/ProfileFile.h"
#include "ui/FieldCatalogue.h"
#include "ui/FieldControls.h"
#include "ui/OptionsDialog.h"
#include "ui/StatusTexts.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using namespace lw;
using lw::test::answering;
using lw::test::WindowFixture;

namespace {

QString accessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : u"<no interface>"_s;
}

// What a screen reader says for a box: on Linux Qt names a drop-down list by its text, so the
// name that says what it is for is its line edit's (and its label's, through the relation).
QString spokenName(QWidget* widget) {
    if (auto* list = qobject_cast<QComboBox*>(widget); list && list->lineEdit())
        return accessibleName(list->lineEdit());
    return accessibleName(widget);
}

// The name of the label that labels `widget`, empty for none.
QString labelledBy(QWidget* widget) {
    const auto labels = QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

// The status line as a screen reader reads it.
QString statusText(WindowFixture& f) {
    return accessibleName(f.window().statusBar());
}

// The part of the status line that shows `text`.
QLabel* statusPart(WindowFixture& f, QStringView starting) {
    for (QLabel* part : f.window().statusBar()->findChildren<QLabel*>()) {
        if (part->isVisibleTo(f.window().statusBar()) && part->text().startsWith(starting))
            return part;
    }
    return nullptr;
}

bool isWarning(WindowFixture& f, QLabel* part) {
    return part->palette().color(QPalette::WindowText) !=
           f.window().statusBar()->palette().color(QPalette::WindowText);
}

// Types `text` through the input method, as Japanese text (and emoji) reach a box.
void commit(QWidget* box, const QString& text) {
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(box, &typed);
}

// Replaces the whole text of a line or body box, the way a seller does: select all, type.
void replaceText(QWidget* box, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* body = qobject_cast<QPlainTextEdit*>(box))
        body->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        commit(box, text);
}

QString readKey(const QString& path, const QString& key) {
    return ProfileFile::read(path, ProfileFile::BasicSection, key, u"<absent>"_s, 1024);
}

// Answers a message box: its text into `text`, then OK.
test::Answer readMessage(QString& text) {
    return [&text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        text = box->text();
        box->accept();
    };
}

} // namespace

class TestWindowStatus : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusLineBelowTheClientArea();
    void statusTextHasMargins();
    void titleCount_data();
    void titleCount();
    void titleLimitReadAgain();
    void outsideCharacters_data();
    void outsideCharacters();
    void outsideCharactersOfALoadedListing();
    void untickedRowsNamed_data();
    void untickedRowsNamed();
    void saveAsksAboutOutsideCharacters_data();
    void saveAsksAboutOutsideCharacters();
    void pasteOutcome_data();
    void pasteOutcome();
    void formNotFoundWithTheEverydayBrowser();
    void longMessagesKeepTheWidth_data();
    void longMessagesKeepTheWidth();
    void accessibleNames_data();
    void accessibleNames();
    void everyBoxHasAName();
    void fillRowsNameShownControls();
    void pastedLineBreaksDropped_data();
    void pastedLineBreaksDropped();
    void listingWithLineBreaksSaves();
    void linkAddressLosesLineBreaks();
    void saveDialogRefusesMissingFolder_data();
    void saveDialogRefusesMissingFolder();
};

// ---- the status line

void TestWindowStatus::statusLineBelowTheClientArea() {
    WindowFixture f;
    MainWindow& w = f.window();
    QStatusBar* status = w.statusBar();
    QVERIFY(status);
    QVERIFY(status->isVisibleTo(&w));
    QCOMPARE(w.centralWidget()->size(), QSize(7815 / 15, 6855 / 15));
    QVERIFY(status->geometry().top() >= w.centralWidget()->geometry().bottom());
    QCOMPARE(w.size().height(), status->geometry().bottom() + 1); // the window grew by its height
    QVERIFY(status->height() > 0);
    QCOMPARE(w.minimumSize(), w.maximumSize()); // still fixed
    QCOMPARE(accessibleName(status), u"タイトル 0/65"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(status)->role(), QAccessible::StatusBar);
    // Its final height before the window is shown: start-up places the window with it.
    const QSize before = w.size();
    QVERIFY(f.showActive());
    QCOMPARE(w.size(), before);
}

// The status text keeps a margin from the window's left and right edges.
void TestWindowStatus::statusTextHasMargins() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.find<QLineEdit>(u"Text3"_s)->setText(u"♡"_s);
    QStatusBar* line = f.window().statusBar();
    QLabel* first = statusPart(f, u"Shift_JIS");
    QLabel* last = statusPart(f, u"タイトル");
    QVERIFY(first && last);
    QTRY_VERIFY(first->mapTo(line, QPoint(0, 0)).x() >= 4);
    QVERIFY(last->mapTo(line, QPoint(last->width(), 0)).x() <= line->width() - 4);
}

void TestWindowStatus::titleCount_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("typed");     // typed key by key into the title
    QTest::addColumn<QString>("committed"); // then through the input method
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("warning");

    const QStringList plain{u"TopMost=False"_s};
    QTest::newRow("nothing typed") << plain << QString() << QString() << u"タイトル 0/65"_s << false;
    QTest::newRow("65 characters") << plain << QString(65, u'a') << QString() << u"タイトル 65/65"_s << false;
    QTest::newRow("66 characters: a warning, nothing cut")
        << plain << QString(65, u'a') << u"b"_s << u"タイトル 66/65（1文字超過）"_s << true;
    QTest::newRow("an emoji is one character")
        << plain << QString(64, u'a') << u"😀"_s << u"タイトル 65/65"_s << false;
    QTest::newRow("a stored TitleLimit") << QStringList{u"TopMost=False"_s, u"TitleLimit=30"_s}
                                         << QString(30, u'a') << QString() << u"タイトル 30/30"_s << false;
    QTest::newRow("past a stored TitleLimit")
        << QStringList{u"TopMost=False"_s, u"TitleLimit=30"_s} << QString(30, u'a') << u"あ"_s
        << u"タイトル 31/30（1文字超過）"_s << true;
    QTest::newRow("an unusable TitleLimit: the site's")
        << QStringList{u"TopMost=False"_s, u"TitleLimit=abc"_s} << u"abc"_s << QString() << u"タイトル 3/65"_s
        << false;
}

void TestWindowStatus::titleCount() {
    QFETCH(QStringList, settings);
    QFETCH(QString, typed);
    QFETCH(QString, committed);
    QFETCH(QString, shown);
    QFETCH(bool, warning);

    WindowFixture f(settings);
    QVERIFY(f.showActive());
    auto* title = f.find<QLineEdit>(u"Text3"_s);
    title->setFocus();
    QTest::keyClicks(title, typed);
    if (!committed.isEmpty())
        commit(title, committed);
    QCOMPARE(title->text(), typed + committed); // nothing cut

    QLabel* part = statusPart(f, u"タイトル");
    QVERIFY(part);
    QCOMPARE(part->text(), shown);
    QCOMPARE(isWarning(f, part), warning);
    QVERIFY2(statusText(f).endsWith(shown), qPrintable(statusText(f)));
}

void TestWindowStatus::titleLimitReadAgain() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.find<QLineEdit>(u"Text3"_s)->setText(QString(20, u'a'));
    QCOMPARE(statusPart(f, u"タイトル")->text(), u"タイトル 20/65"_s);

    f.find<QAction>(u"mnuT_Option"_s)->trigger();
    QPointer<OptionsDialog> dialog = f.window().optionsDialog();
    QVERIFY(dialog);
    QVERIFY(f.settings().write(u"TitleLimit", u"10"));
    QCOMPARE(statusPart(f, u"タイトル")->text(), u"タイトル 20/65"_s); // not read at every change
    dialog->close();
    QTRY_VERIFY(!dialog);
    QCOMPARE(statusPart(f, u"タイトル")->text(), u"タイトル 20/10（10文字超過）"_s);

    // Changed while the seller works elsewhere: read again when the window is active again.
    QVERIFY(f.settings().write(u"TitleLimit", u"20"));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QCOMPARE(statusPart(f, u"タイトル")->text(), u"タイトル 20/10（10文字超過）"_s);
    QVERIFY(f.showActive());
    QCOMPARE(statusPart(f, u"タイトル")->text(), u"タイトル 20/20"_s);
}

void TestWindowStatus::outsideCharacters_data() {
    QTest::addColumn<QStringList>("boxes"); // a box per text, in the same order
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("shown");

    QTest::newRow("one in the title")
        << QStringList{u"Text3"_s} << QStringList{u"可愛い♡"_s} << u"Shift_JIS にない文字: ♡ (タイトル)"_s;
    QTest::newRow("in a caption") << QStringList{u"Text1_2"_s} << QStringList{u"𠮷野家"_s}
                                  << u"Shift_JIS にない文字: 𠮷 (項目3 見出し)"_s;
    QTest::newRow("several in a body") << QStringList{u"Text2_2"_s} << QStringList{u"新品😀\n未使用♡😀"_s}
                                       << u"Shift_JIS にない文字: 😀 (項目3 本文), ♡ (項目3 本文)"_s;
    // Typed in the opposite order of the fields: shown in field order.
    QTest::newRow("several boxes, in field order")
        << QStringList{u"Text6_0"_s, u"Text4_1"_s, u"Text2_2"_s, u"Text3"_s}
        << QStringList{u"http://x/☺.jpg"_s, u"横浜市♡"_s, u"😀"_s, u"♡"_s}
        << u"Shift_JIS にない文字: ♡ (タイトル), 😀 (項目3 本文), ♡ (市区町村), ☺ (外部画像1)"_s;
    // toPlainText() would have made it a blank.
    QTest::newRow("a no-break space in a body")
        << QStringList{u"Text2_2"_s} << QStringList{u"新品\u00A0未使用"_s}
        << u"Shift_JIS にない文字: U+00A0 (項目3 本文)"_s;
    QTest::newRow("code page 932 characters are not named")
        << QStringList{u"Text3"_s, u"Text5_0"_s} << QStringList{u"①㈱髙～ニコン"_s, u"１０００"_s}
        << QString();
}

void TestWindowStatus::outsideCharacters() {
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, texts);
    QFETCH(QString, shown);

    WindowFixture f;
    QVERIFY(f.showActive());
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QWidget* box = f.box(boxes[i]);
        QVERIFY2(box, qPrintable(boxes[i]));
        box->setFocus();
        replaceText(box, texts[i]);
    }
    if (shown.isEmpty()) {
        QVERIFY2(!statusText(f).contains(u"Shift_JIS"_s), qPrintable(statusText(f)));
        return;
    }
    QLabel* part = statusPart(f, u"Shift_JIS");
    QVERIFY(part);
    QCOMPARE(part->text(), shown);
    QVERIFY(isWarning(f, part));
    QVERIFY2(statusText(f).startsWith(shown), qPrintable(statusText(f)));

    // Gone again once the characters are: all but the last box first, then the last.
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QVERIFY(statusText(f).contains(u"Shift_JIS"_s));
        replaceText(f.box(boxes[i]), u"普通の文字"_s);
    }
    QVERIFY2(!statusText(f).contains(u"Shift_JIS"_s), qPrintable(statusText(f)));
    QVERIFY(!statusPart(f, u"Shift_JIS"));
}

void TestWindowStatus::outsideCharactersOfALoadedListing() {
    WindowFixture f;
    Listing listing;
    listing.title = u"♡"_s;
    listing.rows[14].body = u"一行目\r\n😀"_s;
    listing.images[9].url = u"http://x/☺"_s;
    f.window().setListing(listing);
    QVERIFY(f.showActive());
    QVERIFY(statusPart(f, u"Shift_JIS"));
    // The image addresses are on a page made once the window has shown.
    QTRY_COMPARE(statusPart(f, u"Shift_JIS")->text(),
                 u"Shift_JIS にない文字: ♡ (タイトル), 😀 (項目15 本文), ☺ (外部画像10)"_s);
    f.window().setListing(Listing());
    QVERIFY(!statusText(f).contains(u"Shift_JIS"_s));
    QCOMPARE(statusText(f), u"タイトル 0/65"_s);
}

// A row with text whose include box is not ticked is left out of the description: the line says so.
void TestWindowStatus::untickedRowsNamed_data() {
    QTest::addColumn<QStringList>("boxes"); // typed into with "text", in order
    QTest::addColumn<QList<int>>("ticked"); // rows ticked afterwards
    QTest::addColumn<QString>("shown");
    QTest::newRow("a caption typed") << QStringList{u"Text1_2"_s} << QList<int>{}
                                     << u"項目3 は説明に入りません（チェックなし）"_s;
    QTest::newRow("a body typed") << QStringList{u"Text2_0"_s} << QList<int>{}
                                  << u"項目1 は説明に入りません（チェックなし）"_s;
    QTest::newRow("two rows, in row order") << QStringList{u"Text2_4"_s, u"Text1_1"_s} << QList<int>{}
                                            << u"項目2、項目5 は説明に入りません（チェックなし）"_s;
    QTest::newRow("ticked: nothing said") << QStringList{u"Text1_2"_s} << QList<int>{2} << QString();
    QTest::newRow("one of two ticked") << QStringList{u"Text1_2"_s, u"Text2_3"_s} << QList<int>{3}
                                       << u"項目3 は説明に入りません（チェックなし）"_s;
}

void TestWindowStatus::untickedRowsNamed() {
    QFETCH(QStringList, boxes);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, shown);
    WindowFixture f;
    QVERIFY(f.showActive());
    QVERIFY(!statusText(f).contains(u"チェックなし"_s)); // the rows' starting "　" is no text
    for (const QString& key : boxes) {
        QWidget* box = f.box(key);
        box->setFocus();
        replaceText(box, u"新品です"_s);
    }
    for (int row : ticked)
        QTest::mouseClick(f.find<QCheckBox>(u"Check1_%1"_s.arg(row)), Qt::LeftButton, Qt::KeyboardModifiers(),
                          QPoint(8, 8));
    if (shown.isEmpty()) {
        QVERIFY2(!statusText(f).contains(u"チェックなし"_s), qPrintable(statusText(f)));
        return;
    }
    QLabel* part = statusPart(f, u"項目");
    QVERIFY(part);
    QCOMPARE(part->text(), shown);
    QVERIFY(isWarning(f, part));
    // Ticking the rows named, or emptying them, takes it away.
    const int first = shown.mid(2, shown.indexOf(u' ') - 2).section(u'、', 0, 0).toInt() - 1;
    auto* box = f.find<QCheckBox>(u"Check1_%1"_s.arg(first));
    box->setCheckState(Qt::PartiallyChecked); // greyed (from a file): still left out
    QVERIFY(statusText(f).contains(u"項目%1 "_s.arg(first + 1)) ||
            statusText(f).contains(u"項目%1、"_s.arg(first + 1)));
    box->setCheckState(Qt::Checked);
    QVERIFY(!statusText(f).contains(u"項目%1 は"_s.arg(first + 1)));
    QVERIFY(!statusText(f).contains(u"項目%1、"_s.arg(first + 1)));
}

// Save with characters the file cannot hold asks first, naming them as the line does; キャンセル
// writes nothing.
void TestWindowStatus::saveAsksAboutOutsideCharacters_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer"); // empty: no question expected
    QTest::addColumn<QString>("stored"); // the key's value in the file afterwards
    QTest::newRow("a heart, saved") << u"Text3"_s << u"可愛い♡"_s << u"保存"_s << u"可愛い?"_s;
    QTest::newRow("a heart, cancelled") << u"Text3"_s << u"可愛い♡"_s << u"キャンセル"_s << u"元のタイトル"_s;
    QTest::newRow("a no-break space in a body, saved")
        << u"Text2_0"_s << u"新品\u00A0未使用"_s << u"保存"_s << u"新品?未使用"_s;
    QTest::newRow("what the code page maps: no question")
        << u"Text3"_s << u"①㈱髙～"_s << QString() << u"①㈱髙～"_s;
}

void TestWindowStatus::saveAsksAboutOutsideCharacters() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    test::TempFolder files;
    files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=元のタイトル"_s, u"Text2_0=元の本文"_s}));
    const QString path = files.file(u"item.qlx"_s);
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    QWidget* target = f.box(box);
    target->setFocus();
    replaceText(target, text);
    QString asked;
    const QStringList seen = answering(
        answer.isEmpty() ? QList<test::Answer>{} : QList<test::Answer>{test::clickText(answer, &asked)},
        [&] { f.find<QAction>(u"mnuF_Save"_s)->trigger(); });
    QCOMPARE(seen, answer.isEmpty() ? QStringList() : QStringList{u"QMessageBox"_s});
    if (!answer.isEmpty()) {
        QLabel* named = statusPart(f, u"Shift_JIS");
        QVERIFY(named);
        QVERIFY2(asked.contains(named->text()), qPrintable(asked));
    }
    const QString key = box == u"Text3"_s ? box : u"Text2_0"_s;
    QCOMPARE(readKey(path, key), stored);
    QCOMPARE(f.window().isUnsaved(), answer == u"キャンセル"_s);
}

void TestWindowStatus::pasteOutcome_data() {
    QTest::addColumn<bool>("formFound");
    QTest::addColumn<int>("filled");
    QTest::addColumn<QStringList>("missed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("warning");
    QTest::newRow("a full form") << true << 42 << QStringList() << u"貼り付け 42/42 項目 — 出品"_s << false;
    // The report names the controls; the line shows what the window calls them.
    QTest::newRow("a partial form")
        << true << 39 << QStringList{u"quantity"_s, u"city"_s, u"reservePrice"_s}
        << u"貼り付け 39/42 項目 — 出品 — 入力できなかった項目: 数量, 市区町村, 最低落札価格"_s << true;
    QTest::newRow("no form")
        << false << 0 << QStringList()
        << u"貼り付け: 出品フォームが見つかりませんでした（ウィンドウ 2 個を調べました）"_s << true;
}

// No form found while the seller's everyday browser runs (here a program of a browser's name):
// the line says that Paste looks only in Lotwright's browser, and where to open the form.
void TestWindowStatus::formNotFoundWithTheEverydayBrowser() {
#ifdef Q_OS_WIN
    QSKIP("the everyday browser is not looked for on Windows");
#else
    test::TempFolder folder;
    const QString fake = folder.file(u"chromium"_s);
    QVERIFY(QFile::copy(u"/bin/sleep"_s, fake));
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess browser;
    browser.start(fake, {u"60"_s});
    QVERIFY(browser.waitForStarted());
    WindowFixture f;
    QVERIFY(f.showActive());
    PasteReport report;
    report.formFound = false;
    report.rows = 42;
    report.windowsLookedAt = 1;
    f.window().showPasteReport(report);
    QVERIFY2(statusText(f).contains(u"Lotwright のブラウザーの中だけを探します"_s),
             qPrintable(statusText(f)));
    QVERIFY(statusText(f).contains(u"出品中商品表示"_s));
    PasteReport found;
    found.formFound = true;
    found.rows = 42;
    found.filled = 42;
    f.window().showPasteReport(found);
    QVERIFY(!statusText(f).contains(u"だけを探します"_s));
    browser.kill();
    browser.waitForFinished();
#endif
}

void TestWindowStatus::pasteOutcome() {
    QFETCH(bool, formFound);
    QFETCH(int, filled);
    QFETCH(QStringList, missed);
    QFETCH(QString, shown);
    QFETCH(bool, warning);

    WindowFixture f;
    QVERIFY(f.showActive());
    f.find<QLineEdit>(u"Text3"_s)->setText(u"♡"_s);
    PasteReport report;
    report.formFound = formFound;
    report.rows = 42;
    report.filled = filled;
    report.missed = missed;
    report.windowTitle = formFound ? u"出品"_s : QString();
    report.windowsLookedAt = 2;
    const QStringList seen = answering({}, [&] { f.window().showPasteReport(report); });
    QVERIFY2(seen.isEmpty(), qPrintable(seen.join(u", "))); // no dialog
    QLabel* part = statusPart(f, u"貼り付け");
    QVERIFY(part);
    // Without the form, a browser of the machine's may add where to open it (tested below).
    if (!formFound && part->text() != shown)
        shown += u" — "_s + everydayBrowserHint();
    QCOMPARE(part->text(), shown);
    QCOMPARE(isWarning(f, part), warning);
    // Every part in the one line a screen reader reads, in their order on screen.
    QCOMPARE(statusText(f), u"Shift_JIS にない文字: ♡ (タイトル)　"_s + shown + u"　タイトル 1/65"_s);

    // However long the other parts, the title's count stays whole; they are cut on screen only.
    QLabel* count = statusPart(f, u"タイトル");
    QTRY_VERIFY(count->width() >= count->fontMetrics().horizontalAdvance(count->text()));
    if (part->fontMetrics().horizontalAdvance(shown) > part->width())
        QCOMPARE(part->toolTip(), shown);

    // The next Paste replaces the line.
    PasteReport next;
    next.formFound = true;
    next.rows = 42;
    next.filled = 42;
    f.window().showPasteReport(next);
    QCOMPARE(statusPart(f, u"貼り付け")->text(), u"貼り付け 42/42 項目"_s);

    // A browser command that fails replaces it: the outcome no longer says what the browser shows.
    const QStringList failure = answering({test::clickButton(QMessageBox::Ok)}, [&] {
        f.window().showBrowserError(u"ブラウザーを起動できませんでした。\n設定を確かめてください。"_s);
    });
    QCOMPARE(failure, QStringList{u"QMessageBox"_s});
    QVERIFY(!statusText(f).contains(u"貼り付け"_s));
    QLabel* failed = statusPart(f, u"ブラウザー");
    QVERIFY(failed);
    QCOMPARE(failed->text(), u"ブラウザーを起動できませんでした。 設定を確かめてください。"_s);
    QVERIFY(isWarning(f, failed));

    // The next Preview runs: the failure no longer holds (a new one would say so again).
    QTest::mouseClick(f.find<QPushButton>(u"Command4_0"_s), Qt::LeftButton);
    QVERIFY2(!statusText(f).contains(u"ブラウザー"_s), qPrintable(statusText(f)));
    QCOMPARE(statusText(f), u"Shift_JIS にない文字: ♡ (タイトル)　タイトル 1/65"_s);
}

// The longest things the line says: the window keeps its width, the text is cut on screen only,
// and the whole of it is in the line's tooltip and accessible description.
void TestWindowStatus::longMessagesKeepTheWidth_data() {
    QTest::addColumn<bool>("failure");
    QTest::addColumn<int>("missedRows");
    QTest::newRow("a Paste that filled nothing of the form") << false << 42;
    QTest::newRow("a Paste that missed one field") << false << 1;
    QTest::newRow("no browser on the machine") << true << 0;
}

void TestWindowStatus::longMessagesKeepTheWidth() {
    QFETCH(bool, failure);
    QFETCH(int, missedRows);

    WindowFixture f;
    QVERIFY(f.showActive());
    MainWindow& w = f.window();
    const QSize before = w.size();
    QCOMPARE(before.width(), 7815 / 15);
    // Characters outside the code page in a long title: a second long part on the line.
    f.find<QLineEdit>(u"Text3"_s)->setText(u"♡♢♤♧☀☁☂☃★☆♪♫ とても長いタイトルの商品"_s);
    if (failure) {
        answering({test::clickButton(QMessageBox::Ok)}, [&] {
            w.showBrowserError(u"ブラウザーが見つかりません。Chromium、Google Chrome、Microsoft Edge、Brave "
                               u"のどれかをインストールするか、設定ファイル「"_s +
                               f.settingsPath() +
                               u"」の BrowserPath にブラウザーのプログラムのパスを書いてください。"_s);
        });
    } else {
        PasteReport report;
        report.formFound = true;
        report.rows = 42;
        report.filled = 42 - missedRows;
        for (const ProfileRow& row : builtInProfile(u"classic")->rows) {
            if (report.missed.size() < missedRows)
                report.missed.append(row.field);
        }
        report.windowTitle = u"オークション - 商品の出品 - とても長いウィンドウのタイトル"_s;
        w.showPasteReport(report);
    }
    QStatusBar* line = w.statusBar();
    const QString whole = statusText(f);
    QVERIFY(whole.contains(failure ? u"ブラウザー"_s : u"貼り付け"_s));
    QApplication::processEvents();
    QTRY_COMPARE(w.size(), before);
    QCOMPARE(line->width(), before.width());
    QCOMPARE(w.minimumSize(), w.maximumSize());
    // The count is whole and inside the line.
    QLabel* count = statusPart(f, u"タイトル");
    QVERIFY(count);
    QVERIFY(count->width() >= count->fontMetrics().horizontalAdvance(count->text()));
    QVERIFY(count->mapTo(line, QPoint(count->width(), 0)).x() <= line->width());
    // Too long for the line: cut on screen, whole for the tooltip and the screen reader.
    QTRY_COMPARE(line->toolTip(), whole);
    QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Description), whole);
    // A short outcome afterwards leaves nothing cut and no tooltip.
    f.find<QLineEdit>(u"Text3"_s)->setText(u"短い"_s);
    PasteReport full;
    full.formFound = true;
    full.rows = 42;
    full.filled = 42;
    w.showPasteReport(full);
    QTRY_COMPARE(line->toolTip(), QString());
    QCOMPARE(w.size(), before);
}

// ---- accessible names

void TestWindowStatus::accessibleNames_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    const auto row = [](const QString& object, const QString& name) {
        QTest::newRow(qPrintable(object)) << object << name;
    };
    row(u"Text3"_s, u"タイトル"_s);
    row(u"Text1_0"_s, u"項目1 見出し"_s);
    row(u"Text2_0"_s, u"項目1 本文"_s);
    row(u"Text1_14"_s, u"項目15 見出し"_s);
    row(u"Text2_14"_s, u"項目15 本文"_s);
    row(u"Check1_3"_s, u"項目4 表示"_s);
    row(u"Combo1_6"_s, u"文字サイズ"_s);
    row(u"Combo1_0"_s, u"数量"_s);
    row(u"Text5_0"_s, u"開始価格"_s);
    row(u"Combo1_1"_s, u"オークション期間"_s);
    row(u"Text5_1"_s, u"希望落札価格"_s);
    row(u"Combo1_3"_s, u"自動再出品"_s);
    row(u"Combo1_2"_s, u"終了時間"_s);
    row(u"Combo1_4"_s, u"都道府県"_s);
    row(u"Text4_1"_s, u"市区町村"_s);
    row(u"Text5_2"_s, u"注目のオークション"_s);
    row(u"Text5_3"_s, u"即買価格"_s);
    row(u"Text5_4"_s, u"最低落札価格"_s);
    row(u"Combo1_5"_s, u"目立ちアイコン"_s);
    row(u"Text4_0"_s, u"マイ・オークションバナー"_s);
    row(u"Text4_2"_s, u"Yahoo!かんたん決済バナー"_s);
    row(u"Text6_0"_s, u"外部画像1"_s);
    row(u"Check4_9"_s, u"外部画像10 表示"_s);
    row(u"Text6_9"_s, u"外部画像10"_s);
    // A control with a caption of its own keeps it.
    row(u"Check3_24"_s, u"入札者評価制限"_s);
    row(u"Command4_1"_s, u"貼り付け"_s);
    row(u"Command1_0"_s, u"太字"_s); // a picture button
    row(u"Command1_3"_s, u"中央揃え"_s);
    // The options dialog.
    row(u"options txtID"_s, u"ID"_s);
    row(u"options Text1_0"_s, u"テーブル幅"_s);
    row(u"options Text1_1"_s, u"項目幅"_s);
    row(u"options Text1_2"_s, u"セル余白"_s);
}

void TestWindowStatus::accessibleNames() {
    QFETCH(QString, object);
    WindowFixture f;
    QWidget* widget = nullptr;
    if (object.startsWith(u"options ")) {
        f.find<QAction>(u"mnuT_Option"_s)->trigger();
        widget = f.window().optionsDialog()->findChild<QWidget*>(object.mid(8));
    } else {
        widget = f.box(object);
    }
    QVERIFY2(widget, qPrintable(object));
    QFETCH(QString, name);
    QCOMPARE(spokenName(widget), name);
    // A box with a label beside it is labelled by it.
    static const QSet<QString> labelled = {u"Combo1_0"_s, u"Text5_0"_s,  u"Combo1_1"_s, u"Text5_1"_s,
                                           u"Combo1_3"_s, u"Combo1_2"_s, u"Combo1_4"_s, u"Text4_1"_s,
                                           u"Text5_2"_s,  u"Text5_3"_s,  u"Text5_4"_s,  u"Combo1_5"_s};
    if (labelled.contains(object))
        QCOMPARE(labelledBy(widget), name + u"："_s);
}

// No text box or drop-down list of either window is left without a name, and no two share one.
void TestWindowStatus::everyBoxHasAName() {
    WindowFixture f;
    f.find<QAction>(u"mnuT_Option"_s)->trigger();
    for (QWidget* root :
         {static_cast<QWidget*>(&f.window()), static_cast<QWidget*>(f.window().optionsDialog())}) {
        QSet<QString> names;
        int boxes = 0;
        for (QWidget* widget : root->findChildren<QWidget*>()) {
            const bool isBox =
                qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                (qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget->parent()));
            if (!isBox || widget->window() != root)
                continue;
            ++boxes;
            const QString name = spokenName(widget);
            QVERIFY2(!name.isEmpty(), qPrintable(widget->objectName()));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
        // The window: the title, the captions, the one body box (named after the row it shows),
        // the drop-down lists, the line boxes of pages 1-2 and the image addresses; on the page of
        // today's form the category, five lists, the other method's name and fee, the image files.
        QCOMPARE(boxes, root == &f.window() ? 1 + 15 + 1 + 7 + 5 + 3 + 10 + 1 + 5 + 2 + 10 : 4);
    }
}

// Every row of the fill table fills a control the window has, and the name a Paste reports for
// it is the one the seller sees there (and a screen reader says): the label beside the box, the
// check box's caption, the frame around option buttons. Each row's name is its own.
void TestWindowStatus::fillRowsNameShownControls() {
    WindowFixture f;
    QVERIFY(f.showActive());
    f.window().listing(); // every page made
    QSet<QString> names;
    for (const ProfileRow& row : builtInProfile(u"classic")->rows) {
        const QString control = controlKeyOfField(row.field);
        const QString name = shownName(&f.window(), control);
        QVERIFY2(!name.isEmpty(), qPrintable(control));
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
        if (control == u"Text2") {
            // The description: every row's body, the documents of the one body box.
            QVERIFY(f.window().findChild<QPlainTextEdit*>(control));
            for (int n = 0; n < Listing::RowCount; ++n)
                QVERIFY(f.window().findChild<QTextDocument*>(control + u'_' + QString::number(n)));
            continue;
        }
        if (auto* widget = f.window().findChild<QWidget*>(control)) {
            QCOMPARE(spokenName(widget), name);
            continue;
        }
        // A control array: option buttons in their frame.
        auto* first = f.window().findChild<QWidget*>(control + u"_0"_s);
        QVERIFY2(first, qPrintable(control));
        auto* frame = qobject_cast<QGroupBox*>(first->parentWidget());
        QVERIFY2(frame && control.startsWith(u"Option"), qPrintable(control));
        QCOMPARE(accessibleName(frame), name);
    }
    QCOMPARE(names.size(), 42);

    // A caption renamed in the window renames the field in the Paste report.
    f.find<QLabel>(u"Label1_0"_s)->setText(u"個数："_s);
    PasteReport report;
    report.formFound = true;
    report.rows = 42;
    report.filled = 41;
    report.missed = {u"quantity"_s};
    f.window().showPasteReport(report);
    QVERIFY(statusText(f).contains(u"入力できなかった項目: 個数"_s));
}

// ---- one-line boxes

void TestWindowStatus::pastedLineBreaksDropped_data() {
    QTest::addColumn<QString>("box"); // an object name; "options <name>" in the options dialog
    QTest::addColumn<QString>("key"); // where the value is saved: the listing's or the settings' key
    QTest::newRow("title") << u"Text3"_s << u"Text3"_s;
    QTest::newRow("caption") << u"Text1_7"_s << u"Text1_7"_s;
    QTest::newRow("price") << u"Text5_0"_s << u"Text5_0"_s;
    QTest::newRow("reserve price") << u"Text5_4"_s << u"Text5_4"_s;
    QTest::newRow("city") << u"Text4_1"_s << u"Text4_1"_s;
    QTest::newRow("banner text") << u"Text4_2"_s << u"Text4_2"_s;
    QTest::newRow("image address") << u"Text6_3"_s << u"Text6_3"_s;
    QTest::newRow("editable drop-down") << u"Combo1_2"_s << QString();
    QTest::newRow("options: ID") << u"options txtID"_s << u"txtID"_s;
    QTest::newRow("options: table width") << u"options Text1_0"_s << u"Form2Text1_0"_s;
}

void TestWindowStatus::pastedLineBreaksDropped() {
    QFETCH(QString, box);
    QFETCH(QString, key);

    WindowFixture f;
    QVERIFY(f.showActive());
    QApplication::clipboard()->setText(u"一行目\r\n二行目\r三行目\n四行目"_s);
    const QString oneLine = u"一行目 二行目 三行目 四行目"_s; // as Chromium takes it

    const bool inOptions = box.startsWith(u"options ");
    QLineEdit* edit = nullptr;
    if (inOptions) {
        f.find<QAction>(u"mnuT_Option"_s)->trigger();
        edit = f.window().optionsDialog()->findChild<QLineEdit*>(box.mid(8));
    } else if (auto* combo = f.find<QComboBox>(box)) {
        edit = combo->lineEdit();
    } else {
        edit = f.find<QLineEdit>(box);
    }
    QVERIFY2(edit, qPrintable(box));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), oneLine);
    // Dropped, or set by code: the same.
    edit->clear();
    QMimeData dragged;
    dragged.setText(u"x\r\ny"_s);
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDragMoveEvent move(QPoint(2, 2), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    QCOMPARE(edit->text(), u"x y"_s);
    edit->setText(u"a\nb"_s);
    QCOMPARE(edit->text(), u"a b"_s);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);

    if (inOptions) {
        QTest::mouseClick(f.window().optionsDialog()->findChild<QPushButton*>(u"Command1_1"_s),
                          Qt::LeftButton);
        QCOMPARE(readKey(f.settingsPath(), key), oneLine);
        return;
    }
    const QString path = f.folder().file(u"saved.qlx"_s);
    QString warning;
    const QStringList seen = answering({test::chooseFile(path), readMessage(warning)},
                                       [&] { f.find<QAction>(u"mnuF_Open_1"_s)->trigger(); });
    QCOMPARE(seen, QStringList{u"QFileDialog"_s}); // saved: no failure message
    QVERIFY(QFile::exists(path));
    if (!key.isEmpty()) {
        QCOMPARE(readKey(path, key), oneLine);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.count('\r'), bytes.count('\n')); // CR LF line ends only
        QVERIFY(bytes.contains(QByteArray(key.toLatin1() + '=')));
    }
}

// A title that holds a line break from elsewhere loses it in the box, so every save succeeds.
void TestWindowStatus::listingWithLineBreaksSaves() {
    WindowFixture f;
    Listing listing;
    listing.title = u"old title\rsecond part"_s;
    listing.rows[0].label = u"caption\r\nmore"_s;
    listing.amounts[0] = u"1000\n"_s;
    f.window().setListing(listing);
    QCOMPARE(f.window().listing().title, u"old title second part"_s);
    QCOMPARE(f.window().listing().rows[0].label, u"caption more"_s);
    QCOMPARE(f.window().listing().amounts[0], u"1000"_s);

    const QString path = f.folder().file(u"saved.qlx"_s);
    QVERIFY(f.showActive());
    const QStringList seen =
        answering({test::chooseFile(path)}, [&] { f.find<QAction>(u"mnuF_Open_1"_s)->trigger(); });
    QCOMPARE(seen, QStringList{u"QFileDialog"_s});
    QCOMPARE(readKey(path, u"Text3"_s), u"old title second part"_s);
}

// The link markup asks for the address in a one-line box of its own.
void TestWindowStatus::linkAddressLosesLineBreaks() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s});
    QVERIFY(f.showActive());
    auto* title = f.find<QLineEdit>(u"Text3"_s);
    QTest::mouseClick(title, Qt::LeftButton);
    title->setText(u"abc"_s);
    title->setSelection(1, 1);
    int width = 0;
    int captionWidth = 0;
    answering({[&](QWidget* dialog) {
                  width = dialog->width();
                  captionWidth = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
                  test::typeText(u"http://example.com/item\r\n"_s)(dialog);
              }},
              [&] { QTest::mouseClick(f.find<QPushButton>(u"Command1_5"_s), Qt::LeftButton); });
    // Room for the whole caption beside the title bar's buttons.
    QVERIFY2(width >= captionWidth + 100, qPrintable(u"%1 %2"_s.arg(width).arg(captionWidth)));
    QCOMPARE(title->text(), u"a<a href=\"http://example.com/item\">b</a>c"_s);
}

// ---- the Save dialog

void TestWindowStatus::saveDialogRefusesMissingFolder_data() {
    QTest::addColumn<bool>("atShutdown");    // the Save dialog of Yes at shutdown, or Save As
    QTest::addColumn<bool>("chooseAnother"); // after the message: a good name, or Cancel
    QTest::newRow("save as, then a folder that exists") << false << true;
    QTest::newRow("save as, then Cancel") << false << false;
    QTest::newRow("shutdown, then a folder that exists") << true << true;
    QTest::newRow("shutdown, then Cancel: the window stays") << true << false;
}

void TestWindowStatus::saveDialogRefusesMissingFolder() {
    QFETCH(bool, atShutdown);
    QFETCH(bool, chooseAnother);
    const QString missing = QDir::rootPath() + u"nonexistdir/x.qlx"_s; // "C:/…" on Windows
    QVERIFY(!QFile::exists(QDir::rootPath() + u"nonexistdir"_s));
    WindowFixture f;
    QVERIFY(f.showActive());
    f.find<QLineEdit>(u"Text3"_s)->setText(u"keep me"_s);
    const QString good = f.folder().file(u"x.qlx"_s);

    bool stayedOpen = false;
    QString message;
    const test::Answer refusedThenAnother = [&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        auto* name = files->findChild<QLineEdit*>(u"fileNameEdit"_s);
        QVERIFY(name);
        name->setText(missing);
        static_cast<QDialog*>(files)->accept(); // the message box comes up and is answered meanwhile
        stayedOpen = files->isVisible();
        if (chooseAnother) {
            name->setText(good);
            static_cast<QDialog*>(files)->accept();
        } else {
            files->reject();
        }
    };
    QList<test::Answer> answers{refusedThenAnother, readMessage(message)};
    QStringList expected{u"QFileDialog"_s, u"QMessageBox"_s};
    if (atShutdown) {
        answers.prepend(test::clickButton(QMessageBox::Yes));
        expected.prepend(u"QMessageBox"_s);
    }
    bool closed = false;
    const QStringList seen = answering(answers, [&] {
        if (atShutdown)
            closed = f.window().close();
        else
            f.find<QAction>(u"mnuF_Open_1"_s)->trigger();
    });
    QCOMPARE(seen, expected);
    QVERIFY(stayedOpen);
    QVERIFY2(message.contains(QDir::toNativeSeparators(QDir::rootPath() + u"nonexistdir"_s)) &&
                 message.contains(u"フォルダーが見つかりません"_s),
             qPrintable(message));
    if (atShutdown)
        QCOMPARE(closed, chooseAnother);

    QVERIFY(!QFile::exists(missing));
    QCOMPARE(f.window().currentFilePath(), chooseAnother ? good : QString());
    QCOMPARE(readKey(f.settingsPath(), u"QLXFILEPATH"_s), chooseAnother ? good : u"<absent>"_s);
    QCOMPARE(QFile::exists(good), chooseAnother);
    if (chooseAnother)
        QCOMPARE(readKey(good, u"Text3"_s), u"keep me"_s);
}

QTEST_MAIN(TestWindowStatus)
#include "tst_windowstatus.moc"
