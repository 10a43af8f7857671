// The WebDriver BiDi driver against one real headless Firefox on loopback: how the session is held
// and always ended, the window order Firefox keeps, and how Lotwright's own Firefox is found,
// checked and started. What every browser shows the same (Preview, the booth and home pages, Paste
// into the fixture forms) is in tst_browsers.
#include "FormFixtures.h"
#include "HeadlessChromium.h"
#include "HeadlessFirefox.h"
#include "LoopbackHttpServer.h"
#include "browser/AnyBrowserDriver.h"
#include "browser/BidiBrowserDriver.h"
#include "browser/BidiConnection.h"
#include "browser/BidiProtocol.h"
#include "browser/BrowserCommands.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>

#include <signal.h>

using namespace Qt::StringLiterals;
using lw::test::fixtureUrl;
using lw::test::HeadlessFirefox;
using lw::test::sampleListing;
using lw::test::valueOf;

namespace {

constexpr int Patience = 30000;

struct Lotwright {
    // `any`: the window's driver, which picks the browser that answers; else the BiDi driver.
    explicit Lotwright(const QString& folder, bool any = false) {
        paths.executablePath = folder + u"/lotwright"_s;
        paths.programFolder = folder + u"/"_s;
        paths.settingsPath = folder + u"/lotwright.ini"_s;
        settings = std::make_unique<lw::Settings>(paths.settingsPath);
        settings->write(lw::SettingsKey::BrowserPath, u"/usr/bin/firefox-esr"_s);
        settings->write(lw::SettingsKey::BrowserArguments, HeadlessFirefox::standardSwitches().join(u' '));
        if (any) {
            anyDriver = std::make_unique<lw::AnyBrowserDriver>(*settings, paths);
            anyDriver->setTimeouts(10000, 2 * Patience);
        } else {
            driver = std::make_unique<lw::BidiBrowserDriver>(*settings, paths);
            driver->setTimeouts(10000, 2 * Patience);
        }
        commands = std::make_unique<lw::BrowserCommands>(
            *settings, paths, any ? static_cast<lw::BrowserDriver&>(*anyDriver) : *driver);
    }

    bool run(const std::function<void(lw::BrowserCommands&)>& command) {
        QSignalSpy finished(commands.get(), &lw::BrowserCommands::finished);
        QSignalSpy failed(commands.get(), &lw::BrowserCommands::failed);
        QSignalSpy pasted(commands.get(), &lw::BrowserCommands::pasted);
        command(*commands);
        const bool ended = QTest::qWaitFor([&] { return finished.count() >= 1; }, 3 * Patience);
        messages.clear();
        for (const QList<QVariant>& signal : std::as_const(failed))
            messages.append(signal.at(0).toString());
        report =
            pasted.isEmpty() ? std::nullopt : std::optional(pasted.last().at(0).value<lw::PasteReport>());
        // The session is ended once the command is: the browser takes the next one.
        const lw::BidiBrowserDriver& bidi = driver ? *driver : anyDriver->bidi();
        return ended && QTest::qWaitFor([&] { return !bidi.holdsSession(); }, Patience);
    }

    lw::ProgramPaths paths;
    std::unique_ptr<lw::Settings> settings;
    std::unique_ptr<lw::BidiBrowserDriver> driver;
    std::unique_ptr<lw::AnyBrowserDriver> anyDriver;
    std::unique_ptr<lw::BrowserCommands> commands;
    QStringList messages;
    std::optional<lw::PasteReport> report;
};

} // namespace

class BrowserFirefoxTest : public QObject {
    Q_OBJECT

    lw::test::TempFolder m_root;
    HeadlessFirefox m_firefox;
    std::unique_ptr<Lotwright> m_lotwright;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_firefox.start(m_root.path() + u"/firefox-profile"_s), qPrintable(m_firefox.error()));
        m_lotwright = std::make_unique<Lotwright>(m_root.path());
    }

    void cleanupTestCase() {
        m_lotwright.reset();
        m_firefox.stop();
    }

    void init() { m_firefox.closeAllPages(); }

    // A dialog of the page's own (alert()) holds the form's page: Paste says so at once and writes
    // nothing, and fills it once the dialog is closed. A dialog on a page without the form keeps
    // nobody from the form in another window.
    void pageDialogOnTheFormIsReported_data() {
        QTest::addColumn<bool>("onTheForm");
        QTest::newRow("on the form's page") << true;
        QTest::newRow("on another page") << false;
    }
    void pageDialogOnTheFormIsReported() {
        QFETCH(bool, onTheForm);
        const int form = m_firefox.open(fixtureUrl(u"form.html"_s));
        const int other = m_firefox.open(u"data:text/html,<title>other</title>"_s);
        QVERIFY2(form >= 0 && other >= 0, qPrintable(m_firefox.error()));
        const int withDialog = onTheForm ? form : other;
        // The page answers the driver's scripts while its dialog is open.
        QCOMPARE(
            m_firefox.evaluate(withDialog, u"setTimeout(() => { window.asked = true; alert('確認'); }), 1"_s)
                .toInt(),
            1);
        QVERIFY(QTest::qWaitFor([&] { return m_firefox.evaluate(withDialog, u"window.asked"_s).toBool(); },
                                Patience));
        const auto city = [&] {
            return valueOf(lw::test::parsedObject(m_firefox.evaluate(form, lw::test::formStateScript())),
                           u"city"_s);
        };
        const QString cityBefore = city();

        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        if (!onTheForm) {
            QVERIFY2(m_lotwright->messages.isEmpty(), qPrintable(m_lotwright->messages.join(u'\n')));
            QVERIFY(m_lotwright->report && m_lotwright->report->formFound);
            QCOMPARE(city(), u"横浜市 中区"_s);
            return;
        }
        QCOMPARE(m_lotwright->messages, QStringList{lw::BidiBrowserDriver::pageDialogMessage()});
        QVERIFY(!m_lotwright->report);
        QCOMPARE(city(), cityBefore);

        bool closed = false; // context ids are the session's own
        QVERIFY(m_firefox.inSession([&](const HeadlessFirefox::Caller& caller) {
            const std::optional<QJsonObject> tree =
                caller(u"browsingContext.getTree"_s, {{u"maxDepth"_s, 0}});
            const QJsonValue context =
                tree ? tree->value(u"contexts"_s).toArray().at(form).toObject().value(u"context"_s)
                     : QJsonValue();
            closed =
                caller(u"browsingContext.handleUserPrompt"_s, {{u"context"_s, context}, {u"accept"_s, true}})
                    .has_value();
        }));
        QVERIFY2(closed, qPrintable(m_firefox.error()));
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY2(m_lotwright->messages.isEmpty(), qPrintable(m_lotwright->messages.join(u'\n')));
        QVERIFY(m_lotwright->report && m_lotwright->report->formFound);
        QCOMPARE(city(), u"横浜市 中区"_s);
    }

    void windowsAreListedLastUsedFirst() {
        for (const QString& page : {u"form.html"_s, u"form-partial.html"_s, u"form-scripted.html"_s})
            QVERIFY(m_firefox.open(fixtureUrl(page)) >= 0);
        // The window in use comes first, then the others newest first.
        QVERIFY(m_firefox.use(0));
        const bool minimised =
            m_firefox.setWindowState(1, u"minimized"_s) && m_firefox.windowState(1) == u"minimized"_s;

        std::optional<lw::BrowserResult<QList<lw::BrowserWindow>>> listed;
        m_lotwright->driver->listWindows(
            [&](lw::BrowserResult<QList<lw::BrowserWindow>> windows) { listed = windows; });
        QTRY_VERIFY_WITH_TIMEOUT(listed.has_value(), Patience);
        QVERIFY2(listed->ok(), qPrintable(listed->error));
        QStringList titles;
        QStringList urls;
        QList<bool> shown;
        for (const lw::BrowserWindow& window : std::as_const(listed->value)) {
            titles.append(window.title);
            urls.append(window.url);
            shown.append(window.shownWhenListed);
        }
        // No question per window: the title of the page Paste fills comes with the fill.
        QCOMPARE(titles, (QStringList{QString(), QString(), QString()}));
        QCOMPARE(urls, (QStringList{fixtureUrl(u"form.html"_s), fixtureUrl(u"form-scripted.html"_s),
                                    fixtureUrl(u"form-partial.html"_s)}));
        QCOMPARE(shown, (QList<bool>{true, true, !minimised}));
        QTRY_VERIFY_WITH_TIMEOUT(!m_lotwright->driver->holdsSession(), Patience);
        if (minimised)
            QVERIFY(m_firefox.setWindowState(1, u"normal"_s));
    }

    void sessionEndsAfterAnError() {
        const int form = m_firefox.open(fixtureUrl(u"form.html"_s));
        QVERIFY(form >= 0);
        // The page's own script keeps the fill busy for longer than a command may take.
        m_firefox.evaluate(form, u"document.getElementsByName('Title')[0].addEventListener('input', () => {"
                                 u" const t = Date.now(); while (Date.now() - t < 3000); }); 0"_s);
        m_lotwright->driver->setTimeouts(1000, 2 * Patience);
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        m_lotwright->driver->setTimeouts(10000, 2 * Patience);
        QVERIFY(m_lotwright->report);
        QVERIFY(!m_lotwright->report->formFound);
        // The next session starts: the first was ended, not left to lock the browser.
        QTest::qWait(2500);
        QVERIFY2(m_firefox.sessionFree(), qPrintable(m_firefox.error()));
        m_firefox.evaluate(form, u"location.reload(); 0"_s);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_firefox.evaluate(form, u"document.readyState"_s).toString() == u"complete"_s, Patience);
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY(m_lotwright->report);
        QCOMPARE(m_lotwright->report->filled, 42);
    }

    // With Lotwright's Firefox running, Chromium chosen in the settings is the one Preview uses
    // (started, as none of Lotwright's runs); back on 自動, the Firefox that answers is used.
    void chosenBrowserIsTheOneUsed() {
        Lotwright fresh(m_root.path(), true); // on the profile of the Firefox that runs
        const auto restore = qScopeGuard([&] {
            fresh.settings->write(lw::SettingsKey::BrowserPath, u"/usr/bin/firefox-esr"_s);
            fresh.settings->write(lw::SettingsKey::BrowserArguments,
                                  HeadlessFirefox::standardSwitches().join(u' '));
        });
        fresh.settings->write(lw::SettingsKey::BrowserPath, u"/usr/bin/chromium"_s);
        QStringList switches = lw::test::HeadlessChromium::standardSwitches();
        switches.removeAll(u"--no-sandbox"_s); // Lotwright adds it itself as root
        fresh.settings->write(lw::SettingsKey::BrowserArguments, switches.join(u' '));
        const qsizetype firefoxWindows = m_firefox.contexts().size();
        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        lw::test::HeadlessChromium started;
        const bool attached = started.attach(fresh.paths.browserProfileFolder());
        const auto stopChromium = qScopeGuard([&] {
            if (attached)
                started.stop();
        });
        QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
        QVERIFY(fresh.anyDriver->current() == &fresh.anyDriver->devTools());
        QVERIFY2(attached, qPrintable(started.error()));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QJsonObject& page : started.pages()) {
                    if (page.value(u"url"_s).toString() ==
                        QUrl::fromLocalFile(fresh.paths.previewPath()).toString())
                        return true;
                }
                return false;
            }(),
            Patience);
        QCOMPARE(m_firefox.contexts().size(), firefoxWindows); // nothing opened in Firefox

        // 自動: whichever of Lotwright's browsers answers (the DevTools one is asked first).
        started.stop();
        fresh.settings->write(lw::SettingsKey::BrowserPath, QString());
        fresh.settings->write(lw::SettingsKey::BrowserArguments,
                              HeadlessFirefox::standardSwitches().join(u' '));
        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
        QVERIFY(fresh.anyDriver->current() == &fresh.anyDriver->bidi());
        QCOMPARE(m_firefox.contexts().size(), firefoxWindows + 1);
    }

    // Two tabs of one window with the form: the tab the window shows is the one filled, though
    // the other was opened later.
    void shownTabOfTheFrontWindowFirst() {
        const int front = m_firefox.open(fixtureUrl(u"form.html"_s));
        QVERIFY(front >= 0);
        bool opened = false;
        QVERIFY(m_firefox.inSession([&](const HeadlessFirefox::Caller& caller) {
            const std::optional<QJsonObject> tree =
                caller(u"browsingContext.getTree"_s, {{u"maxDepth"_s, 0}});
            const QJsonArray all = tree ? tree->value(u"contexts"_s).toArray() : QJsonArray();
            const QString shown = all.at(front).toObject().value(u"context"_s).toString();
            const std::optional<QJsonObject> tab =
                caller(u"browsingContext.create"_s,
                       {{u"type"_s, u"tab"_s}, {u"referenceContext"_s, shown}, {u"background"_s, true}});
            const QString hidden = tab ? tab->value(u"context"_s).toString() : QString();
            opened = !hidden.isEmpty() &&
                     caller(u"browsingContext.navigate"_s, {{u"context"_s, hidden},
                                                            {u"url"_s, fixtureUrl(u"form.html"_s)},
                                                            {u"wait"_s, u"complete"_s}}) &&
                     caller(u"browsingContext.activate"_s, {{u"context"_s, shown}});
        }));
        QVERIFY(opened);
        const qsizetype tabs = m_firefox.contexts().size();
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY(m_lotwright->report && m_lotwright->report->formFound);
        QCOMPARE(valueOf(lw::test::parsedObject(m_firefox.evaluate(front, lw::test::formStateScript())),
                         u"city"_s),
                 u"横浜市 中区"_s);
        // The other copy (the tab after it among the contexts) is left as it was.
        int other = -1;
        for (int i = 0; i < int(tabs); ++i) {
            if (i != front &&
                m_firefox.evaluate(i, u"document.getElementsByName('Title').length"_s).toInt() > 0)
                other = i;
        }
        QVERIFY(other >= 0);
        QVERIFY(valueOf(lw::test::parsedObject(m_firefox.evaluate(other, lw::test::formStateScript())),
                        u"city"_s) != u"横浜市 中区"_s);
    }

    void windowDriverPicksFirefox_data() {
        QTest::addColumn<bool>(
            "fixedPort"); // the test's Firefox on "BrowserPort", else one of Lotwright's own
        QTest::newRow("own Firefox through a launcher") << false;
        QTest::newRow("a running Firefox on a fixed port") << true;
    }

    void windowDriverPicksFirefox() {
        QFETCH(bool, fixedPort);
        lw::test::TempFolder folder;
        Lotwright fresh(folder.path(), true);
        HeadlessFirefox own;
        HeadlessFirefox& firefox = fixedPort ? m_firefox : own;
        if (fixedPort) {
            fresh.settings->write(lw::SettingsKey::BrowserPort, QString::number(m_firefox.port()));
            fresh.settings->write(lw::SettingsKey::BrowserPath,
                                  u"/usr/bin/chromium"_s); // what answers counts
        } else {
            // A program whose name says nothing: what it starts decides.
            const QString path =
                folder.write(u"launchers/my browser"_s, "#!/bin/sh\nexec /usr/bin/firefox-esr \"$@\"\n");
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            fresh.settings->write(lw::SettingsKey::BrowserPath, path);
            QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
            QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
            QVERIFY2(own.attach(fresh.paths.firefoxProfileFolder()), qPrintable(own.error()));
        }
        int form = firefox.open(fixtureUrl(u"form.html"_s));
        QVERIFY(form >= 0);
        if (!fixedPort) {
            // The preview's window comes first: Paste looks at the form alone.
            QVERIFY(firefox.close(0));
            --form;
        }
        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
        QVERIFY(fresh.anyDriver->current() == &fresh.anyDriver->bidi());
        QVERIFY(fresh.report);
        QCOMPARE(fresh.report->filled, 42);
        QCOMPARE(
            valueOf(lw::test::parsedObject(firefox.evaluate(form, lw::test::formStateScript())), u"city"_s),
            u"横浜市 中区"_s);
        if (!fixedPort)
            own.stopBrowser(fresh.paths.firefoxProfileFolder());
    }

    // Lotwright's own Firefox, started, killed and started again; a port file that names another
    // browser is not trusted; a browser locked by a lost session is reported at once.
    void ownFirefoxIsStartedCheckedAndReported() {
        lw::test::TempFolder folder;
        Lotwright fresh(folder.path());
        const QString profile = fresh.paths.firefoxProfileFolder();
        // A port file left behind that names the port of another browser (the test's own).
        QDir().mkpath(profile);
        QVERIFY(folder
                    .write(u"firefox-profile/WebDriverBiDiServer.json"_s,
                           u"{\"ws_host\": \"127.0.0.1\", \"ws_port\": %1}"_s.arg(m_firefox.port()).toUtf8())
                    .size());
        const qsizetype otherWindows = m_firefox.contexts().size();

        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
        QCOMPARE(m_firefox.contexts().size(), otherWindows);
        HeadlessFirefox started;
        QVERIFY2(started.attach(profile), qPrintable(started.error()));
        QVERIFY(started.port() != m_firefox.port());
        QList<QJsonObject> contexts = started.contexts();
        QCOMPARE(contexts.size(), 1); // the start page took the preview
        QCOMPARE(contexts.at(0).value(u"url"_s).toString(),
                 QUrl::fromLocalFile(fresh.paths.previewPath()).toString());
        QVERIFY(QFile::exists(profile + u"/user.js"_s));

        // Killed: its port file stays behind, naming a port where nothing answers.
        const QString lock = QFile::symLinkTarget(profile + u"/lock"_s);
        const qint64 pid = lock.mid(lock.lastIndexOf(u'+') + 1).toLongLong();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(pid), 0) != 0, Patience);
        QVERIFY(QFile::exists(profile + u"/WebDriverBiDiServer.json"_s));
        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY(fresh.messages.isEmpty());
        QVERIFY(fresh.report && !fresh.report->formFound); // no browser, nothing started
        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
        HeadlessFirefox again;
        QVERIFY2(again.attach(profile), qPrintable(again.error()));

        // Restarted after it was killed: a fresh window, no offer to restore the last session.
        for (const QJsonObject& context : again.contexts())
            QVERIFY2(!context.value(u"url"_s).toString().startsWith(u"about:sessionrestore"_s),
                     qPrintable(context.value(u"url"_s).toString()));

        // A client that lost its session locks the browser: Paste asks again for about 2 s (a
        // client that lets go in that time is no trouble), then says so, without sending the
        // seller to quit Firefox first (that would close their form tabs).
        QVERIFY(again.loseSession());
        QElapsedTimer timer;
        timer.start();
        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY(timer.elapsed() >= 1800);
        QVERIFY(timer.elapsed() < 8000);
        QCOMPARE(fresh.messages.size(), 1);
        QVERIFY2(!fresh.messages.at(0).startsWith(u"Firefox を終了"_s), qPrintable(fresh.messages.at(0)));
        QVERIFY2(fresh.messages.at(0).contains(u"少し待ってから"_s), qPrintable(fresh.messages.at(0)));

        // The profile keeps the browser's safety settings.
        const QString newLock = QFile::symLinkTarget(profile + u"/lock"_s);
        ::kill(pid_t(newLock.mid(newLock.lastIndexOf(u'+') + 1).toLongLong()), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(
            !QFileInfo(profile + u"/lock"_s).isSymLink() ||
                ::kill(pid_t(newLock.mid(newLock.lastIndexOf(u'+') + 1).toLongLong()), 0) != 0,
            Patience);
        QFile prefs(profile + u"/prefs.js"_s);
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        const QByteArray written = prefs.readAll();
        QVERIFY(!written.isEmpty());
        for (const char* pref :
             {"browser.safebrowsing.malware.enabled", "browser.safebrowsing.phishing.enabled",
              "dom.disable_open_during_load", "signon.rememberSignons"})
            QVERIFY2(!written.contains(pref), pref);
    }

    void sessionEndsWhenTheDriverGoes() {
        // A driver destroyed while it holds a document (the window program closing mid-Paste).
        QVERIFY(m_firefox.open(fixtureUrl(u"form.html"_s)) >= 0);
        auto driver = std::make_unique<lw::BidiBrowserDriver>(*m_lotwright->settings, m_lotwright->paths);
        std::optional<lw::BrowserResult<lw::BrowserDocument>> taken;
        driver->listWindows([&](lw::BrowserResult<QList<lw::BrowserWindow>> windows) {
            QVERIFY(windows.ok() && !windows.value.isEmpty());
            driver->document(windows.value.first(),
                             [&](lw::BrowserResult<lw::BrowserDocument> document) { taken = document; });
        });
        QTRY_VERIFY_WITH_TIMEOUT(taken.has_value(), Patience);
        QVERIFY(taken->ok());
        QTest::qWait(100);
        QVERIFY(driver->holdsSession());
        QVERIFY(!m_firefox.sessionFree()); // the browser's one session is taken
        driver.reset();
        QTRY_VERIFY_WITH_TIMEOUT(m_firefox.sessionFree(), 5000);
    }

    void noBrowserInstalledIsExplained() {
        lw::test::TempFolder folder;
        Lotwright fresh(folder.path(), true);
        fresh.settings->write(lw::SettingsKey::BrowserPath, QString());
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", folder.path().toLocal8Bit()); // no browser and no xdg-settings on it
        const bool ran = fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); });
        qputenv("PATH", path);
        QVERIFY(ran);
        QCOMPARE(fresh.messages.size(), 1);
        QVERIFY2(fresh.messages.at(0).contains(u"Firefox、Chromium"_s) &&
                     fresh.messages.at(0).contains(u"ブラウザーの設定"_s) &&
                     fresh.messages.at(0).contains(fresh.paths.settingsPath),
                 qPrintable(fresh.messages.at(0)));
    }

    void portFileNamingAnotherProgramIsNotTrusted() {
        lw::test::TempFolder folder;
        lw::test::LoopbackHttpServer squatter("<html><body>router login</body></html>");
        QVERIFY(squatter.start());
        folder.write(u"firefox-profile/WebDriverBiDiServer.json"_s,
                     u"{\"ws_host\": \"127.0.0.1\", \"ws_port\": %1}"_s.arg(squatter.port()).toUtf8());
        Lotwright fresh(folder.path());
        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
        // It was asked for a WebSocket and nothing else; the preview is in a Firefox of the profile.
        for (const QByteArray& line : squatter.requestLines())
            QCOMPARE(line, QByteArray("GET /session HTTP/1.1"));
        HeadlessFirefox started;
        QVERIFY2(started.attach(fresh.paths.firefoxProfileFolder()), qPrintable(started.error()));
        QVERIFY(started.port() != squatter.port());
        QCOMPARE(started.contexts().value(0).value(u"url"_s).toString(),
                 QUrl::fromLocalFile(fresh.paths.previewPath()).toString());
        fresh.commands.reset();
        fresh.driver.reset();
        HeadlessFirefox::stopBrowser(fresh.paths.firefoxProfileFolder());
    }

    void withoutItsUserJsFirefoxTurnsTheSafetySettingsOff() {
        // What the check above guards against: the same run on a profile whose user.js lacks the
        // one line leaves the settings off in prefs.js.
        lw::test::TempFolder folder;
        QByteArray preferences = lw::Bidi::profilePreferences();
        preferences.replace("user_pref(\"remote.prefs.recommended\", false);", "");
        HeadlessFirefox firefox;
        QVERIFY2(firefox.start(folder.path(), preferences), qPrintable(firefox.error()));
        QVERIFY(firefox.sessionFree());
        firefox.stop();
        QFile prefs(folder.path() + u"/prefs.js"_s);
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        const QByteArray written = prefs.readAll();
        QVERIFY2(written.contains("user_pref(\"browser.safebrowsing.malware.enabled\", false);") ||
                     written.contains("user_pref(\"dom.disable_open_during_load\", false);"),
                 written.left(3000).constData());
    }
};

QTEST_GUILESS_MAIN(BrowserFirefoxTest)
#include "tst_browserfirefox.moc"
