// The behaviours every browser shows the same, against a real headless Chromium (the DevTools
// driver) and a real headless Firefox (the WebDriver BiDi driver), both driven through the window's
// own driver: each case has a row per browser. What belongs to one driver alone (how the browser is
// found, started and checked, its sessions) is in tst_browserchromium and tst_browserfirefox.
#include "ChromiumTestBrowser.h"
#include "FirefoxTestBrowser.h"
#include "FormFixtures.h"
#include "HeadlessChromium.h"
#include "HeadlessFirefox.h"
#include "LoopbackHttpServer.h"
#include "ReactSite.h"
#include "browser/AnyBrowserDriver.h"
#include "browser/BrowserCommands.h"
#include "browser/FillTable.h"
#include "storage/Cp932Codec.h"
#include "storage/FormProfile.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "storage/TextHelpers.h"
#include "support/TempFolder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using lw::test::checkedOf;
using lw::test::expectedFlags;
using lw::test::expectedValues;
using lw::test::fixtureUrl;
using lw::test::HeadlessChromium;
using lw::test::HeadlessFirefox;
using lw::test::parsedObject;
using lw::test::sampleListing;
using lw::test::TestBrowser;
using lw::test::valueOf;

namespace {

// Drives the program's browser commands and compares what the browser then shows with what each
// command reported. initTestCase builds a Lotwright per browser and starts that browser on the
// profile folder the Lotwright's paths name; both live in maps for the whole run. A case picks its
// pair by the browserName column, issues commands through Lotwright::run, which waits for them to
// end, and then looks into the pages through the TestBrowser. Settings and files outlast a case,
// but init closes the pages before each row, so the blank window has index 0. Patience is in
// milliseconds and the waits are multiples of it.
constexpr int Patience = 30000;

// Lotwright on a program folder of its own, with the window's driver and the browser it names.
struct Lotwright {
    // Everything hangs off the one folder: settings, preview file and profile are found through
    // these paths, so two Lotwrights with different folders do not see each other's state.
    Lotwright(const QString& folder, const QString& browser, const QStringList& switches) {
        paths.executablePath = folder + u"/lotwright"_s;
        paths.programFolder = folder + u"/"_s;
        paths.settingsPath = folder + u"/lotwright.ini"_s;
        settings = std::make_unique<lw::Settings>(paths.settingsPath);
        // The settings are written before the driver is built, so the driver finds them in place
        // whenever it chooses to read them.
        settings->write(lw::SettingsKey::BrowserPath, browser);
        // "/usr/bin/firefox-esr" gives true and "/usr/bin/chromium" false. run() relies on this to
        // know which driver must have answered, so another Firefox path would need this test
        // changed too.
        firefox = browser.endsWith(u"firefox-esr"_s);
        // The switches become one string parted by spaces, so a switch that itself holds a space
        // could not be told from two.
        settings->write(lw::SettingsKey::BrowserArguments, switches.join(u' '));
        driver = std::make_unique<lw::AnyBrowserDriver>(*settings, paths);
        // The second limit comes to 60000, under the 90000 milliseconds that run() waits, so a
        // command that reaches it can still report its failure before the test gives up.
        driver->setTimeouts(10000, 2 * Patience);
        commands = std::make_unique<lw::BrowserCommands>(*settings, paths, *driver);
    }

    // Runs `command` until `count` commands have ended and the BiDi session, if one was taken, is
    // ended too (the browser takes the next one); the messages and reports they gave are kept.
    bool run(const std::function<void(lw::BrowserCommands&)>& command, int count = 1) {
        // The spies are in place before the command is called; a signal emitted within the call
        // itself would otherwise be missed and the wait would run to its end.
        QSignalSpy finished(commands.get(), &lw::BrowserCommands::finished);
        QSignalSpy failed(commands.get(), &lw::BrowserCommands::failed);
        QSignalSpy pasted(commands.get(), &lw::BrowserCommands::pasted);
        command(*commands);
        // The wait keeps the event loop turning, which the driver needs to make progress. It stops
        // at `count` or more, so a surplus signal does not cost the full 90 seconds; the exact
        // number is checked at the end.
        const bool ended = QTest::qWaitFor([&] { return finished.count() >= count; }, 3 * Patience);
        // The lists are refilled on each run, before any return, so they are readable after a
        // false result too. A failure message does not by itself make run() return false: callers
        // check `messages` themselves.
        messages.clear();
        for (const QList<QVariant>& signal : std::as_const(failed))
            messages.append(signal.at(0).toString());
        // One entry per Paste that reported, in the order of the signals. After a preview or an
        // opened page the list is empty.
        reports.clear();
        for (const QList<QVariant>& signal : std::as_const(pasted))
            reports.append(signal.at(0).value<lw::PasteReport>());
        // Left without a value when no Paste reported, so a caller tests it before reading through
        // it.
        report = reports.isEmpty() ? std::nullopt : std::optional(reports.last());
        // The browser of the row answered, through the driver of its kind.
        const lw::BrowserDriver* expected =
            firefox ? static_cast<const lw::BrowserDriver*>(&driver->bidi()) : &driver->devTools();
        // The drivers are compared by address. This catches a command that succeeded through the
        // other browser's driver, which messages and reports alone would not show.
        if (driver->current() != expected)
            return false;
        // Exactly `count` ends are wanted, so a command that signals twice fails here. The session
        // is waited for last, and not at all if the commands did not end as expected; a case that
        // went on while it was still held could find the browser taken.
        return ended && finished.count() == count &&
               QTest::qWaitFor([&] { return !driver->bidi().holdsSession(); }, Patience);
    }

    // Reads back the description file the commands wrote, decoded from code page 932 and cut at
    // the first NUL. A file that cannot be opened gives an empty string, so callers look for text
    // that must be in it.
    QString description() const {
        QFile file(paths.previewPath());
        return file.open(QIODevice::ReadOnly) ? lw::TrimAtNul(lw::Cp932Codec::decode(file.readAll()))
                                              : QString();
    }

    // Members are destroyed from the last to the first: the commands go before the driver, and the
    // driver before the settings. Each was built on the ones above it, so keep this order.
    lw::ProgramPaths paths;
    std::unique_ptr<lw::Settings> settings;
    std::unique_ptr<lw::AnyBrowserDriver> driver;
    std::unique_ptr<lw::BrowserCommands> commands;
    bool firefox = false; // else Chromium
    // The texts of the failures signalled during the last run; empty means that none was.
    QStringList messages;
    QList<lw::PasteReport> reports;
    std::optional<lw::PasteReport> report; // of the last Paste run
};

// These names are the keys of both maps and the start of every row's tag. init() cuts the tag at
// the first colon, so a name must not contain one.
const QStringList Browsers{u"Chromium"_s, u"Firefox"_s};

// The Chromium switches of the tests without --no-sandbox, which Lotwright adds itself as root.
QStringList chromiumSwitches() {
    QStringList switches = HeadlessChromium::standardSwitches();
    switches.removeAll(u"--no-sandbox"_s);
    return switches;
}

} // namespace

// Qt Test calls each private slot once per row of the slot with the same name plus "_data", and
// calls init() before each of those rows. The temporary folder is declared first and therefore
// destroyed last, after the browsers whose profiles lie in it.
class BrowsersTest : public QObject {
    Q_OBJECT

    lw::test::TempFolder m_root;
    HeadlessChromium m_chromium;
    HeadlessFirefox m_firefox;
    // The test's own way into the pages, apart from the driver under test. Each wraps one of the
    // two running browsers above by reference, so the map is emptied before those are stopped.
    std::map<QString, std::unique_ptr<TestBrowser>> m_browsers;
    // Kept across all cases, so a setting written in one row is still there in the next. A case
    // that depends on a setting, such as a server's port, writes it itself.
    std::map<QString, std::unique_ptr<Lotwright>> m_lotwrights;

    // A row per browser, named after it: the one column of the tables that have no other.
    static void browserRows() {
        // Slots that use this table fetch the name by this column title. The tag is the bare
        // browser name, which init() gets back whole because it has no colon.
        QTest::addColumn<QString>("browserName");
        for (const QString& name : Browsers)
            QTest::newRow(qPrintable(name)) << name;
    }

private Q_SLOTS:
    // The Lotwrights come first because their paths decide which profile folder each browser is
    // started on. If a start fails, the check returns from here and Qt Test runs none of the
    // cases, so they can count on both maps being full.
    void initTestCase() {
        // Each browser on the profile folder of Lotwright's own program folder, where the window's
        // driver finds it.
        const QString chromiumFolder = m_root.path() + u"/chromium"_s;
        // Separate program folders give each browser its own settings file, profile and preview
        // file, so the rows of one cannot disturb the other.
        const QString firefoxFolder = m_root.path() + u"/firefox"_s;
        m_lotwrights[u"Chromium"_s] =
            std::make_unique<Lotwright>(chromiumFolder, u"/usr/bin/chromium"_s, chromiumSwitches());
        m_lotwrights[u"Firefox"_s] = std::make_unique<Lotwright>(firefoxFolder, u"/usr/bin/firefox-esr"_s,
                                                                 HeadlessFirefox::standardSwitches());
        QVERIFY2(m_chromium.start(m_lotwrights[u"Chromium"_s]->paths.browserProfileFolder()),
                 qPrintable(m_chromium.error()));
        QVERIFY2(m_firefox.start(m_lotwrights[u"Firefox"_s]->paths.firefoxProfileFolder()),
                 qPrintable(m_firefox.error()));
        // The wrappers are made once both browsers have started, as they work on the running
        // process.
        m_browsers[u"Chromium"_s] = std::make_unique<lw::test::ChromiumTestBrowser>(m_chromium);
        m_browsers[u"Firefox"_s] = std::make_unique<lw::test::FirefoxTestBrowser>(m_firefox);
    }

    void cleanupTestCase() {
        // Taken down from the outside in: the Lotwrights with their drivers, then the wrappers
        // that refer to the browser objects, then the browsers themselves. Stopping the browsers
        // first would leave drivers attached to processes that are gone.
        m_lotwrights.clear();
        m_browsers.clear();
        m_chromium.stop();
        m_firefox.stop();
    }

    // The tag "Firefox: React form" gives "Firefox", and "Chromium" alone gives itself. Closing
    // the pages before a row rather than after it means that a row which failed halfway still
    // leaves a fresh start for the next.
    void init() {
        // The rows' tags start with the browser's name.
        const QString browserName = QString::fromUtf8(QTest::currentDataTag()).section(u':', 0, 0);
        // at() throws for a key that is not there, so a case without a row tag, or with a tag that
        // starts otherwise, is passed over.
        if (m_browsers.count(browserName) != 0)
            m_browsers.at(browserName)->closeAllPages();
    }

    void previewShowsTheDescription_data() { browserRows(); }

    // Each Preview writes the same file, so the address in the window stays the same throughout.
    // The title is changed every time because the text alone can tell a fresh page from the one
    // before.
    void previewShowsTheDescription() {
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        lw::Listing listing = sampleListing();
        listing.title = u"一度目のプレビュー"_s;
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.preview(listing); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        const QString previewUrl = QUrl::fromLocalFile(lotwright.paths.previewPath()).toString();
        // The blank window, then the preview's own.
        QCOMPARE(browser.urls(), (QStringList{u"about:blank"_s, previewUrl}));
        // Index 1 is the preview's window, after the blank one. The text is read once without
        // retrying, so the first Preview must have its page loaded by the time the command ends.
        const QString text = browser.evaluate(1, u"document.body.innerText"_s).toString();
        QVERIFY2(text.contains(u"一度目のプレビュー"_s), qPrintable(text.left(300) + browser.error()));
        // The listing has 𠮷, which Shift_JIS cannot hold, so the file has a question mark in its
        // place. The forms that take the text as Unicode keep the character, as
        // pasteFillsTodaysForm checks.
        QVERIFY(text.contains(u"?野家"_s)); // decoded from Shift_JIS as written
        // ① is among the characters that code page 932 adds to plain Shift_JIS; browsers decode
        // the label Shift_JIS with those additions, so it comes through.
        QVERIFY(text.contains(u"①新品"_s));
        QVERIFY(text.contains(u"◆◆◆フォーム自動入力機能付き！Lotwrightとは？◆◆◆"_s));
        // A page opened from disk has no HTTP header to name its encoding, so this line at its
        // head has to.
        QVERIFY(lotwright.description().startsWith(
            u"<META http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">"_s));

        // Two Previews more: the same window shows each, loaded afresh; no other window opens.
        for (const QString& title : {u"二度目のプレビュー"_s, u"三度目のプレビュー"_s}) {
            // The lambda takes the listing by reference, so the new title is what the next Preview
            // writes.
            listing.title = title;
            QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.preview(listing); }));
            QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
            QCOMPARE(browser.urls(), (QStringList{u"about:blank"_s, previewUrl}));
            // The address is already right while the old page is still showing, so the comparison
            // above proves nothing about the content. This one retries until the new title
            // appears.
            QTRY_VERIFY_WITH_TIMEOUT(
                browser.evaluate(1, u"document.body.innerText"_s).toString().contains(title), Patience);
        }

        // That window closed: the next Preview opens one again.
        browser.closeAllPages();
        // The window known to the driver is gone by now. The next Preview has to notice that and
        // not load the page into a window that no longer exists.
        listing.title = u"四度目のプレビュー"_s;
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.preview(listing); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        QCOMPARE(browser.urls(), (QStringList{u"about:blank"_s, previewUrl}));
        QVERIFY(
            browser.evaluate(1, u"document.body.innerText"_s).toString().contains(u"四度目のプレビュー"_s));
    }

    // The booth page has a window of its own: shown again there, and a Preview does not take it.
    void boothPageWindowOfItsOwn_data() { browserRows(); }

    // The two kinds of page are opened in turn, twice each. A driver that kept one window for both
    // would end with two windows, and one that opened a new window each time would end with five,
    // where three are expected.
    void boothPageWindowOfItsOwn() {
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        lw::test::LoopbackHttpServer site;
        QVERIFY(site.start());
        // The port is known once the server has started, so the address can be written to the
        // settings no earlier.
        lotwright.settings->write(lw::SettingsKey::AuctionSiteOrigin,
                                  u"http://127.0.0.1:%1"_s.arg(site.port()));
        lotwright.settings->setSellerId(u"taro_01"_s);
        const QString booth = u"http://127.0.0.1:%1/jp/booth/taro_01"_s.arg(site.port());
        const QString previewUrl = QUrl::fromLocalFile(lotwright.paths.previewPath()).toString();
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.openBoothPage(sampleListing()); }));
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.openBoothPage(sampleListing()); }));
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        // The windows are listed in the order they were opened: the booth page came first, so it
        // stays at index 1 although the preview was shown last.
        QCOMPARE(browser.urls(), (QStringList{u"about:blank"_s, booth, previewUrl}));
        // The window list looks the same whether or not the page was fetched again, so the
        // server's count is what shows it. "At least" leaves room for requests the browser makes
        // of its own accord.
        QTRY_VERIFY_WITH_TIMEOUT(site.requestLines().size() >= 2, Patience); // shown again: asked again
    }

    void boothPageAddress_data() {
        QTest::addColumn<QString>("browserName");
        QTest::addColumn<QString>("sellerId");
        QTest::addColumn<QByteArray>("requestLine");
        for (const QString& name : Browsers) {
            // The tag must start with the browser's name and a colon, or init() finds no browser
            // to clear.
            QTest::addRow("%s: empty seller ID", qPrintable(name))
                << name << QString() << QByteArray("GET /jp/booth/ HTTP/1.1");
            QTest::addRow("%s: plain seller ID", qPrintable(name))
                << name << u"taro_01"_s << QByteArray("GET /jp/booth/taro_01 HTTP/1.1");
            // The ID is sent as percent-encoded UTF-8: 出 becomes %E5%87%BA, 品 %E5%93%81 and 者
            // %E8%80%85. The space is %20 and not a plus sign, since this is a path and not a
            // query.
            QTest::addRow("%s: space and Japanese", qPrintable(name))
                << name << u"出品 者"_s
                << QByteArray("GET /jp/booth/%E5%87%BA%E5%93%81%20%E8%80%85 HTTP/1.1");
        }
    }

    void boothPageAddress() {
        QFETCH(QString, sellerId);
        QFETCH(QByteArray, requestLine);
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        lw::test::LoopbackHttpServer site;
        QVERIFY(site.start());
        lotwright.settings->write(lw::SettingsKey::AuctionSiteOrigin,
                                  u"http://127.0.0.1:%1"_s.arg(site.port()));
        lotwright.settings->setSellerId(sellerId);
        // The file of an earlier case would satisfy the description check below, so it is removed;
        // what is found there afterwards was written by this command.
        QFile::remove(lotwright.paths.previewPath());

        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.openBoothPage(sampleListing()); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        // The server lives in this process and takes requests while events are processed, which
        // this wait does. It also makes sure that there is a first line to read.
        QTRY_VERIFY_WITH_TIMEOUT(!site.requestLines().isEmpty(), Patience);
        // Compares the first request alone, since a browser may follow a page with requests of its
        // own, such as one for an icon.
        QCOMPARE(site.requestLines().first(), requestLine);
        // The booth page comes with the description written, as for a Preview.
        QVERIFY(lotwright.description().contains(u"<b>タイトル</b>"_s));
        // The blank window and the booth page: writing the description must not open a preview
        // window as well.
        QCOMPARE(m_browsers.at(browserName)->urls().size(), 2);
    }

    void homePageAddress_data() { browserRows(); }

    void homePageAddress() {
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        lw::test::LoopbackHttpServer site;
        QVERIFY(site.start());
        lotwright.settings->write(lw::SettingsKey::HomePageOrigin, u"http://127.0.0.1:%1"_s.arg(site.port()));
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.openHomePage(); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        QTRY_VERIFY_WITH_TIMEOUT(!site.requestLines().isEmpty(), Patience);
        QCOMPARE(site.requestLines().first(), QByteArray("GET /qlx/ HTTP/1.1"));
        // value(1) gives an empty string when there is no second window, so the comparison fails
        // with a message where at(1) would stop the program.
        QCOMPARE(m_browsers.at(browserName)->urls().value(1), u"http://127.0.0.1:%1/qlx/"_s.arg(site.port()));
    }

    void pasteFillsTheForm_data() {
        QTest::addColumn<QString>("browserName");
        QTest::addColumn<QString>("page"); // a fixture, or "react": the React form on loopback
        for (const QString& name : Browsers) {
            QTest::addRow("%s: plain form", qPrintable(name)) << name << u"form.html"_s;
            QTest::addRow("%s: script-driven form", qPrintable(name)) << name << u"form-scripted.html"_s;
            QTest::addRow("%s: React form", qPrintable(name)) << name << u"react"_s;
        }
    }

    // One set of expectations serves three kinds of page. The plain form shows that the values
    // arrive, the other two that the page's scripts hear of them: a value set without its events
    // would look right on screen and be missing from the page's own model.
    void pasteFillsTheForm() {
        QFETCH(QString, page);
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        const bool scripted = page == u"form-scripted.html"_s;
        const bool isReact = page == u"react"_s;
        lw::test::ReactSite react;
        if (isReact)
            QVERIFY(react.start());
        // The opposite button of each pair is selected beforehand.
        const QString url = isReact ? react.url(true, u"a"_s, u"b"_s) : fixtureUrl(page);
        // open() takes over the blank window when that is the sole one, hence index 0 and a single
        // address at the end.
        const int form = browser.open(url);
        QVERIFY2(form == 0, qPrintable(browser.error()));
        // The React page sets window.formState from its scripts, so its presence shows that they
        // have run. A Paste before that could meet a page without its form.
        if (isReact)
            QTRY_VERIFY_WITH_TIMEOUT(browser.evaluate(form, u"!!window.formState"_s).toBool(), Patience);
        else
            browser.evaluate(form, u"document.getElementsByName('shipping')[0].checked = true;"
                                   u"document.getElementsByName('shiptime')[1].checked = true; 0"_s);

        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        QVERIFY(lotwright.report && lotwright.report->formFound);
        QCOMPARE(lotwright.report->missed, QStringList());
        // Each pair of option buttons counts as one: the React state, which keeps one entry per
        // pair, has the same 42.
        QCOMPARE(lotwright.report->filled, 42);
        const QString description = lotwright.description();
        QVERIFY(description.startsWith(
            u"<META http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">"_s));

        // What the page shows, and what its own scripts saw: the script-driven form through the
        // input and change events alone, the React form in its state a moment later, after every
        // render.
        const QJsonObject shown = parsedObject(browser.evaluate(form, lw::test::formStateScript()));
        // Stays empty for the plain form, whose page has no model; the checks on it below are
        // skipped there.
        QJsonObject model;
        if (scripted)
            model = parsedObject(browser.evaluate(form, u"JSON.stringify(window.model)"_s));
        if (isReact) {
            model = parsedObject(browser.evaluate(
                form, u"new Promise((r) => setTimeout(() => r(JSON.stringify(window.formState)), 100))"_s));
            QCOMPARE(model.size(), 42);
        }
        // The expected values depend on the description because one of the fields takes that text,
        // and it is read from the file this Paste wrote.
        for (const auto& [name, value] : expectedValues(description)) {
            QVERIFY2(valueOf(shown, name) == value, qPrintable(name + u": "_s + valueOf(shown, name)));
            if (scripted || isReact)
                QVERIFY2(model.value(name).toString() == value,
                         qPrintable(name + u": "_s + model.value(name).toString()));
        }
        for (const auto& [name, ticked] : expectedFlags()) {
            QVERIFY2(checkedOf(shown, name) == ticked, qPrintable(name));
            if (scripted || isReact) {
                // A key that is missing would read as false and pass for an unticked box, so its
                // presence is checked first.
                QVERIFY2(model.contains(name), qPrintable(name));
                QVERIFY2(model.value(name).toBool() == ticked, qPrintable(name));
            }
        }
        // The listing wants the second shipping button and the first shiptime button, while the
        // page began with the other of each. Both pairs therefore had to change, and the old
        // button had to go off.
        QVERIFY(!checkedOf(shown, u"shipping"_s, 0) && checkedOf(shown, u"shipping"_s, 1));
        QVERIFY(checkedOf(shown, u"shiptime"_s, 0) && !checkedOf(shown, u"shiptime"_s, 1));
        if (scripted) {
            // The script-driven page keeps a flag per button under "name:value".
            QCOMPARE(model.value(u"shipping:b"_s).toBool(), true);
            QCOMPARE(model.value(u"shiptime:a"_s).toBool(), true);
        }
        if (isReact) {
            // The React page keeps one value per pair, the letter of the chosen button.
            QCOMPARE(model.value(u"shipping"_s).toString(), u"b"_s);
            QCOMPARE(model.value(u"shiptime"_s).toString(), u"a"_s);
        }
        // The page's `submitted` variable still being undefined is taken as the sign that no
        // submit took place.
        QVERIFY(browser.evaluate(form, u"window.submitted === undefined"_s).toBool());
        // Paste wrote into the page and went nowhere else.
        QCOMPARE(browser.urls(), QStringList{url});
    }

    void pasteFillsTodaysForm_data() {
        QTest::addColumn<QString>("browserName");
        QTest::addColumn<QString>("category"); // the listing's; empty: the page's is kept
        QTest::addColumn<int>("salesMode");
        for (const QString& name : Browsers) {
            QTest::addRow("%s: auction, the page's category", qPrintable(name)) << name << QString() << 0;
            QTest::addRow("%s: fixed price, the listing's category", qPrintable(name))
                << name << u"2084008888"_s << 1;
        }
    }

    // The two rows differ in sales mode and in where the category comes from. The checks go from
    // the report, through the uploads, to what the page itself would post, as its scripts fill
    // hidden fields from the visible ones.
    void pasteFillsTodaysForm() {
        QFETCH(QString, browserName);
        QFETCH(QString, category);
        QFETCH(int, salesMode);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        lw::test::TempFolder photos;
        // A PNG of one pixel, a text file, and a file that is not there.
        const QByteArray png = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQV"
                                                      "R42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");
        lw::Listing listing = lw::test::todayListing();
        listing.site.categoryId = category;
        listing.site.salesMode = salesMode;
        // Slots 0 and 5 get a real picture, slot 2 text under a .png name and slot 3 a path with
        // no file. The text file shows that the content is looked at and not just the ending.
        listing.site.imageFiles[0] = photos.write(u"表.png"_s, png);
        listing.site.imageFiles[2] = photos.write(u"notes.png"_s, "not a picture");
        listing.site.imageFiles[3] = photos.file(u"gone.jpg"_s);
        listing.site.imageFiles[5] = photos.write(u"裏.png"_s, png);
        // The query gives the page its own category, which the first row expects to be kept and
        // the second to be replaced.
        const int form = browser.open(fixtureUrl(u"form-today.html"_s) + u"?category=2084005223"_s);
        QVERIFY2(form == 0, qPrintable(browser.error()));

        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.paste(listing); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        QVERIFY(lotwright.report && lotwright.report->formFound);
        const lw::PasteReport& report = *lotwright.report;
        QCOMPARE(report.profileTitle, u"今日のフォーム"_s);
        QCOMPARE(report.missed, QStringList());
        QCOMPARE(report.filled, report.rows);
        // The two rows fewer match StartPrice and ReservePrice, which are expected below for an
        // auction alone: 31 - 2 = 29.
        QCOMPARE(report.rows, salesMode == 0 ? 31 : 29); // the other mode's price rows left out
        // Fields on the page that no profile row fills are named in the report and left alone:
        // CloseEarly is posted below with the page's own 1, and badRatingRatio is not posted.
        QCOMPARE(report.uncovered, (QStringList{u"badRatingRatio"_s, u"CloseEarly"_s}));
        // The page's category is reported in both rows, even where the listing's 2084008888
        // replaces it in the form.
        QCOMPARE(report.categoryFromPage, u"2084005223"_s);
        QCOMPARE(report.photosGiven, 2);
        QCOMPARE(report.photosRefused.size(), 2);
        // The refusals come in slot order, 2 before 3. The size is compared first because a failed
        // comparison leaves the case, so at() is not reached with too short a list.
        QCOMPARE(report.photosRefused.at(0).why, lw::RefusedPhoto::Why::NotAnImage);
        QCOMPARE(report.photosRefused.at(1).why, lw::RefusedPhoto::Why::Missing);
        // The page takes the photos in asynchronously. Waiting for its promise keeps the check
        // below from reading the image fields before they are set; `true` is returned just to have
        // a plain value.
        QVERIFY(browser.evaluate(form, u"window.uploads.then(() => true)"_s).toBool());

        // What the page would post, after its own scripts derived the hidden fields.
        const QJsonObject posted = parsedObject(browser.evaluate(form, u"window.serialise()"_s));
        // The page posts a list per name. None or several values give a text such as "<0 values>"
        // or "<2 values>", which matches no expected value and tells the reader of a failure what
        // went wrong.
        const auto value = [&](const QString& name) {
            const QJsonArray values = posted.value(name).toArray();
            return values.size() == 1 ? values.at(0).toString() : u"<%1 values>"_s.arg(values.size());
        };
        // A Duration of 7 counts from today: with 1 March as today, ClosingYMD is 8 March. It is
        // worked out here because a fixed date would be right on one day only.
        const QString end = QDate::currentDate().addDays(7).toString(u"yyyy-MM-dd"_s);
        QList<std::pair<QString, QString>> expected{
            {u"Title"_s, listing.title},
            {u"category"_s, category.isEmpty() ? u"2084005223"_s : category},
            {u"istatus"_s, u"used20"_s},
            {u"salesmode"_s, salesMode == 0 ? u"auction"_s : u"buynow"_s},
            {u"BidOrBuyPrice"_s, u"2000"_s},
            {u"Quantity"_s, u"3"_s},
            {u"ClosingYMD"_s, end},
            {u"Duration"_s, u"7"_s},
            {u"ClosingTime"_s, u"23"_s},
            {u"loc_cd"_s, u"15"_s}, // 新潟県 by its name
            {u"shipping"_s, u"seller"_s},
            {u"shipschedule"_s, u"7"_s},
            {u"is_yahuneko_nekoposu_ship"_s, u"yes"_s},
            {u"is_other_ship"_s, u"yes"_s},
            {u"shipname1"_s, u"定形外郵便"_s},
            {u"shipfee1"_s, u"220"_s},
            {u"retpolicy"_s, u"1"_s},
            {u"numResubmit"_s, u"3"_s},
            {u"markdown_ratio"_s, u"10"_s},
            {u"minBidRating"_s, u"1"_s},
            {u"featuredAmount"_s, u"300"_s},
            {u"submit_description"_s, u"html"_s},
            {u"ImageFullPath1"_s, u"https://auctions.c.yimg.jp/uploaded/%1/表.png"_s.arg(png.size())},
            {u"ImageFullPath2"_s, u"https://auctions.c.yimg.jp/uploaded/%1/裏.png"_s.arg(png.size())},
            {u"ImageFullPath3"_s, QString()},
            {u"CloseEarly"_s, u"1"_s}, // no row covers it: as the page had it
        };
        if (salesMode == 0) {
            expected.append({u"StartPrice"_s, u"1000"_s});
            expected.append({u"ReservePrice"_s, u"800"_s});
        }
        // The image addresses contain the picture's size in bytes, so a photo that arrived
        // shortened would show up here. The last picture, from slot 5, is expected as image 2:
        // refused and empty slots leave no gap.
        for (const auto& [name, wanted] : expected)
            QVERIFY2(value(name) == wanted, qPrintable(name + u": "_s + value(name)));
        // Unticked (greyed in the listing), or a mode not shown: not posted at all.
        for (const QString& name : {u"AutoExtension"_s, u"is_yahuneko_taqbin_ship"_s, u"badRatingRatio"_s})
            QVERIFY2(!posted.contains(name), qPrintable(name));
        // The auction prices must be absent altogether; being posted empty would fail this too.
        if (salesMode == 1)
            QVERIFY(!posted.contains(u"StartPrice"_s) && !posted.contains(u"ReservePrice"_s));
        // The description in HTML mode, as the page's own text: UTF-8, without the code page's line.
        const QString description = value(u"Description"_s);
        // 𠮷 is intact here although the description file has a question mark for it, so the form's
        // text cannot have been taken from that file.
        QVERIFY2(description.contains(u"𠮷野家"_s), qPrintable(description.left(200)));
        QVERIFY(description.contains(u"<b>タイトル</b>"_s));
        QVERIFY(!description.contains(u"Shift_JIS"_s));
        QVERIFY(browser.evaluate(form, u"window.htmlBoxChanges > 0"_s).toBool()); // its events fired
        QVERIFY(browser.evaluate(form, u"window.submitted === undefined"_s).toBool());
        QCOMPARE(browser.urls(), QStringList{fixtureUrl(u"form-today.html"_s) + u"?category=2084005223"_s});
    }

    void pasteNeverLeavesThePageNorSubmits_data() { browserRows(); }

    void pasteNeverLeavesThePageNorSubmits() {
        // A profile of the seller's own whose switch is a link to another page and which names the
        // confirm button: the switch's handler runs, the link goes nowhere, the button is not
        // pressed. The title carries what would end a string spliced into a script.
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        // Paste looks for the seller's profiles in this folder under the program folder. It may
        // not exist yet; mkpath also succeeds when it does.
        const QString folder = lotwright.paths.formProfilesFolder();
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + u"/switches.json"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The signature names an element of the fixture page, and that is how Paste comes to
        // choose this profile; the report's title confirms the choice below.
        file.write(R"({"version": 1, "name": "switches", "title": "切り替え",
            "signature": [{"id": "switchTitle"}],
            "rows": [{"field": "title", "element": {"id": "switchTitle"}, "action": "value"},
                     {"field": "descriptionText", "element": {"name": "box"}, "action": "editor",
                      "switch": {"label": "HTMLタグ入力"}},
                     {"element": {"id": "go"}, "action": "click"}]})");
        // Closing writes out what is still buffered, so that Paste reads the whole profile.
        file.close();
        const QString url = fixtureUrl(u"form-switches.html"_s);
        QCOMPARE(browser.open(url), 0);
        lw::Listing listing = sampleListing();
        listing.title = u"\"); location.href = 'x'; (\"\u2028</script>'"_s;

        // The result is kept and checked after the file is removed. A failing QVERIFY leaves the
        // function at once, and the profile would then stay behind for the cases that follow.
        const bool ran = lotwright.run([&](lw::BrowserCommands& c) { c.paste(listing); });
        QFile::remove(file.fileName());
        QVERIFY(ran);
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        QVERIFY(lotwright.report && lotwright.report->formFound);
        QCOMPARE(lotwright.report->profileTitle, u"切り替え"_s);
        // This row has no field, so it is reported by the id of its element; rows with a field are
        // reported by the field's name, such as "startPrice".
        QCOMPARE(lotwright.report->missed, QStringList{u"go"_s}); // the confirm button is not clicked
        QCOMPARE(browser.evaluate(0, u"document.getElementById('switchTitle').value"_s).toString(),
                 listing.title);
        // Exactly 1: the switch's handler ran, and it was not run a second time.
        QCOMPARE(browser.evaluate(0, u"window.switched"_s).toInt(), 1);
        QVERIFY(
            browser.evaluate(0, u"document.getElementById('box').value"_s).toString().contains(u"𠮷野家"_s));
        QVERIFY(
            browser.evaluate(0, u"window.submitted === undefined && window.confirmClicked === undefined"_s)
                .toBool());
        QCOMPARE(browser.urls(), QStringList{url});
    }

    void reactFormTakesEveryWrite_data() {
        QTest::addColumn<QString>("browserName");
        QTest::addColumn<bool>("pageTicked"); // every check box of the page before Paste
        QTest::addColumn<int>("option");      // the listing's button of both pairs; the page has the other
        QTest::addColumn<int>("shift");       // flag n of the listing is in state (n + shift) % 3
        // Flag n gets state (n + shift) % 3: with shift 1, flags 0, 1 and 2 get states 1, 2 and 0.
        // The shifts 0, 1, 2 and 0 take each flag through all three states over a browser's four
        // rows, with the page's boxes ticked in two rows and clear in the other two.
        for (const QString& name : Browsers) {
            QTest::addRow("%s: ticked boxes, first buttons", qPrintable(name)) << name << true << 0 << 0;
            QTest::addRow("%s: ticked boxes, second buttons", qPrintable(name)) << name << true << 1 << 1;
            QTest::addRow("%s: unticked boxes, first buttons", qPrintable(name)) << name << false << 0 << 2;
            QTest::addRow("%s: unticked boxes, second buttons", qPrintable(name)) << name << false << 1 << 0;
        }
    }

    // React keeps its own record of a field and can undo a write it did not hear of. So the page
    // starts with the opposite buttons and uniformly ticked or clear boxes, and both the state and
    // the page are compared once the renders are over.
    void reactFormTakesEveryWrite() {
        QFETCH(bool, pageTicked);
        QFETCH(int, option);
        QFETCH(int, shift);
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        lw::test::ReactSite site;
        QVERIFY(site.start());
        const QString other = option == 0 ? u"b"_s : u"a"_s;
        const int form = browser.open(site.url(pageTicked, other, other));
        QVERIFY2(form >= 0, qPrintable(browser.error()));
        QTRY_VERIFY_WITH_TIMEOUT(browser.evaluate(form, u"!!window.formState"_s).toBool(), Patience);

        lw::Listing listing = sampleListing();
        // Overwrites the sample's flags, so the expected ticks cannot come from expectedFlags();
        // they are worked out from the profile further down.
        for (int n = 0; n < lw::Listing::FlagCount; ++n)
            listing.flags[n] = lw::CheckState((n + shift) % 3);
        listing.shippingPayer = option;
        listing.shipTiming = option;
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.paste(listing); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        QVERIFY(lotwright.report && lotwright.report->formFound);
        QCOMPARE(lotwright.report->missed, QStringList());
        QCOMPARE(lotwright.report->filled, 42);

        // The framework's state a moment later, after every render, and the page showing it.
        const QJsonObject state = parsedObject(browser.evaluate(
            form, u"new Promise((r) => setTimeout(() => r(JSON.stringify(window.formState)), 100))"_s));
        QCOMPARE(state.size(), 42);
        const QJsonObject shown = parsedObject(browser.evaluate(form, lw::test::formStateScript()));
        for (const auto& [name, value] : expectedValues(lotwright.description())) {
            QVERIFY2(state.value(name).toString() == value,
                     qPrintable(name + u": "_s + state.value(name).toString()));
            QCOMPARE(valueOf(shown, name), value);
        }
        // Goes through the profile that Paste itself uses for this form, so a check box row added
        // to it is tested without a change here. The other kinds of row are covered by the values
        // above and the pairs below.
        for (const lw::ProfileRow& row : lw::builtInProfile(u"classic")->rows) {
            if (row.action != lw::ProfileAction::Tick)
                continue;
            const QString name = row.element.key;
            // Of the three states just Ticked counts as a tick; with either of the others the box
            // must end up clear, even if the page had it ticked.
            const bool ticked = lw::fillValue(listing, row.field, {})->state == lw::Ticked;
            QVERIFY2(state.value(name).toBool() == ticked, qPrintable(name));
            QVERIFY2(checkedOf(shown, name) == ticked, qPrintable(name));
        }
        const QString chosen = option == 0 ? u"a"_s : u"b"_s;
        QCOMPARE(state.value(u"shipping"_s).toString(), chosen);
        QCOMPARE(state.value(u"shiptime"_s).toString(), chosen);
        // 1 - option is the index of the other button: 0 gives 1, and 1 gives 0.
        QVERIFY(checkedOf(shown, u"shipping"_s, option) && !checkedOf(shown, u"shipping"_s, 1 - option));
        QVERIFY(checkedOf(shown, u"shiptime"_s, option) && !checkedOf(shown, u"shiptime"_s, 1 - option));
        QVERIFY(browser.evaluate(form, u"window.submitted === undefined"_s).toBool());
    }

    void unselectedChoicesAndNeitherOption_data() { browserRows(); }

    // Pastes a listing with nothing chosen. The lists and text fields are checked for the value
    // they end on, the option buttons for being left as they were.
    void unselectedChoicesAndNeitherOption() {
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        const int form = browser.open(fixtureUrl(u"form.html"_s));
        QVERIFY(form >= 0);
        // The second shipping button is selected beforehand so that "left alone" can be told from
        // "cleared". The shiptime pair starts with neither, which is the other case.
        browser.evaluate(form, u"document.getElementsByName('shipping')[1].checked = true; 0"_s);
        lw::Listing listing;
        // An unset choice does not end on one common value: the lists below expect 0, 1 or -1
        // depending on the field.
        listing.choices.fill(lw::NoChoice);

        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.paste(listing); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        const QJsonObject state = parsedObject(browser.evaluate(form, lw::test::formStateScript()));
        QCOMPARE(valueOf(state, u"Quantity"_s), u"0"_s);
        QCOMPARE(valueOf(state, u"Duration"_s), u"1"_s);
        QCOMPARE(valueOf(state, u"numResubmit"_s), u"-1"_s);
        QCOMPARE(valueOf(state, u"ClosingTime"_s), u"-1"_s);
        QCOMPARE(valueOf(state, u"loc_cd"_s), u"0"_s);
        QCOMPARE(valueOf(state, u"giftSelected"_s), u"-1"_s);
        QCOMPARE(valueOf(state, u"Title"_s), QString()); // an empty title clears the field
        // Neither button selected: the groups keep what they had.
        QVERIFY(!checkedOf(state, u"shipping"_s, 0) && checkedOf(state, u"shipping"_s, 1));
        QVERIFY(!checkedOf(state, u"shiptime"_s, 0) && !checkedOf(state, u"shiptime"_s, 1));
    }

    void pasteFillsWhatThePartialFormHas_data() { browserRows(); }

    void pasteFillsWhatThePartialFormHas() {
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        const int form = browser.open(fixtureUrl(u"form-partial.html"_s));
        QVERIFY(form >= 0);
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        // Elements the form lacks are no failure: the command gives no message and the rest is
        // filled. What was missed goes into the report, which pasteReportsWhatTheFormTook checks.
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));

        const QJsonObject state = parsedObject(browser.evaluate(form, lw::test::formStateScript()));
        // Elements without a value (the page's Title is one) keep their text.
        for (const QString& name : {u"Title"_s, u"StartPrice"_s})
            QCOMPARE(browser.evaluate(form, u"document.getElementsByName('%1')[0].textContent"_s.arg(name))
                         .toString(),
                     u"old "_s + name);
        QVERIFY(checkedOf(state, u"shiptime"_s, 0)); // made, though the shipping pair lacks its second button
        // The listing wants the second shipping button, which this page does not have. The first
        // must not be chosen in its place.
        QVERIFY(!checkedOf(state, u"shipping"_s, 0));
        QCOMPARE(valueOf(state, u"city"_s), u"横浜市 中区"_s);
        QCOMPARE(valueOf(state, u"ReservePrice"_s), u"800"_s);
        QVERIFY(checkedOf(state, u"aspj14"_s) && !checkedOf(state, u"aspj8"_s));
        QVERIFY(valueOf(state, u"Description"_s).startsWith(u"<META"_s));
    }

    void pasteReportsWhatTheFormTook_data() {
        QTest::addColumn<QString>("browserName");
        QTest::addColumn<QString>("page"); // a fixture; empty: the blank window alone
        QTest::addColumn<bool>("formFound");
        QTest::addColumn<int>("filled");
        QTest::addColumn<QStringList>("missed");
        for (const QString& name : Browsers) {
            QTest::addRow("%s: whole form", qPrintable(name))
                << name << u"form.html"_s << true << 42 << QStringList{};
            // Five rows cannot be made, so 42 - 5 = 37 are filled. A pair of buttons counts as one
            // row and is listed once, as shippingPayer.
            QTest::addRow("%s: partial form", qPrintable(name))
                << name << u"form-partial.html"_s << true << 37
                << QStringList{u"title"_s, u"startPrice"_s, u"closingTime"_s, u"bankTransfer"_s,
                               u"shippingPayer"_s};
            QTest::addRow("%s: no form", qPrintable(name))
                << name << QString() << false << 0 << QStringList{};
        }
    }

    void pasteReportsWhatTheFormTook() {
        QFETCH(QString, page);
        QFETCH(bool, formFound);
        QFETCH(int, filled);
        QFETCH(QStringList, missed);
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        // With no page to open the blank window is still there, so one window is looked at in all
        // three kinds of row.
        if (!page.isEmpty())
            QCOMPARE(m_browsers.at(browserName)->open(fixtureUrl(page)), 0);
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        // Finding no form is an ordinary result: a report comes with formFound false, and no
        // failure message.
        QVERIFY(lotwright.report);
        QCOMPARE(lotwright.report->formFound, formFound);
        QCOMPARE(lotwright.report->filled, filled);
        QCOMPARE(lotwright.report->missed, missed);
        QCOMPARE(lotwright.report->windowsLookedAt, 1);
        // The title is that of the window which was filled, so it has a meaning only when a form
        // was found.
        if (formFound)
            QCOMPARE(lotwright.report->windowTitle,
                     page == u"form.html"_s ? u"listing form"_s : u"partial listing form"_s);
    }

    void windowsWithoutTheFormAreCounted_data() { browserRows(); }

    void windowsWithoutTheFormAreCounted() {
        // The blank window, a preview and a page of the site that is not the form (it has named
        // elements, none of them Title): none gets a write.
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        // The page has two fields that the real form has as well, with values that a Paste would
        // change. If sharing some names were enough to be taken for the form, these would be
        // overwritten.
        const int other = browser.open(
            u"data:text/html,<title>search</title><input name=city value=keep><input name=Quantity value=9>"_s);
        QCOMPARE(other, 2);

        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        QVERIFY(lotwright.report);
        QVERIFY(!lotwright.report->formFound);
        QCOMPARE(lotwright.report->filled, 0);
        // No window matched, so the search went through all three: blank, preview and this page.
        QCOMPARE(lotwright.report->windowsLookedAt, 3);
        const QJsonObject state = parsedObject(browser.evaluate(other, lw::test::formStateScript()));
        QCOMPARE(valueOf(state, u"city"_s), u"keep"_s);
        QCOMPARE(valueOf(state, u"Quantity"_s), u"9"_s);
    }

    void formBehindAPreviewIsFilled_data() { browserRows(); }

    void formBehindAPreviewIsFilled() {
        // The seller previews, opens the form in another window, looks at the preview again and
        // clicks Paste: the form is second in the order of use.
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        lw::Listing listing = sampleListing();
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.preview(listing); }));
        const int form = browser.open(fixtureUrl(u"form.html"_s));
        QCOMPARE(form, 2); // after the blank window and the preview
        // Puts the preview in front, so the order of use becomes preview, form, blank window.
        QVERIFY2(browser.use(1), qPrintable(browser.error()));

        // A city other than the sample's shows that the values come from the listing handed to
        // this Paste.
        listing.city = u"函館市"_s;
        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.paste(listing); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        QVERIFY(lotwright.report && lotwright.report->formFound);
        QCOMPARE(lotwright.report->filled, 42);
        QCOMPARE(lotwright.report->windowTitle, u"listing form"_s);
        // The preview and then the form. The search ends at the form, so the blank window is not
        // counted.
        QCOMPARE(lotwright.report->windowsLookedAt, 2);
        const QJsonObject state = parsedObject(browser.evaluate(form, lw::test::formStateScript()));
        QCOMPARE(valueOf(state, u"city"_s), u"函館市"_s);
        QCOMPARE(valueOf(state, u"Title"_s), listing.title);
        QVERIFY(browser.evaluate(1, u"document.body.innerText"_s)
                    .toString()
                    .contains(u"タイトル"_s)); // the preview still shows the description
    }

    void minimisedFormWindowIsRestoredAndFilled_data() { browserRows(); }

    void minimisedFormWindowIsRestoredAndFilled() {
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        const int form = browser.open(fixtureUrl(u"form.html"_s));
        QVERIFY(form >= 0);
        // Without this check a minimise that did nothing would let the case pass with a window
        // that was open all along.
        QVERIFY2(browser.minimise(form), qPrintable(browser.error()));

        QVERIFY(lotwright.run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        QVERIFY(lotwright.report && lotwright.report->formFound);
        QCOMPARE(lotwright.report->filled, 42);
        // Paste is expected to leave the window restored and not to minimise it again, so the
        // seller sees the filled form.
        QCOMPARE(browser.windowState(form), u"normal"_s);
        QCOMPARE(valueOf(parsedObject(browser.evaluate(form, lw::test::formStateScript())), u"city"_s),
                 u"横浜市 中区"_s);
    }

    void secondPasteRightAfterTheFirst_data() { browserRows(); }

    // Both calls are made in one go, with no wait for the first to finish. The second must be
    // neither dropped nor mixed with the first, and must have the last word.
    void secondPasteRightAfterTheFirst() {
        QFETCH(QString, browserName);
        Lotwright& lotwright = *m_lotwrights.at(browserName);
        TestBrowser& browser = *m_browsers.at(browserName);
        const int form = browser.open(fixtureUrl(u"form.html"_s));
        QVERIFY(form >= 0);
        lw::Listing second = sampleListing();
        second.city = u"札幌市"_s;
        QVERIFY(lotwright.run(
            [&](lw::BrowserCommands& c) {
                // The two listings differ in the city alone, so that field tells which Paste wrote
                // last.
                c.paste(sampleListing());
                c.paste(second);
            },
            2));
        QVERIFY2(lotwright.messages.isEmpty(), qPrintable(lotwright.messages.join(u'\n')));
        // Each Paste gives a report of its own. `report` has just the last one, so the list is
        // used here.
        QCOMPARE(lotwright.reports.size(), 2);
        for (const lw::PasteReport& report : std::as_const(lotwright.reports))
            QCOMPARE(report.filled, 42);
        QCOMPARE(valueOf(parsedObject(browser.evaluate(form, lw::test::formStateScript())), u"city"_s),
                 u"札幌市"_s);
    }
};

// Runs on a QCoreApplication without a display: the event loop is needed for signals and sockets,
// while the windows belong to the browsers' own processes.
QTEST_GUILESS_MAIN(BrowsersTest)
#include "tst_browsers.moc"
