// The DevTools driver against one real headless Chromium on loopback: how the browser is found or
// started (launchers, fixed ports, DevToolsActivePort, programs on the port that are no browser),
// how Paste follows the seller's pages and windows, and the window order Chromium keeps. What every
// browser shows the same (Preview, the booth and home pages, Paste into the fixture forms) is in
// tst_browsers.
#include "FormFixtures.h"
#include "HeadlessChromium.h"
#include "LoopbackHttpServer.h"
#include "browser/AnyBrowserDriver.h"
#include "browser/BrowserCommands.h"
#include "browser/CdpBrowserDriver.h"
#include "browser/FillTable.h"
#include "storage/FormProfile.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using lw::test::fixtureUrl;
using lw::test::HeadlessChromium;
using lw::test::parsedObject;
using lw::test::sampleListing;
using lw::test::valueOf;

namespace {

constexpr int Patience = 30000;

// Everything Lotwright needs to run against a program folder of its own.
struct Lotwright {
    explicit Lotwright(const QString& folder) {
        paths.executablePath = folder + u"/lotwright"_s;
        paths.programFolder = folder + u"/"_s;
        paths.settingsPath = folder + u"/lotwright.ini"_s;
        settings = std::make_unique<lw::Settings>(paths.settingsPath);
        driver = std::make_unique<lw::CdpBrowserDriver>(*settings, paths);
        driver->setTimeouts(10000, Patience);
        commands = std::make_unique<lw::BrowserCommands>(*settings, paths, *driver);
    }

    // Runs one command to its end; the messages it gave in `messages`.
    bool run(const std::function<void(lw::BrowserCommands&)>& command) {
        QSignalSpy finished(commands.get(), &lw::BrowserCommands::finished);
        QSignalSpy failed(commands.get(), &lw::BrowserCommands::failed);
        QSignalSpy pasted(commands.get(), &lw::BrowserCommands::pasted);
        command(*commands);
        const bool ended = finished.count() == 1 || finished.wait(2 * Patience);
        messages.clear();
        for (const QList<QVariant>& signal : std::as_const(failed))
            messages.append(signal.at(0).toString());
        report =
            pasted.isEmpty() ? std::nullopt : std::optional(pasted.last().at(0).value<lw::PasteReport>());
        return ended;
    }

    lw::ProgramPaths paths;
    std::unique_ptr<lw::Settings> settings;
    std::unique_ptr<lw::CdpBrowserDriver> driver;
    std::unique_ptr<lw::BrowserCommands> commands;
    QStringList messages;
    std::optional<lw::PasteReport> report; // of the last Paste run
};

// A program of the seller's own that starts the browser: a shell script in a folder of its own,
// waiting `delaySeconds` first.
QString writeLauncher(lw::test::TempFolder& folder, int delaySeconds) {
    const QString path =
        folder.write(u"launchers/my browser"_s, "#!/bin/sh\nsleep " + QByteArray::number(delaySeconds) +
                                                    "\nexec /usr/bin/chromium \"$@\"\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A free port on 127.0.0.1, for a fixed "BrowserPort".
int freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A program on a port of 127.0.0.1 that is not the browser, answering from a thread of its own (so
// it sends while the test's main thread is busy): Flood answers its first connection with 100 MB
// and counts what the other side took; Drip answers every connection with a well-formed head and
// then one byte of its body a second.
class HostileServer {
public:
    enum class Mode { Flood, Drip };
    static constexpr qint64 AnswerSize = 100LL * 1024 * 1024;
    std::atomic<qint64> sent{0};
    std::atomic<bool> answering{false};

    explicit HostileServer(Mode mode)
        : m_mode(mode) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~HostileServer() {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        if (m_thread.joinable())
            m_thread.join();
    }
    int port() const { return m_port; }

private:
    void serve() {
        do {
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                return;
            const timeval patience{10, 0};
            ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
            // A small send buffer, so that what was sent is close to what the other side read.
            const int buffer = 64 * 1024;
            ::setsockopt(connection, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
            char request[4096];
            (void)::recv(connection, request, sizeof request, 0);
            if (m_mode == Mode::Flood)
                flood(connection);
            else
                drip(connection);
            ::close(connection);
        } while (m_mode == Mode::Drip && !m_stop);
    }

    void flood(int connection) {
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                QByteArray::number(AnswerSize) + "\r\n\r\n";
        (void)::send(connection, head.constData(), head.size(), MSG_NOSIGNAL);
        answering = true;
        const QByteArray chunk(64 * 1024, 'x');
        while (sent < AnswerSize) {
            const ssize_t written = ::send(connection, chunk.constData(), chunk.size(), MSG_NOSIGNAL);
            if (written <= 0)
                break;
            sent += written;
        }
    }

    void drip(int connection) {
        const QByteArray head =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{";
        if (::send(connection, head.constData(), head.size(), MSG_NOSIGNAL) <= 0)
            return;
        answering = true;
        for (int second = 0; second < 60 && !m_stop; ++second) {
            for (int tick = 0; tick < 10 && !m_stop; ++tick)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (::send(connection, " ", 1, MSG_NOSIGNAL) <= 0)
                return; // the other side gave up
            ++sent;
        }
    }

    Mode m_mode;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The processes whose command line names `text` (the profile folder of a browser).
QList<qint64> processesNaming(const QString& text) {
    QList<qint64> found;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile cmdline(u"/proc/"_s + entry + u"/cmdline"_s);
        if (number && cmdline.open(QIODevice::ReadOnly) &&
            QString::fromLocal8Bit(cmdline.readAll()).contains(text))
            found.append(pid);
    }
    return found;
}

// Reaps the zombies among this process's children whose program is named `name`. With
// PR_SET_CHILD_SUBREAPER this process takes the orphans of the programs it starts detached, as
// init takes them on a desktop, and reaping them makes them gone as they are there (here, init
// may leave them zombies, whose process group still answers).
void reapZombiesNamed(const QByteArray& name) {
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (line.mid(open + 1, close - open - 1) == name && rest.size() > 1 && rest.at(0) == "Z" &&
            rest.at(1).toLongLong() == getpid())
            (void)::waitpid(pid_t(entry.toInt()), nullptr, WNOHANG);
    }
}

QJsonObject formState(HeadlessChromium& chromium, const QString& targetId) {
    return parsedObject(chromium.evaluate(targetId, lw::test::formStateScript()));
}

lw::BrowserResult<QList<lw::BrowserWindow>> listWindows(lw::BrowserDriver& driver) {
    std::optional<lw::BrowserResult<QList<lw::BrowserWindow>>> listed;
    driver.listWindows([&](lw::BrowserResult<QList<lw::BrowserWindow>> result) { listed = result; });
    if (!QTest::qWaitFor([&] { return listed.has_value(); }, Patience))
        return lw::BrowserResult<QList<lw::BrowserWindow>>::failure(u"no answer"_s);
    return *listed;
}

// Shows a window anew, as a seller coming back to it does: the browser counts it as used now. (A
// headless browser's windows are all in front; showing one after hiding it is what it counts.)
bool useWindow(HeadlessChromium& chromium, const QString& targetId) {
    return chromium.setWindowState(targetId, u"minimized"_s) &&
           chromium.setWindowState(targetId, u"normal"_s);
}

} // namespace

class BrowserChromiumTest : public QObject {
    Q_OBJECT

    lw::test::TempFolder m_root;
    HeadlessChromium m_chromium;
    std::unique_ptr<Lotwright> m_lotwright;

    // Stops the browser that Lotwright started on the profile in `folder`, however the test ends.
    struct BrowserStopper {
        QString folder;
        int port = 0; // a fixed port it was started with
        ~BrowserStopper() {
            HeadlessChromium started;
            if (port != 0 ? started.attachToPort(port, 2000)
                          : started.attach(folder + u"/browser-profile"_s, 2000))
                started.stop();
        }
    };

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_chromium.start(m_root.path() + u"/browser-profile"_s), qPrintable(m_chromium.error()));
        m_lotwright = std::make_unique<Lotwright>(m_root.path());
    }

    void cleanupTestCase() {
        m_lotwright.reset();
        m_chromium.stop();
    }

    void init() {
        m_chromium.closeAllPages();
        m_lotwright->settings->write(lw::SettingsKey::BrowserPath, QString());
    }

    void pasteFollowsTheSellersPagesAndWindows() {
        const QString first = m_chromium.open(fixtureUrl(u"form-partial.html"_s));
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QCOMPARE(valueOf(formState(m_chromium, first), u"city"_s), u"横浜市 中区"_s);

        // The same window moves on to another page: the next Paste fills that one.
        m_chromium.evaluate(first,
                            u"location.href = %1; 0"_s.arg(u"'"_s + fixtureUrl(u"form.html"_s) + u"'"_s));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_chromium.evaluate(first, u"document.title"_s).toString() == u"listing form"_s, Patience);
        QVERIFY(m_chromium.waitLoaded(first));
        lw::Listing listing = sampleListing();
        listing.city = u"札幌市"_s;
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(listing); }));
        QVERIFY(m_lotwright->messages.isEmpty());
        QCOMPARE(valueOf(formState(m_chromium, first), u"city"_s), u"札幌市"_s);
        QCOMPARE(valueOf(formState(m_chromium, first), u"Title"_s), listing.title);

        // That window is closed and another opened: Paste finds the new one.
        QVERIFY(m_chromium.call(u"Target.closeTarget"_s, {{u"targetId"_s, first}}));
        const QString second = m_chromium.open(fixtureUrl(u"form.html"_s));
        listing.city = u"那覇市"_s;
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(listing); }));
        QVERIFY(m_lotwright->messages.isEmpty());
        QCOMPARE(valueOf(formState(m_chromium, second), u"city"_s), u"那覇市"_s);
    }

    void windowsAreListedLastUsedFirst() {
        QStringList opened;
        for (const QString& page : {u"form.html"_s, u"form-partial.html"_s, u"form-scripted.html"_s})
            opened.append(m_chromium.open(fixtureUrl(page)));
        // Using a window moves it to the front.
        QVERIFY(useWindow(m_chromium, opened.at(0)));
        QVERIFY(useWindow(m_chromium, opened.at(1)));

        const lw::BrowserResult<QList<lw::BrowserWindow>> listed = listWindows(*m_lotwright->driver);
        QVERIFY2(listed.ok(), qPrintable(listed.error));
        QStringList ids;
        QStringList titles;
        for (const lw::BrowserWindow& window : listed.value) {
            ids.append(window.targetId);
            titles.append(window.title);
        }
        QCOMPARE(ids, (QStringList{opened.at(1), opened.at(0), opened.at(2)}));
        QCOMPARE(titles,
                 (QStringList{u"partial listing form"_s, u"listing form"_s, u"scripted listing form"_s}));
    }

    void fixedPortReachesARunningBrowser() {
        lw::test::TempFolder folder;
        Lotwright other(folder.path());
        other.settings->write(lw::SettingsKey::BrowserPort, QString::number(m_chromium.port()));
        const QString form = m_chromium.open(fixtureUrl(u"form.html"_s));
        QVERIFY(other.run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY(other.messages.isEmpty());
        QCOMPARE(valueOf(formState(m_chromium, form), u"ReservePrice"_s), u"800"_s);
        QVERIFY(!QFile::exists(other.paths.browserProfileFolder()));
    }

    void noBrowserRunningStartsOne() {
        lw::test::TempFolder folder;
        const BrowserStopper stopper{folder.path()};
        {
            Lotwright fresh(folder.path());
            QStringList switches = HeadlessChromium::standardSwitches();
            switches.removeAll(u"--no-sandbox"_s); // Lotwright adds it itself when run as root
            fresh.settings->write(lw::SettingsKey::BrowserArguments, switches.join(u' '));

            // Asking for the windows never starts a browser.
            const lw::BrowserResult<QList<lw::BrowserWindow>> none = listWindows(*fresh.driver);
            QVERIFY(none.ok() && none.value.isEmpty());
            QVERIFY(!QFile::exists(fresh.paths.browserProfileFolder()));

            QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
            QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
            const QFileDevice::Permissions mode = QFile::permissions(fresh.paths.browserProfileFolder());
            const QFileDevice::Permissions owner =
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;
            QCOMPARE(mode & owner, owner);
            QCOMPARE(mode & others, QFileDevice::Permissions());
        }
        // The next run finds the same browser through DevToolsActivePort.
        Lotwright next(folder.path());
        const lw::BrowserResult<QList<lw::BrowserWindow>> listed = listWindows(*next.driver);
        QVERIFY2(listed.ok(), qPrintable(listed.error));
        QCOMPARE(listed.value.size(), 1);
        QCOMPARE(listed.value.at(0).url, QUrl::fromLocalFile(next.paths.previewPath()).toString());
    }

    void staleActivePortIsNotTrusted_data() {
        QTest::addColumn<QByteArray>("answer"); // what the program on the port says; empty: nothing listens
        QTest::newRow("nothing listening") << QByteArray();
        QTest::newRow("another program answering HTTP")
            << QByteArray("<html><body>router login</body></html>");
        QTest::newRow("another browser's endpoint")
            << QByteArray("{\"Browser\":\"Chrome/1\",\"webSocketDebuggerUrl\":\"ws://127.0.0.1:PORT/devtools/"
                          "browser/other\"}");
    }

    void staleActivePortIsNotTrusted() {
        QFETCH(QByteArray, answer);
        lw::test::TempFolder folder;
        lw::test::LoopbackHttpServer squatter(answer, "application/json");
        QVERIFY(squatter.start());
        int port = squatter.port();
        if (answer.isEmpty())
            squatter.close();
        squatter.setBody(answer.replace("PORT", QByteArray::number(port)));
        const BrowserStopper stopper{folder.path()};
        folder.write(u"browser-profile/DevToolsActivePort"_s,
                     QByteArray::number(port) + "\n/devtools/browser/0a1b2c3d-lotwright\n");

        {
            Lotwright fresh(folder.path());
            fresh.settings->write(lw::SettingsKey::BrowserArguments,
                                  HeadlessChromium::standardSwitches().join(u' '));
            QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
            QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
        }
        for (const QByteArray& line : squatter.requestLines())
            QCOMPARE(line, QByteArray("GET /json/version HTTP/1.1"));

        HeadlessChromium started;
        QVERIFY2(started.attach(folder.path() + u"/browser-profile"_s), qPrintable(started.error()));
        QVERIFY(started.port() != port);
        QList<QJsonObject> pages;
        QTRY_COMPARE_WITH_TIMEOUT((pages = started.pages()).size(), 1, Patience);
        QCOMPARE(pages.at(0).value(u"url"_s).toString(),
                 QUrl::fromLocalFile(folder.path() + u"/temp.html"_s).toString());
    }

    void launcherInAnotherFolderWithAFixedPort() {
        lw::test::TempFolder folder;
        const int port = freePort();
        const BrowserStopper stopper{folder.path(), port};
        Lotwright fresh(folder.path());
        fresh.settings->write(lw::SettingsKey::BrowserPath, writeLauncher(folder, 0));
        fresh.settings->write(lw::SettingsKey::BrowserPort, QString::number(port));
        QStringList switches = HeadlessChromium::standardSwitches();
        switches.removeAll(u"--no-sandbox"_s);
        fresh.settings->write(lw::SettingsKey::BrowserArguments, switches.join(u' '));

        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
        HeadlessChromium started;
        QVERIFY2(started.attachToPort(port), qPrintable(started.error()));
        const QString form = started.open(fixtureUrl(u"form.html"_s));
        QVERIFY(!form.isEmpty());
        // The preview window stays open beside the form.
        QCOMPARE(started.pages().size(), 2);
        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY(fresh.messages.isEmpty());
        QVERIFY(fresh.report && fresh.report->formFound);
        QCOMPARE(fresh.report->filled, 42);
        QCOMPARE(valueOf(formState(started, form), u"city"_s), u"横浜市 中区"_s);
    }

    void previewsDuringASlowStartShowTheirOwn() {
        lw::test::TempFolder folder;
        const BrowserStopper stopper{folder.path()};
        Lotwright fresh(folder.path());
        fresh.settings->write(lw::SettingsKey::BrowserPath, writeLauncher(folder, 2));
        QStringList switches = HeadlessChromium::standardSwitches();
        switches.removeAll(u"--no-sandbox"_s);
        fresh.settings->write(lw::SettingsKey::BrowserArguments, switches.join(u' '));

        lw::Listing first = sampleListing();
        first.title = u"一件目の説明"_s;
        lw::Listing second = sampleListing();
        second.title = u"二件目の説明"_s;
        QSignalSpy finished(fresh.commands.get(), &lw::BrowserCommands::finished);
        QSignalSpy failed(fresh.commands.get(), &lw::BrowserCommands::failed);
        fresh.commands->preview(first);
        fresh.commands->preview(second);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 2 * Patience);
        QCOMPARE(failed.count(), 0);

        // One Preview window: it shows the description of the Preview given last.
        HeadlessChromium started;
        QVERIFY2(started.attach(fresh.paths.browserProfileFolder()), qPrintable(started.error()));
        const QList<QJsonObject> pages = started.pages();
        QCOMPARE(pages.size(), 1);
        const QString shown =
            started.evaluate(pages.at(0).value(u"targetId"_s).toString(), u"document.body.innerText"_s)
                .toString();
        QVERIFY2(shown.contains(u"二件目の説明"_s), qPrintable(shown.left(200)));
    }

    void noWindowOpensAfterTheNoAnswerMessage_data() {
        QTest::addColumn<QByteArray>("launcher");
        QTest::newRow("a launcher that waits, then runs the browser")
            << QByteArray("#!/bin/sh\nsleep 3\nexec /usr/bin/chromium \"$@\"\n");
        // It returns at once, leaving behind what becomes the browser a moment later.
        QTest::newRow("a launcher that returns at once")
            << QByteArray("#!/bin/sh\n(sleep 3; exec /usr/bin/chromium \"$@\") >/dev/null 2>&1 &\nexit 0\n");
    }

    void noWindowOpensAfterTheNoAnswerMessage() {
        QFETCH(QByteArray, launcher);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        QTimer reaper;
        connect(&reaper, &QTimer::timeout, this, [] { reapZombiesNamed("my browser"); });
        reaper.start(20);
        const auto unset = qScopeGuard([] { ::prctl(PR_SET_CHILD_SUBREAPER, 0); });
        lw::test::TempFolder folder;
        const BrowserStopper stopper{folder.path()};
        Lotwright fresh(folder.path());
        fresh.driver->setTimeouts(5000, 1000);
        const QString program = folder.write(u"launchers/my browser"_s, launcher);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        fresh.settings->write(lw::SettingsKey::BrowserPath, program);
        fresh.settings->write(lw::SettingsKey::BrowserArguments,
                              HeadlessChromium::standardSwitches().join(u' '));

        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        QCOMPARE(fresh.messages.size(), 1);
        QVERIFY2(fresh.messages.at(0).contains(u"応答がありません"_s), qPrintable(fresh.messages.at(0)));
        // Well past the moment the launcher would have started the browser.
        QTest::qWait(5000);
        QVERIFY(!QFile::exists(fresh.paths.browserProfileFolder() + u"/DevToolsActivePort"_s));
        QCOMPARE(processesNaming(fresh.paths.browserProfileFolder()), QList<qint64>());
    }

    void fixedPortHeldByAnotherProgram_data() {
        QTest::addColumn<int>(
            "kind"); // 0: a web page; 1: a 100 MB answer; 2: an answer dripped a byte a second
        QTest::newRow("a web page") << 0;
        QTest::newRow("a 100 MB answer") << 1;
        QTest::newRow("an answer dripped a byte a second") << 2;
    }

    void fixedPortHeldByAnotherProgram() {
        QFETCH(int, kind);
        lw::test::LoopbackHttpServer page;
        std::optional<HostileServer> hostile;
        if (kind == 0)
            QVERIFY(page.start());
        else
            hostile.emplace(kind == 1 ? HostileServer::Mode::Flood : HostileServer::Mode::Drip);
        const int port = hostile ? hostile->port() : page.port();
        QVERIFY(port != 0);
        lw::test::TempFolder folder;
        const BrowserStopper stopper{folder.path()};
        Lotwright fresh(folder.path());
        fresh.settings->write(lw::SettingsKey::BrowserPort, QString::number(port));
        fresh.settings->write(lw::SettingsKey::BrowserArguments,
                              HeadlessChromium::standardSwitches().join(u' '));

        for (const bool paste : {false, true}) {
            QElapsedTimer clock;
            clock.start();
            QVERIFY(fresh.run([&](lw::BrowserCommands& c) {
                if (paste)
                    c.paste(sampleListing());
                else
                    c.preview(sampleListing());
                if (kind == 1 && !paste) {
                    // The window's thread is busy for a second while the answer streams in.
                    QVERIFY(QTest::qWaitFor([&] { return hostile->answering.load(); }, Patience));
                    QThread::msleep(1000);
                }
            }));
            // Every answer has 3 s to come whole, however the bytes arrive.
            if (kind == 2)
                QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(fresh.messages.size(), 1);
            QVERIFY2(fresh.messages.at(0).contains(u"ポート %1 では"_s.arg(port)) &&
                         fresh.messages.at(0).contains(u"別のプログラム"_s),
                     qPrintable(fresh.messages.at(0)));
        }
        // No browser was started, on that port or any other.
        QVERIFY(!QFile::exists(fresh.paths.browserProfileFolder()));
        if (kind == 1)
            QVERIFY2(hostile->sent < 4 * 1024 * 1024, qPrintable(QString::number(hostile->sent)));
        if (kind == 2)
            QVERIFY(hostile->answering && hostile->sent > 0); // it did drip before it was left
    }

    void windowDriverPicksTheChromiumThatAnswers() {
        // The window's driver on the same program folder. On 自動 the Chromium that answers on
        // the profile is the one driven; with Firefox chosen it is not (the setting wins), and
        // Paste looks in Firefox, where no form is open.
        lw::AnyBrowserDriver driver(*m_lotwright->settings, m_lotwright->paths);
        lw::BrowserCommands commands(*m_lotwright->settings, m_lotwright->paths, driver);
        const QString form = m_chromium.open(fixtureUrl(u"form.html"_s));
        QVERIFY(!form.isEmpty());
        QSignalSpy pasted(&commands, &lw::BrowserCommands::pasted);
        QSignalSpy failed(&commands, &lw::BrowserCommands::failed);
        m_lotwright->settings->write(lw::SettingsKey::BrowserPath, u"/usr/bin/firefox-esr"_s);
        commands.paste(sampleListing());
        QTRY_VERIFY_WITH_TIMEOUT(pasted.count() + failed.count() > 0, Patience);
        if (!pasted.isEmpty())
            QVERIFY(!pasted.at(0).at(0).value<lw::PasteReport>().formFound);
        QVERIFY(driver.current() != &driver.devTools());
        QCOMPARE(valueOf(formState(m_chromium, form), u"city"_s), u"old city"_s); // as the form came

        m_lotwright->settings->write(lw::SettingsKey::BrowserPath, QString());
        pasted.clear();
        failed.clear();
        commands.paste(sampleListing());
        QVERIFY(pasted.wait(Patience));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(pasted.at(0).at(0).value<lw::PasteReport>().filled, 42);
        QVERIFY(driver.current() == &driver.devTools());
        QCOMPARE(valueOf(formState(m_chromium, form), u"city"_s), u"横浜市 中区"_s);
        QVERIFY(!QFile::exists(m_lotwright->paths.firefoxProfileFolder()));
    }

    void lostSessionStaysSessionGone() {
        // The window's driver holds a document of the form; then the seller closes that window.
        lw::AnyBrowserDriver driver(*m_lotwright->settings, m_lotwright->paths);
        const QString form = m_chromium.open(fixtureUrl(u"form.html"_s));
        QVERIFY(!form.isEmpty());
        const lw::BrowserResult<QList<lw::BrowserWindow>> listed = listWindows(driver);
        QVERIFY2(listed.ok() && listed.value.size() == 1, qPrintable(listed.error));
        std::optional<lw::BrowserResult<lw::BrowserDocument>> document;
        driver.document(listed.value.at(0), [&](lw::BrowserResult<lw::BrowserDocument> d) { document = d; });
        QTRY_VERIFY_WITH_TIMEOUT(document.has_value(), Patience);
        QVERIFY2(document->ok(), qPrintable(document->error));
        QVERIFY(m_chromium.call(u"Target.closeTarget"_s, {{u"targetId"_s, form}}));
        QTRY_VERIFY_WITH_TIMEOUT(m_chromium.pages().isEmpty(), Patience);

        // The writes reach a session the browser no longer knows, and say so by their kind.
        std::optional<lw::BrowserResult<lw::WriteOutcomes>> outcomes;
        const lw::FillPlan plan = lw::fillPlan(*lw::builtInProfile(u"classic"), sampleListing(), {});
        driver.applyWrites(document->value, lw::fillRequest({plan}, false),
                           [&](lw::BrowserResult<lw::WriteOutcomes> o) { outcomes = o; });
        QTRY_VERIFY_WITH_TIMEOUT(outcomes.has_value(), Patience);
        QCOMPARE(outcomes->kind, lw::BrowserError::SessionGone);
        QVERIFY(!outcomes->error.isEmpty());
        driver.release(document->value);
    }

    void browserProblemsAreExplained_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("mentioned");
        QTest::newRow("missing program") << u"/nonexistent/chromium"_s << u"BrowserPath"_s;
        QTest::newRow("not executable") << u"FILE"_s << u"BrowserPath"_s;
        QTest::newRow("program that is no browser") << u"/bin/true"_s << u"/bin/true"_s;
    }

    void browserProblemsAreExplained() {
        QFETCH(QString, program);
        QFETCH(QString, mentioned);
        lw::test::TempFolder folder;
        Lotwright fresh(folder.path());
        fresh.driver->setTimeouts(5000, 1500);
        if (program == u"FILE"_s)
            program = folder.write(u"chromium"_s, "not a program");
        fresh.settings->write(lw::SettingsKey::BrowserPath, program);

        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        QCOMPARE(fresh.messages.size(), 1);
        QVERIFY2(fresh.messages.at(0).contains(mentioned), qPrintable(fresh.messages.at(0)));
        QVERIFY(fresh.messages.at(0).contains(fresh.paths.settingsPath));
        QVERIFY(QFile::exists(fresh.paths.previewPath()));
    }
};

QTEST_GUILESS_MAIN(BrowserChromiumTest)
#include "tst_browserchromium.moc"
