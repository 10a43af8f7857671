// The browser plugin as the window program loads it: the built lotwright-browser.so, its
// commands against a real headless Chromium, and its failures handed to the program.
#include "HeadlessChromium.h"
#include "app/BrowserPluginLoader.h"
#include "model/Listing.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "support/TempFolder.h"

#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// In milliseconds, the longest a wait may last. The waits end as soon as their condition holds, so
// a generous value costs time only when a case fails.
constexpr int Patience = 30000;

// focus_probe builds the same three paths from its second argument. Given the same folder, the
// probe and the test therefore agree on the browser profile and on the preview file.
lw::ProgramPaths pathsIn(const QString& folder) {
    lw::ProgramPaths paths;
    paths.executablePath = folder + u"/lotwright"_s;
    paths.programFolder = folder + u"/"_s;
    paths.settingsPath = folder + u"/lotwright.ini"_s;
    return paths;
}

// A throwaway X display with a window manager (Xvfb and openbox), for the cases that need real
// windows and a real keyboard focus. Both programs end with this object.
class XDisplay {
public:
    // The window manager is a client of the X server, so it goes first. Each process gets 5
    // seconds to end by itself before it is killed; the last wait collects a killed process and
    // returns at once for one that has already ended. A process that never started is skipped.
    ~XDisplay() {
        for (QProcess* process : {&m_windowManager, &m_server}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
                process->waitForFinished(2000);
            }
        }
    }

    // Has to succeed before name(), environment() or run() is of use, because the display's name
    // is known only from the server's output. A missing program shows up as false after the wait,
    // not as an error of its own.
    bool start() {
        // The server picks a free display itself and says which: no race with another test's.
        m_server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s,
                                   u"-nolisten"_s, u"tcp"_s});
        if (!QTest::qWaitFor([&] { return m_server.canReadLine(); }, Patience))
            return false;
        // The server writes the bare number and a line break: "99" becomes ":99". This must come
        // before environment() is called for the window manager, which would otherwise get an
        // empty DISPLAY.
        m_name = u':' + QString::fromLatin1(m_server.readLine().trimmed());
        m_windowManager.setProcessEnvironment(environment());
        m_windowManager.start(u"openbox"_s, {});
        return QTest::qWaitFor(
            [&] {
                // A started process is not yet a working window manager. The root window carries
                // this property once a manager has taken over, and xprop prints "window id" only
                // when it is there, so the tool is run again until it does.
                return run(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}).contains("window id");
            },
            Patience);
    }

    // Replaces a QT_QPA_PLATFORM inherited from the test run, such as "offscreen", under which the
    // probe would have no X window to focus.
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_name);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        return environment;
    }
    QString name() const { return m_name; }

    // The output of a tool run on this display.
    QByteArray run(const QString& program, const QStringList& arguments) const {
        // A tool that cannot be started, or prints nothing within 10 seconds, gives an empty
        // result. No error is reported here; the caller's comparison has to notice it.
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(program, arguments);
        tool.waitForFinished(10000);
        return tool.readAllStandardOutput().trimmed();
    }
    // Asks the X server which window receives the keys. That is a different question from
    // "getactivewindow", which reports the window the window manager calls active, and the
    // top-most case checks both.
    QByteArray focusedWindowName() const {
        return run(u"xdotool"_s, {u"getwindowfocus"_s, u"getwindowname"_s});
    }

private:
    // Empty until start() has read the server's answer.
    QString m_name;
    QProcess m_server;
    QProcess m_windowManager;
};

// A Chromium with real windows on `display`, on `profile`.
bool startOnDisplay(lw::test::HeadlessChromium& chromium, const XDisplay& display, const QString& profile) {
    // The choice of display and of real windows is passed on through this process's own
    // environment. The result is kept in a variable so that the headful flag is removed after a
    // failed start as well and does not reach later cases.
    qputenv("LOTWRIGHT_TEST_HEADFUL", "1");
    qputenv("DISPLAY", display.name().toLocal8Bit());
    const bool started = chromium.start(profile);
    qunsetenv("LOTWRIGHT_TEST_HEADFUL");
    return started;
}

// What the focus probe says on its standard output, gathered as it comes.
struct ProbeOutput {
    // Held by reference: the process has to outlive this object.
    QProcess& program;
    // Everything said so far, never cleared, so a word that arrived during an earlier wait is
    // still found, and the cases can look back at earlier lines.
    QByteArray said;

    // Waits until the probe has said `word` (or has ended).
    bool waitFor(const QByteArray& word) {
        // The wait also stops when the probe ends, since no more output will come and the full
        // time would be wasted. The second look at the text then tells a found word from an early
        // end.
        return QTest::qWaitFor(
                   [&] {
                       said += program.readAllStandardOutput();
                       return said.contains(word) || program.state() == QProcess::NotRunning;
                   },
                   Patience) &&
               said.contains(word);
    }
};

} // namespace

// The plugin is loaded once and shared by all cases. Folder, paths and settings are made anew in
// each case, so no profile, preview file or stored setting passes from one to another.
class TestBrowserPlugin : public QObject {
    Q_OBJECT

    lw::BrowserPlugin* m_plugin = nullptr;

private Q_SLOTS:
    // When this check fails, Qt Test runs none of the cases, which is why they use m_plugin
    // without testing it for null.
    void initTestCase() {
        lw::BrowserPluginLoader loader(qEnvironmentVariable("LOTWRIGHT_BUILD_DIR"));
        m_plugin = loader.plugin();
        QVERIFY2(m_plugin, qPrintable(loader.failureMessage()));
    }

    void previewOpensTheDescriptionInTheRunningBrowser() {
        lw::test::TempFolder folder;
        const lw::ProgramPaths paths = pathsIn(folder.path());
        lw::test::HeadlessChromium chromium;
        QVERIFY2(chromium.start(paths.browserProfileFolder()), qPrintable(chromium.error()));
        // Leaves no earlier page in the list, so that what appears later comes from the command.
        chromium.closeAllPages();
        lw::Settings settings(paths.settingsPath);
        QStringList messages;
        // The callback refers to `messages`, which is declared before the session and therefore
        // outlives it. No report callback is given, as this case runs no Paste.
        std::unique_ptr<lw::BrowserSession> session =
            m_plugin->create(settings, paths, [&](const QString& message) { messages.append(message); }, {});

        lw::Listing listing;
        listing.title = u"プラグインからのプレビュー"_s;
        session->run(lw::BrowserCommand::Preview, listing);

        // The window the command opened shows the description it wrote.
        const QString previewUrl = QUrl::fromLocalFile(paths.previewPath()).toString();
        QString target;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QJsonObject& page : chromium.pages()) {
                    if (page.value(u"url"_s).toString() == previewUrl)
                        target = page.value(u"targetId"_s).toString();
                }
                // A message ends the wait too. The check after it then fails at once with the
                // plugin's own words instead of a bare timeout.
                return !target.isEmpty() || !messages.isEmpty();
            }(),
            Patience);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        // The page is listed by its address before its content need be there, so the text is read
        // only after loading.
        QVERIFY(chromium.waitLoaded(target));
        const QString text = chromium.evaluate(target, u"document.body.innerText"_s).toString();
        QVERIFY2(text.contains(listing.title), qPrintable(text));
        session.reset();
        chromium.stop();
    }

    // The session runs in the focus_probe process, because only a program with a window of its own
    // can keep or lose the keyboard focus. The test controls it through standard input and output
    // and looks at the form through its own connection to the browser.
    void pasteLeavesTheFocusInTheWindow() {
        XDisplay display;
        QVERIFY2(display.start(), "no X display with a window manager");
        lw::test::TempFolder folder;
        const lw::ProgramPaths paths = pathsIn(folder.path());
        // A browser with real windows on that display, with the form in a minimised window.
        lw::test::HeadlessChromium chromium;
        QVERIFY2(startOnDisplay(chromium, display, paths.browserProfileFolder()),
                 qPrintable(chromium.error()));
        chromium.closeAllPages();
        const QString form =
            chromium.open(QUrl::fromLocalFile(lw::test::fixturePath(u"browser/form.html"_s)).toString());
        QVERIFY2(!form.isEmpty(), qPrintable(chromium.error()));
        // A minimised form window has to be restored by the Paste, and a window coming up is just
        // the moment at which the focus could move away.
        QVERIFY2(chromium.setWindowState(form, u"minimized"_s), qPrintable(chromium.error()));

        QProcess program;
        program.setProcessEnvironment(display.environment());
        // The probe gets the folder whose profile the browser above is running on, so its Paste
        // can find that browser.
        program.start(qEnvironmentVariable("LOTWRIGHT_BUILD_DIR") + u"/tests/focus_probe"_s,
                      {qEnvironmentVariable("LOTWRIGHT_BUILD_DIR"), folder.path()});
        QVERIFY(program.waitForStarted(Patience));
        ProbeOutput probeSaid{program, {}};
        const auto waitFor = [&](const QByteArray& word) {
            return probeSaid.waitFor(word);
        };
        const QByteArray& said = probeSaid.said;
        // "ready" comes only once the probe's window is active. If that takes over 20 seconds, or
        // the plugin does not load, the probe exits, and this wait ends early with its standard
        // error as the message.
        QVERIFY2(waitFor("ready"), program.readAllStandardError().constData());
        QCOMPARE(display.focusedWindowName(), QByteArray("lotwright focus probe"));

        program.write("paste\n");
        // The probe prints "pasted" when the report arrives and "focus" 2 seconds later, leaving a
        // late focus change time to show. Once "focus" is here, the "pasted" line is therefore in
        // `said` as well.
        QVERIFY2(waitFor("focus"), program.readAllStandardError().constData());
        // The form window was restored and filled; the focus stayed in the program's window.
        QCOMPARE(chromium.windowState(form), u"normal"_s);
        QCOMPARE(chromium.evaluate(form, u"document.getElementsByName('city')[0].value"_s).toString(),
                 u"横浜市 中区"_s);
        QVERIFY2(said.contains("pasted 42"), said.constData()); // the report reached the program
        QVERIFY2(said.contains("focus 1"), said.constData());
        // The X server's view, as a check independent of the probe's own isActiveWindow().
        QCOMPARE(display.focusedWindowName(), QByteArray("lotwright focus probe"));
        // Closing its input is how the probe is told to end: its read returns 0 and it quits its
        // event loop.
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(Patience));
        chromium.stop();
    }

    // With the program's window on top (常に手前に表示), a Preview's browser window opens behind
    // it, and the keyboard stays with the window the seller sees: what they type reaches its box.
    // Without top-most mode the browser window comes in front and has the keyboard.
    void previewKeyboardFollowsWhatIsSeen_data() {
        QTest::addColumn<bool>("topMost");
        QTest::newRow("top-most: the program keeps the keyboard") << true;
        QTest::newRow("not top-most: the browser in front has it") << false;
    }

    void previewKeyboardFollowsWhatIsSeen() {
        QFETCH(bool, topMost);
        XDisplay display;
        QVERIFY2(display.start(), "no X display with a window manager");
        lw::test::TempFolder folder;
        const lw::ProgramPaths paths = pathsIn(folder.path());
        lw::test::HeadlessChromium chromium;
        QVERIFY2(startOnDisplay(chromium, display, paths.browserProfileFolder()),
                 qPrintable(chromium.error()));
        chromium.closeAllPages();

        QProcess program;
        program.setProcessEnvironment(display.environment());
        QStringList arguments{qEnvironmentVariable("LOTWRIGHT_BUILD_DIR"), folder.path()};
        if (topMost)
            arguments << u"topmost"_s;
        program.start(qEnvironmentVariable("LOTWRIGHT_BUILD_DIR") + u"/tests/focus_probe"_s, arguments);
        QVERIFY(program.waitForStarted(Patience));
        ProbeOutput probeSaid{program, {}};
        const auto waitFor = [&](const QByteArray& word) {
            return probeSaid.waitFor(word);
        };
        const QByteArray& said = probeSaid.said;
        QVERIFY2(waitFor("ready"), program.readAllStandardError().constData());
        const QByteArray probe("lotwright focus probe");
        // Fixes the starting point: the probe is active before the Preview, so a different window
        // afterwards is the Preview's doing.
        QCOMPARE(display.run(u"xdotool"_s, {u"getactivewindow"_s, u"getwindowname"_s}), probe);

        program.write("preview\n");
        const QString previewUrl = QUrl::fromLocalFile(paths.previewPath()).toString();
        // Only the page's existence is awaited here. The plugin's messages go to the probe's
        // standard error, so they cannot cut this wait short as they do in the case that runs the
        // session itself.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QJsonObject& page : chromium.pages()) {
                    if (page.value(u"url"_s).toString() == previewUrl)
                        return true;
                }
                return false;
            }(),
            Patience);
        // A fixed wait, because in the top-most case the expected result equals the starting
        // state, and polling for it would succeed before anything had happened.
        QTest::qWait(2500); // the window manager has given the keyboard away, or not, and taken it back
        const QByteArray active = display.run(u"xdotool"_s, {u"getactivewindow"_s, u"getwindowname"_s});
        if (topMost) {
            QCOMPARE(active, probe);
            QCOMPARE(display.focusedWindowName(), probe);
            // No window is named, so the keys go wherever the focus is, as a seller's typing
            // would. The wait after it lets the probe handle the keys before it is asked for its
            // text; "text abc" then proves that the letters reached the box in order.
            display.run(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"50"_s, u"abc"_s});
            QTest::qWait(500);
            program.write("text?\n");
            QVERIFY2(waitFor("text abc"), said.constData());
        } else {
            // The browser window's title is of no interest here, so the check is only that the
            // active window is no longer the probe's.
            QVERIFY2(active != probe, active.constData());
        }
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(Patience));
        chromium.stop();
    }

    void failuresReachTheProgram() {
        lw::test::TempFolder folder;
        const lw::ProgramPaths paths = pathsIn(folder.path());
        lw::Settings settings(paths.settingsPath);
        // Stored before the session is created, with a path where no program exists. No browser is
        // started for this case, so the command has none to turn to.
        QVERIFY(settings.write(lw::SettingsKey::BrowserPath, u"/nonexistent/chromium"_s));
        QStringList messages;
        std::unique_ptr<lw::BrowserSession> session =
            m_plugin->create(settings, paths, [&](const QString& message) { messages.append(message); }, {});

        session->run(lw::BrowserCommand::HomePage, lw::Listing());

        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, Patience);
        // The message has to name both the path that failed and the setting it came from, so that
        // the seller can tell what to change.
        QVERIFY2(messages[0].contains(u"/nonexistent/chromium"_s) && messages[0].contains(u"BrowserPath"_s),
                 qPrintable(messages[0]));
    }
};

// A core application is enough: this process shows no window itself, so it needs no display, and
// the windows belong to the probe and the browser.
QTEST_GUILESS_MAIN(TestBrowserPlugin)
#include "tst_browserplugin.moc"
