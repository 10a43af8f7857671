// The options dialog on the real widgets (offscreen), with a real settings file and the real
// file-type registration inside a throw-away XDG home.
#include "LotwrightConfig.h"
#include "html/HtmlCode.h"
#include "model/Listing.h"
#include "platform/FileTypeAssociationXdg.h"
#include "storage/Cp932Codec.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "support/TempFolder.h"
#include "ui/CaptionRoom.h"
#include "ui/MainWindow.h"
#include "ui/OptionsDialog.h"
#include "ui/TryParseWholeNumber.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;
using lw::OptionsDialog;

namespace {

// Given to Settings::read() as the fallback, so that a key missing from the file can be told from
// one stored with an empty value.
const auto Absent = u"<absent>"_s;

// What the message box showed, if one came up.
struct Shown {
    // Timer ticks that found a message box. The other fields describe the latest box; an earlier
    // one is overwritten.
    int count = 0;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    int buttons = 0;
};

// Answers every message box that comes up while `action` runs with its OK (or else No) button.
template <typename Action> Shown answeringMessageBoxes(Action action) {
    // The timer callback writes here by reference. Both are locals, and the timer is destroyed
    // first, so the callback cannot outlive the result.
    Shown shown;
    QTimer timer;
    timer.setInterval(10);
    // A modal message box runs an event loop of its own while `action` waits for it, and this
    // timer keeps ticking in that loop. An action that handles no events gets no tick, so a
    // modeless box would go unnoticed and the count would stay 0.
    QObject::connect(&timer, &QTimer::timeout, [&shown] {
        // The cast gives null both when nothing modal is open and when the modal widget is some
        // other dialog; either is left alone until the next tick.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++shown.count;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.buttons = int(box->buttons().size());
        // button() returns null when the box has no such button, so a question without OK is
        // answered with No.
        QAbstractButton* answer = box->button(QMessageBox::Ok);
        if (!answer)
            answer = box->button(QMessageBox::No);
        // With neither button the box is rejected; otherwise `action` would wait for it forever.
        if (answer)
            QTest::mouseClick(answer, Qt::LeftButton);
        else
            box->reject();
    });
    timer.start();
    action();
    timer.stop();
    return shown;
}

} // namespace

// Each test gets a fresh home folder, settings and registration object from init(), opens the
// dialog with open(), works the widgets through box(), type(), checkBox() and button(), and then
// looks at the settings file and the registered type. Button 0 is OK, which checks the numbers
// first; button 1 is Cancel, which stores the texts unchecked.
class TestOptionsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void tryParseWholeNumber_data();
    void tryParseWholeNumber();

    void opensTopMostCentredWithCloseBoxOnly();
    void loadShowsStoredValues_data();
    void loadShowsStoredValues();
    void tabOrderAndFirstFocus();
    void enterAndEscPressNothing_data();
    void enterAndEscPressNothing();
    void okChecks_data();
    void okChecks();
    void cancelStoresTextsAsTypedInOrder();
    void closeBoxStoresNothing();
    void closingAppliesRegistration_data();
    void closingAppliesRegistration();
    void failedRegistrationIsSilent();
    void storedValuesReachTheNextDescription();
    void outlivesMainWindowAndEndsProgramLast();

private:
    // A shown dialog on the fixture's settings; null on failure.
    QPointer<OptionsDialog> open();
    // Widgets are looked up by object name on each call, since a test may open a second dialog.
    // These helpers need an open dialog: once it has closed, m_dialog is null and must not be
    // used.
    QLineEdit* box(const char* name) const {
        return m_dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    QCheckBox* checkBox() const { return m_dialog->findChild<QCheckBox*>(u"Check1_0"_s); }
    QPushButton* button(int index) const {
        return m_dialog->findChild<QPushButton*>(u"Command1_"_s + QString::number(index));
    }
    // Types `text` into the box: ASCII as key clicks, everything else as an input method commits
    // it (which is how Japanese and full-width text arrive).
    void type(const char* name, const QString& text) const {
        // Clearing first makes `text` replace what the dialog loaded. An empty `text` then simply
        // leaves the box empty.
        QLineEdit* edit = box(name);
        edit->clear();
        for (const QChar c : text) {
            // keyClick() takes a char, which cannot carry full-width characters. "+600" arrives as
            // four key clicks, "－３" as two commit events.
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit, char(c.unicode()));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(edit, &commit);
            }
        }
    }
    // Reads through the same Settings object that the dialog was given, and yields Absent when the
    // key is not there.
    QString stored(QStringView key) const { return m_settings->read(key, Absent); }
    // Judged by one file alone: the type counts as registered while its MIME package exists.
    bool registered() const { return QFileInfo::exists(m_type->mimePackagePath()); }

    // Holds the files behind the paths, settings and registration below, so cleanup() lets it go
    // last.
    std::unique_ptr<lw::test::TempFolder> m_home;
    lw::ProgramPaths m_paths;
    std::unique_ptr<lw::Settings> m_settings;
    std::unique_ptr<lw::FileTypeAssociationXdg> m_type;
    // Becomes null by itself when the dialog is deleted, which the tests wait for as the sign that
    // it has closed.
    QPointer<OptionsDialog> m_dialog;
};

// Qt Test calls this before each test function and again before each data row, so no row sees the
// settings or the registration of the row before.
void TestOptionsDialog::init() {
    m_home = std::make_unique<lw::test::TempFolder>();
    const QString home = m_home->path();
    // The variables must be set before Folders::fromEnvironment() reads them below. Otherwise the
    // registration would go to the real home of whoever runs the tests.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + u"/data"_s));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + u"/config"_s));
    // No machine-wide launchers: a package installed on the machine declares no type here.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(home + u"/system"_s));
    // An empty file is enough to stand for the program. The tests put lotwright.ini beside it and
    // expect m_paths.settingsPath to lead there.
    m_home->write(u"bin/lotwright"_s, "");
    m_paths = lw::ProgramPaths::forExecutable(m_home->file(u"bin/lotwright"_s));
    m_settings = std::make_unique<lw::Settings>(m_paths.settingsPath);
    // Separate from the dialog: tests use it to register the type beforehand and to find the MIME
    // package whose presence they check.
    m_type = std::make_unique<lw::FileTypeAssociationXdg>(
        m_paths.executablePath, QString(), lw::FileTypeAssociationXdg::Folders::fromEnvironment());
}

void TestOptionsDialog::cleanup() {
    // The dialog was built on *m_settings, so it goes before the settings do. It is still open
    // here when a test fails halfway or leaves it open; if it has already closed, the pointer is
    // null and the delete does nothing.
    delete m_dialog;
    m_type.reset();
    m_settings.reset();
    m_home.reset();
}

// Reports failure by returning null, because a failing QVERIFY leaves just the function it stands
// in; callers therefore wrap the call in their own QVERIFY. Calling it again is fine once the
// earlier dialog has closed, as m_dialog then points to the new one.
QPointer<OptionsDialog> TestOptionsDialog::open() {
    m_dialog = new OptionsDialog(*m_settings, m_paths);
    m_dialog->show();
    m_dialog->activateWindow();
    // QApplication::focusWidget() needs an active window, so the focus tests would fail without
    // this wait. After a timeout m_dialog stays set and cleanup() deletes the dialog.
    if (!QTest::qWaitForWindowActive(m_dialog))
        return nullptr;
    return m_dialog;
}

void TestOptionsDialog::tryParseWholeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("digits") << u"600"_s << true << 600;
    QTest::newRow("zero") << u"0"_s << true << 0;
    QTest::newRow("leading zeros") << u"007"_s << true << 7;
    QTest::newRow("full-width digits") << u"６００"_s << true << 600;
    QTest::newRow("full-width sign and digits") << u"－１５"_s << true << -15;
    QTest::newRow("plus sign") << u"+8"_s << true << 8;
    QTest::newRow("minus sign") << u"-1"_s << true << -1;
    QTest::newRow("blanks around") << u"  42 \t"_s << true << 42;
    QTest::newRow("ideographic spaces around") << u"\u300012\u3000"_s << true << 12;
    QTest::newRow("largest") << u"2147483647"_s << true << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest value
    // cannot be spelled as a plain int literal with a minus sign.
    QTest::newRow("smallest") << u"-2147483648"_s << true << int(-2147483647 - 1);
    QTest::newRow("full-width largest") << u"２１４７４８３６４７"_s << true << 2147483647;

    // From here on the texts are refused. Their value column is filler: on failure the test
    // compares with its own starting number instead.
    QTest::newRow("one above the largest") << u"2147483648"_s << false << 0;
    QTest::newRow("one below the smallest") << u"-2147483649"_s << false << 0;
    QTest::newRow("many digits") << u"123456789012345678901234567890"_s << false << 0;
    QTest::newRow("decimal point") << u"5.0"_s << false << 0;
    QTest::newRow("full-width decimal point") << u"６００．５"_s << false << 0;
    QTest::newRow("trailing point") << u"5."_s << false << 0;
    QTest::newRow("leading point") << u".5"_s << false << 0;
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("blanks only") << u" \u3000 "_s << false << 0;
    QTest::newRow("sign only") << u"-"_s << false << 0;
    QTest::newRow("letters") << u"abc"_s << false << 0;
    QTest::newRow("digits then letters") << u"12a"_s << false << 0;
    QTest::newRow("full-width letters") << u"ａｂｃ"_s << false << 0;
    QTest::newRow("blank inside") << u"1 2"_s << false << 0;
    QTest::newRow("blank after sign") << u"- 8"_s << false << 0;
    QTest::newRow("two signs") << u"+-8"_s << false << 0;
    QTest::newRow("trailing sign") << u"8-"_s << false << 0;
    QTest::newRow("thousands separator") << u"1,000"_s << false << 0;
    QTest::newRow("exponent") << u"1e3"_s << false << 0;
    QTest::newRow("hexadecimal") << u"0x10"_s << false << 0;
    QTest::newRow("kanji numerals") << u"六百"_s << false << 0;
}

void TestOptionsDialog::tryParseWholeNumber() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // No row has 12345 as its value, so a parser that writes to its output despite failing is
    // caught: "5.0" must return false and leave 12345, while "007" must return true and leave 7.
    const int untouched = 12345;
    int parsed = untouched;
    QCOMPARE(lw::TryParseWholeNumber(text, parsed), ok);
    QCOMPARE(parsed, ok ? value : untouched);
}

void TestOptionsDialog::opensTopMostCentredWithCloseBoxOnly() {
    QVERIFY(open());
    QCOMPARE(m_dialog->parent(), nullptr);
    QVERIFY(!m_dialog->isModal());
    QVERIFY(m_dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(m_dialog->windowTitle(), u"LotwrightVer%1.%2.%3"_s.arg(LOTWRIGHT_VERSION_MAJOR)
                                          .arg(LOTWRIGHT_VERSION_MINOR)
                                          .arg(LOTWRIGHT_VERSION_PATCH));
    // 2550 x 2415 twips; wider where the window system would cut the caption (Windows).
    QCOMPARE(m_dialog->size(), QSize(std::max(170, lw::captionRoom(m_dialog->windowTitle())), 161));
    // Equal limits keep the user from resizing the dialog. The 170 x 161 above follows from 15
    // twips to a pixel: 2550 / 15 = 170 and 2415 / 15 = 161.
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
    const Qt::WindowFlags flags = m_dialog->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Asked of the QWindow, which exists once the dialog has been shown, so this checks the flag
    // on the window itself and not just on the widget.
    QVERIFY(m_dialog->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The middle of an even width or height falls between two pixels and is rounded, which can put
    // the centres one pixel apart each way, 2 in all.
    QVERIFY((m_dialog->geometry().center() - screen.center()).manhattanLength() <= 2);
}

void TestOptionsDialog::loadShowsStoredValues_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("shownState");
    QTest::addColumn<bool>("registered"); // the type tied to the program beforehand (an installer)

    // A null QByteArray means that no file is written at all; the test tells it apart with
    // isNull().
    QTest::newRow("no settings file") << QByteArray() << int(Qt::Unchecked) << false;
    // A box never stored shows the type as it stands, so that the first OK keeps what an
    // installer registered; a stored state wins.
    QTest::newRow("no settings file, the type registered") << QByteArray() << int(Qt::Checked) << true;
    QTest::newRow("unticked, the type registered")
        << QByteArray("[basicsetting]\r\nForm2Check1_0=0\r\n") << int(Qt::Unchecked) << true;
    QTest::newRow("no box stored, the type registered")
        << QByteArray("[basicsetting]\r\ntxtID=seller_1\r\n") << int(Qt::Checked) << true;
    QTest::newRow("unticked") << QByteArray("[basicsetting]\r\nForm2Check1_0=0\r\n") << int(Qt::Unchecked)
                              << false;
    QTest::newRow("ticked") << QByteArray("[basicsetting]\r\nForm2Check1_0=1\r\n") << int(Qt::Checked)
                            << false;
    QTest::newRow("greyed") << QByteArray("[basicsetting]\r\nForm2Check1_0=2\r\n")
                            << int(Qt::PartiallyChecked) << false;
    // A number that is no check state, and an empty value in the next row, both show as unticked.
    QTest::newRow("unknown state") << QByteArray("[basicsetting]\r\nForm2Check1_0=7\r\n")
                                   << int(Qt::Unchecked) << false;
    QTest::newRow("empty state") << QByteArray("[basicsetting]\r\nForm2Check1_0=\r\n") << int(Qt::Unchecked)
                                 << false;
    QTest::newRow("texts and ID") << QByteArray("[basicsetting]\r\nForm2Text1_0=600\r\nForm2Text1_1=abc\r\n"
                                                "Form2Text1_2=\x82\x54\r\ntxtID=seller_1\r\n")
                                  << int(Qt::Unchecked) << false;
}

// The registration and the file have to be in place before open(), because the dialog fills its
// widgets from them as it loads.
void TestOptionsDialog::loadShowsStoredValues() {
    QFETCH(QByteArray, file);
    QFETCH(int, shownState);
    QFETCH(bool, registered);
    if (registered)
        QVERIFY(m_type->apply(lw::FileTypeAction::Register).ok);
    if (!file.isNull())
        m_home->write(u"bin/lotwright.ini"_s, file);
    // Differs from anything in the files, so a dialog that showed the ID held in memory instead of
    // the stored one would fail the txtID comparison below.
    m_settings->setSellerId(u"in memory only"_s);
    QVERIFY(open());

    // Expected texts come from the same reader the dialog uses, with an empty text for a missing
    // key. What is tested is thus which key lands in which box.
    auto storedOrEmpty = [this](QStringView key) {
        return m_settings->read(key, QString());
    };
    QCOMPARE(box("Text1_0")->text(), storedOrEmpty(lw::SettingsKey::TableWidth));
    QCOMPARE(box("Text1_1")->text(), storedOrEmpty(lw::SettingsKey::ItemWidth));
    QCOMPARE(box("Text1_2")->text(), storedOrEmpty(lw::SettingsKey::CellPadding));
    QCOMPARE(box("txtID")->text(), storedOrEmpty(lw::SettingsKey::SellerId));
    QCOMPARE(int(checkBox()->checkState()), shownState);

    // A click only ever toggles between unticked and ticked; greyed comes only from the file.
    for (int click = 0; click < 3; ++click) {
        // From greyed, the three clicks give ticked, unticked, ticked. A box left in three-state
        // mode would come back to greyed and fail here.
        const Qt::CheckState before = checkBox()->checkState();
        QTest::mouseClick(checkBox(), Qt::LeftButton);
        QCOMPARE(checkBox()->checkState(), before == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TestOptionsDialog::tabOrderAndFirstFocus() {
    QVERIFY(open());
    // The first entry is the widget that has the focus on opening, before any key is pressed.
    QStringList visited{QApplication::focusWidget()->objectName()};
    // There are seven stops, so the seventh Tab must return to the first box; the list has eight
    // names, with Text1_0 at both ends.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{u"Text1_0"_s, u"Text1_1"_s, u"Command1_0"_s, u"Command1_1"_s, u"Text1_2"_s,
                                   u"Check1_0"_s, u"txtID"_s, u"Text1_0"_s}));
}

void TestOptionsDialog::enterAndEscPressNothing_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");

    const QStringList places{u"Text1_0"_s, u"Command1_0"_s, u"Command1_1"_s, u"Check1_0"_s};
    // Four places with three keys each give twelve rows. The buttons are included because a
    // focused button is where Enter would most easily act as a click.
    for (const QString& place : places) {
        QTest::addRow("Enter in %s", qPrintable(place)) << place << int(Qt::Key_Return);
        QTest::addRow("keypad Enter in %s", qPrintable(place)) << place << int(Qt::Key_Enter);
        QTest::addRow("Esc in %s", qPrintable(place)) << place << int(Qt::Key_Escape);
    }
}

void TestOptionsDialog::enterAndEscPressNothing() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QVERIFY(open());
    // These numbers would pass the checks of OK. If a key did press OK, the dialog would close and
    // the settings file would appear, and the checks below would notice both.
    type("Text1_0", u"600"_s);
    type("Text1_1", u"150"_s);
    type("Text1_2", u"5"_s);
    auto* target = m_dialog->findChild<QWidget*>(focus);
    target->setFocus();

    const Shown shown = answeringMessageBoxes([&] {
        QTest::keyClick(target, Qt::Key(key));
        // Waiting inside the action gives the 10 ms timer several ticks to find a message box, and
        // lets a delayed close or deletion happen before the checks.
        QTest::qWait(50);
    });
    QCOMPARE(shown.count, 0);
    QVERIFY(m_dialog);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!QFileInfo::exists(m_paths.settingsPath));
}

void TestOptionsDialog::okChecks_data() {
    QTest::addColumn<QString>("tableWidth");
    QTest::addColumn<QString>("itemWidth");
    QTest::addColumn<QString>("cellPadding");
    QTest::addColumn<QString>("message"); // empty: every check passes and the dialog closes
    QTest::addColumn<QString>("focus");
    // After a passing OK: the three numbers as stored, as the check read them.
    QTest::addColumn<QStringList>("stored");

    const QString table = u"テーブル幅に誤りがあります"_s;
    const QString item = u"項目幅に誤りがあります"_s;
    const QString itemWide = u"項目幅が広すぎます"_s;
    const QString padding = u"セル余白に誤りがあります"_s;
    const QString paddingWide = u"セル余白が広すぎます"_s;
    // The plain form in which all spellings of 600, 150 and 5 must end up in the file.
    const QStringList typical{u"600"_s, u"150"_s, u"5"_s};

    QTest::newRow("typical") << u"600"_s << u"150"_s << u"5"_s << QString() << QString() << typical;
    QTest::newRow("full-width digits")
        << u"６００"_s << u"１５０"_s << u"５"_s << QString() << QString() << typical;
    QTest::newRow("blanks and ideographic spaces around")
        << u" 600 "_s << u"\u3000１５０\u3000"_s << u"  5"_s << QString() << QString() << typical;
    // Stored as the numbers read, not as typed: "+600" becomes 600, "＋０１５０" becomes 150 and "－３"
    // becomes -3.
    QTest::newRow("signs, full-width signs, leading zeros")
        << u"+600"_s << u"＋０１５０"_s << u"－３"_s << QString() << QString()
        << QStringList{u"600"_s, u"150"_s, u"-3"_s};
    // There is no lower limit. The item width has only to be below the table width, and -5 is
    // below -1.
    QTest::newRow("negatives") << u"-1"_s << u"-5"_s << u"-3"_s << QString() << QString()
                               << QStringList{u"-1"_s, u"-5"_s, u"-3"_s};
    QTest::newRow("minus zero") << u"600"_s << u"150"_s << u"-0"_s << QString() << QString()
                                << QStringList{u"600"_s, u"150"_s, u"0"_s};
    // The highest padding that passes; 11 is refused further down.
    QTest::newRow("padding 10") << u"600"_s << u"150"_s << u"10"_s << QString() << QString()
                                << QStringList{u"600"_s, u"150"_s, u"10"_s};
    QTest::newRow("largest table width") << u"２１４７４８３６４７"_s << u"150"_s << u"5"_s << QString()
                                         << QString() << QStringList{u"2147483647"_s, u"150"_s, u"5"_s};

    // The rows from here on fail. The checks run in the order table width, item width, item width
    // against table width, padding, padding limit, and stop at the first fault, so three empty
    // boxes give just the table width message.
    QTest::newRow("all empty") << QString() << QString() << QString() << table << u"Text1_0"_s
                               << QStringList();
    QTest::newRow("table width too large")
        << u"2147483648"_s << u"150"_s << u"5"_s << table << u"Text1_0"_s << QStringList();
    // The padding of 99 is too wide as well, but the table width is reported first and alone.
    QTest::newRow("letters as table width, padding 99")
        << u"abc"_s << u"150"_s << u"99"_s << table << u"Text1_0"_s << QStringList();
    QTest::newRow("full-width decimal table width")
        << u"６００．５"_s << u"150"_s << u"5"_s << table << u"Text1_0"_s << QStringList();
    QTest::newRow("item width empty")
        << u"600"_s << QString() << u"5"_s << item << u"Text1_1"_s << QStringList();
    // The item width must be strictly smaller, so 600 in a table of 600 is already too wide.
    QTest::newRow("item width equal")
        << u"600"_s << u"600"_s << u"5"_s << itemWide << u"Text1_1"_s << QStringList();
    QTest::newRow("full-width item width equal")
        << u"600"_s << u"６００"_s << u"5"_s << itemWide << u"Text1_1"_s << QStringList();
    // 601 against 600 is reported before the padding is looked at, so the "x" brings no message of
    // its own.
    QTest::newRow("item width wider, padding bad")
        << u"600"_s << u"601"_s << u"x"_s << itemWide << u"Text1_1"_s << QStringList();
    QTest::newRow("padding with decimal point")
        << u"600"_s << u"150"_s << u"5.0"_s << padding << u"Text1_2"_s << QStringList();
    QTest::newRow("padding 11") << u"600"_s << u"150"_s << u"11"_s << paddingWide << u"Text1_2"_s
                                << QStringList();
    QTest::newRow("full-width padding 11")
        << u"600"_s << u"150"_s << u"１１"_s << paddingWide << u"Text1_2"_s << QStringList();
}

void TestOptionsDialog::okChecks() {
    QFETCH(QString, tableWidth);
    QFETCH(QString, itemWidth);
    QFETCH(QString, cellPadding);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QStringList, stored);
    QVERIFY(open());
    type("Text1_0", tableWidth);
    type("Text1_1", itemWidth);
    type("Text1_2", cellPadding);
    type("txtID", u"seller"_s);

    const Shown shown = answeringMessageBoxes([this] { QTest::mouseClick(button(0), Qt::LeftButton); });

    if (message.isEmpty()) {
        QCOMPARE(shown.count, 0);
        // The dialog deletes itself after closing, through the event loop, so the pointer is
        // waited for and not compared at once.
        QTRY_VERIFY(m_dialog.isNull());
        // `this->` is needed: the fetched column `stored` hides the member function of the same
        // name.
        QCOMPARE(this->stored(lw::SettingsKey::TableWidth), stored[0]);
        QCOMPARE(this->stored(lw::SettingsKey::ItemWidth), stored[1]);
        QCOMPARE(this->stored(lw::SettingsKey::CellPadding), stored[2]);
        QCOMPARE(m_settings->sellerId(), u"seller"_s);
        return;
    }
    QCOMPARE(shown.count, 1);
    QCOMPARE(shown.title, u"Lotwright"_s);
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.icon, QMessageBox::NoIcon);
    QCOMPARE(shown.buttons, 1);
    // After a refusal the dialog must still be there, with the focus on the box at fault and all
    // texts as typed, so that the user can correct one entry and press OK again.
    QVERIFY(m_dialog && m_dialog->isVisible());
    QVERIFY(m_dialog->focusWidget());
    QCOMPARE(m_dialog->focusWidget()->objectName(), focus);
    QCOMPARE(box("Text1_0")->text(), tableWidth);
    QCOMPARE(box("Text1_1")->text(), itemWidth);
    QCOMPARE(box("Text1_2")->text(), cellPadding);
    // The file did not exist before, so its absence proves that a failed check stores nothing, not
    // even the values that passed. The ID in memory must be untouched too.
    QVERIFY(!QFileInfo::exists(m_paths.settingsPath));
    QCOMPARE(m_settings->sellerId(), QString());
}

// Cancel skips the number checks: "abc" as a table width is stored without a message, and
// full-width digits and blanks are kept where OK would turn them into plain numbers.
void TestOptionsDialog::cancelStoresTextsAsTypedInOrder() {
    QVERIFY(open());
    type("Text1_0", u"abc"_s);
    type("Text1_1", u"１５０"_s);
    type("Text1_2", u" 5 "_s);
    type("txtID", u"出品者_01"_s);
    QTest::mouseClick(checkBox(), Qt::LeftButton);

    const Shown shown = answeringMessageBoxes([this] { QTest::mouseClick(button(1), Qt::LeftButton); });
    QCOMPARE(shown.count, 0);
    QTRY_VERIFY(m_dialog.isNull());

    // One key per write, in order; the texts exactly as they stood in the boxes.
    const QByteArray expected =
        "[basicsetting]\r\nForm2Text1_0=abc\r\nForm2Text1_1=" + lw::Cp932Codec::encode(u"１５０") +
        "\r\nForm2Text1_2= 5 \r\n" + "Form2Check1_0=1\r\ntxtID=" + lw::Cp932Codec::encode(u"出品者_01") +
        "\r\n";
    // Compared as raw bytes, so the order of the keys, the CRLF line ends and the Cp932 encoding
    // all count.
    QCOMPARE(m_home->read(u"bin/lotwright.ini"_s), expected);
    QCOMPARE(m_settings->sellerId(), u"出品者_01"_s);
    // With no stored state and no registration the box opened unticked, so the one click ticked
    // it, and Cancel applied that as well.
    QVERIFY(registered());
}

// Unlike both buttons, the close box drops everything: the file, the ID in memory and the
// registration must be as they were, although two texts and the check box were changed.
void TestOptionsDialog::closeBoxStoresNothing() {
    const QByteArray before = "[basicsetting]\r\nForm2Text1_0=600\r\nForm2Check1_0=0\r\ntxtID=old\r\n";
    m_home->write(u"bin/lotwright.ini"_s, before);
    m_settings->setSellerId(u"old"_s);
    QVERIFY(open());
    type("Text1_0", u"700"_s);
    type("txtID", u"new"_s);
    QTest::mouseClick(checkBox(), Qt::LeftButton);

    QVERIFY(m_dialog->close());
    QTRY_VERIFY(m_dialog.isNull());
    QCOMPARE(m_home->read(u"bin/lotwright.ini"_s), before);
    QCOMPARE(m_settings->sellerId(), u"old"_s);
    QVERIFY(!registered());

    // The next opening shows the file again.
    QVERIFY(open());
    // A new dialog reads the file afresh; the 700 typed earlier went with the old one.
    QCOMPARE(box("Text1_0")->text(), u"600"_s);
    QCOMPARE(box("txtID")->text(), u"old"_s);
}

// The state on closing decides: ticked registers, unticked removes, greyed leaves the type as it
// is. A click on a greyed box ticks it, so "2" with one click ends as "1" and registered.
void TestOptionsDialog::closingAppliesRegistration_data() {
    QTest::addColumn<QString>("storedState");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("registeredBefore");
    QTest::addColumn<bool>("registeredAfter");
    QTest::addColumn<QString>("storedAfter");

    QTest::newRow("ticking registers") << u"0"_s << 1 << false << true << u"1"_s;
    QTest::newRow("ticked stays registered") << u"1"_s << 0 << true << true << u"1"_s;
    QTest::newRow("unticking removes") << u"1"_s << 1 << true << false << u"0"_s;
    QTest::newRow("greyed keeps a registration") << u"2"_s << 0 << true << true << u"2"_s;
    QTest::newRow("greyed registers nothing") << u"2"_s << 0 << false << false << u"2"_s;
    QTest::newRow("greyed then clicked registers") << u"2"_s << 1 << false << true << u"1"_s;
}

void TestOptionsDialog::closingAppliesRegistration() {
    QFETCH(QString, storedState);
    QFETCH(int, clicks);
    QFETCH(bool, registeredBefore);
    QFETCH(bool, registeredAfter);
    QFETCH(QString, storedAfter);
    m_settings->write(lw::SettingsKey::FileTypeBox, storedState);
    if (registeredBefore)
        QVERIFY(m_type->apply(lw::FileTypeAction::Register).ok);
    // Compared further down only in rows that registered beforehand.
    const QByteArray entryBefore = m_home->read(u"data/applications/lotwright-listing.desktop"_s);

    QVERIFY(open());
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(checkBox(), Qt::LeftButton);
    // Cancel will do here: it stores the state and applies it without needing valid numbers in the
    // empty boxes.
    QTest::mouseClick(button(1), Qt::LeftButton);
    QTRY_VERIFY(m_dialog.isNull());

    QCOMPARE(registered(), registeredAfter);
    QCOMPARE(stored(lw::SettingsKey::FileTypeBox), storedAfter);
    if (registeredAfter) {
        const QByteArray entry = m_home->read(u"data/applications/lotwright-listing.desktop"_s);
        // The entry must start this very executable; the path is quoted so that blanks in it do
        // not split the command, and %f stands for the file to open.
        QVERIFY(entry.contains(QByteArray("Exec=\"" + m_paths.executablePath.toUtf8() + "\" %f\n")));
        // The dialog registers with the program's own icon.
        if (storedAfter == u"1") {
            // Looked at just for a ticked box. In the greyed row the registration was made by
            // m_type in this test, not by the dialog.
            QFile programIcon(u":/icons/lotwright.svg"_s);
            QVERIFY(programIcon.open(QIODevice::ReadOnly));
            QCOMPARE(m_home->read(u"data/icons/hicolor/scalable/apps/lotwright.svg"_s),
                     programIcon.readAll());
        }
        // Closing with a ticked box on a type already registered, or with a greyed one, must leave
        // the entry the same byte for byte.
        if (registeredBefore)
            QCOMPARE(entry, entryBefore);
    }
}

void TestOptionsDialog::failedRegistrationIsSilent() {
    // A plain file stands where the data folder should be, so no folder can be made below it and
    // the registration has to fail.
    m_home->write(u"data"_s, "not a folder"); // XDG_DATA_HOME cannot be created
    QVERIFY(open());
    type("txtID", u"seller"_s);
    QTest::mouseClick(checkBox(), Qt::LeftButton);

    const Shown shown = answeringMessageBoxes([this] { QTest::mouseClick(button(1), Qt::LeftButton); });
    QCOMPARE(shown.count, 0);
    QTRY_VERIFY(m_dialog.isNull());
    QVERIFY(!registered());
    // The ticked state and the ID are stored even though the registration failed, so the setting
    // keeps what the user chose and not what was achieved.
    QCOMPARE(stored(lw::SettingsKey::FileTypeBox), u"1"_s);
    QCOMPARE(stored(lw::SettingsKey::SellerId), u"seller"_s);
    QCOMPARE(m_settings->sellerId(), u"seller"_s);
}

void TestOptionsDialog::storedValuesReachTheNextDescription() {
    lw::Listing listing;
    // One included row and the banner make the description contain an item cell and a link with
    // the seller ID, the two places checked at the end.
    listing.rows[0].included = lw::Ticked;
    listing.showBoothBanner = lw::Ticked;
    const QString preview = m_paths.previewPath();
    // Has HtmlCode write the preview file and reads it back. Failure of either step gives an empty
    // text, in which none of the contains() checks can succeed.
    auto description = [&] {
        if (!lw::HtmlCode(listing, *m_settings, preview).ok)
            return QString();
        QFile f(preview);
        return f.open(QIODevice::ReadOnly) ? lw::Cp932Codec::decode(f.readAll()) : QString();
    };
    // With nothing stored yet, the two numbers are left out and the attributes stand empty.
    QVERIFY(description().contains(u"<table width= border=0 cellspacing=1 cellpadding= "_s));

    // Typed in full width, with a sign and blanks: the description gets plain numbers.
    QVERIFY(open());
    type("Text1_0", u"６００"_s);
    type("Text1_1", u" +150"_s);
    type("Text1_2", u"\u3000５\u3000"_s);
    type("txtID", u"seller_9"_s);
    QTest::mouseClick(button(0), Qt::LeftButton);
    QTRY_VERIFY(m_dialog.isNull());

    const QString html = description();
    QVERIFY(html.contains(u"<table width=600 border=0 cellspacing=1 cellpadding=5 "_s));
    QVERIFY(html.contains(u"<tr><td width=150 "_s));
    // The closing ">" is part of the comparison, so nothing may follow the ID in the address.
    QVERIFY(html.contains(m_settings->siteAddresses().boothUrlPrefix + u"seller_9>"_s));
}

void TestOptionsDialog::outlivesMainWindowAndEndsProgramLast() {
    QPointer<lw::MainWindow> mainWindow = new lw::MainWindow(*m_settings, m_paths, QString());
    mainWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
    // An edit, so that the main window asks before it closes.
    mainWindow->findChild<QLineEdit*>(u"Text3"_s)->setText(u"edited"_s);
    auto* options = mainWindow->findChild<QAction*>(u"mnuT_Option"_s);
    QVERIFY(options);
    options->trigger();
    // Kept in m_dialog so that box(), type() and button() work on the dialog that the main window
    // opened.
    m_dialog = mainWindow->optionsDialog();
    QVERIFY(m_dialog);
    QVERIFY(m_dialog->isVisible());
    // Numbers that pass the checks, so that the later OK really closes the dialog. A refusal would
    // leave it open and the program running until the watchdog.
    type("Text1_0", u"600"_s);
    type("Text1_1", u"150"_s);
    type("Text1_2", u"5"_s);
    type("txtID", u"after main"_s);

    bool mainClosed = false;
    bool openAfterMainClosed = false;
    bool watchdogFired = false;
    // The main window's shutdown asks whether to save; the answer is No.
    const Shown shown = answeringMessageBoxes([&] {
        // Queued so that it runs inside exec() below. close() then waits in the save question
        // until the message box timer answers it.
        QTimer::singleShot(0, mainWindow, [&] {
            mainClosed = mainWindow->close();
            // The delay leaves time for the program to end with its main window, if it wrongly
            // did. The dialog is the timer's context: were it deleted along with the main window,
            // this would not run and openAfterMainClosed would stay false.
            QTimer::singleShot(200, m_dialog, [&] {
                openAfterMainClosed = m_dialog && m_dialog->isVisible();
                QTest::mouseClick(button(0), Qt::LeftButton);
            });
        });
        // Ends the event loop after ten seconds if the last window does not, so that a mistake
        // shows as a failed check and not as a test that hangs.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, this, [&] {
            watchdogFired = true;
            QCoreApplication::quit();
        });
        watchdog.start(10000);
        QApplication::exec(); // ends when the last window closes
    });
    // Deletes nothing if the window is already gone, as the pointer is then null.
    delete mainWindow;

    QVERIFY(mainClosed);
    QCOMPARE(shown.text, u"ファイルを上書き保存しますか？"_s);
    QVERIFY(openAfterMainClosed);
    QVERIFY(!watchdogFired);
    QVERIFY(m_dialog.isNull());
    QCOMPARE(m_settings->sellerId(), u"after main"_s);
    QCOMPARE(stored(lw::SettingsKey::SellerId), u"after main"_s);
}

// Supplies a main() with the QApplication that widgets need. The moc file is included after it
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
