/*
 * Runs a Chromium, or attaches to a running one, and steers it over a single DevTools connection.
 * start() and attach() find the port in the profile folder, attachToPort() asks a known port over
 * HTTP, and these ways meet in openEndpoint(). From then on call() sends one command and waits for
 * its answer, and the page and window functions are built on it. Waiting runs the event loop, so
 * the test's own timers and slots can fire inside these functions. A failed command leaves its
 * reason in m_error.
 */
#include "HeadlessChromium.h"

#include "browser/BrowserTypes.h"
#include "browser/CdpProtocol.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTest>

#include <algorithm>
#include <memory>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace lw::test {

namespace {
// In milliseconds. It limits one command or one page load, so a function that sends several
// commands can take longer.
constexpr int Patience = 30000;
}

QStringList HeadlessChromium::standardSwitches() {
    // LOTWRIGHT_TEST_HEADFUL=1 runs the same tests on a browser with real windows (on a display,
    // e.g. Xvfb with a window manager), where minimizing and window order are the window manager's.
    QStringList switches;
    // A browser with windows ends when its last window closes; the tests close them all.
    if (qEnvironmentVariableIntValue("LOTWRIGHT_TEST_HEADFUL") == 1)
        switches.append(u"--keep-alive-for-test"_s);
    else
        switches.append(u"--headless=new"_s);
    switches += QStringList{u"--disable-gpu"_s,
                            u"--no-first-run"_s,
                            u"--no-default-browser-check"_s,
                            u"--disable-background-networking"_s,
                            u"--disable-component-update"_s,
                            u"--disable-sync"_s,
                            u"--disable-dev-shm-usage"_s};
#ifndef Q_OS_WIN
    // Chromium refuses to run as root with its sandbox on, which is common in containers.
    if (geteuid() == 0)
        switches.append(u"--no-sandbox"_s);
#endif
    return switches;
}

HeadlessChromium::~HeadlessChromium() {
    stop();
}

bool HeadlessChromium::start(const QString& profileFolder) {
    QDir().mkpath(profileFolder);
    // A port file left by an earlier run would be read by connectTo() before the new browser
    // writes its own, and would lead to a dead port.
    QFile::remove(QDir(profileFolder).filePath(u"DevToolsActivePort"_s));
    QStringList arguments = standardSwitches();
    // Port 0 lets the browser pick a free port and write it to DevToolsActivePort, so several test
    // runs can go on side by side.
    arguments << u"--user-data-dir=%1"_s.arg(profileFolder) << u"--remote-debugging-port=0"_s
              << u"about:blank"_s;
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(u"/usr/bin/chromium"_s, arguments);
    if (!m_process.waitForStarted(Patience)) {
        m_error = u"chromium did not start: "_s + m_process.errorString();
        return false;
    }
    return connectTo(profileFolder, Patience);
}

namespace {

// The pid of the "browser" process in SystemInfo.getProcessInfo; 0 when not there.
qint64 browserPid(const QJsonObject& info) {
    for (const QJsonValue& value : info.value(u"processInfo"_s).toArray()) {
        const QJsonObject process = value.toObject();
        if (process.value(u"type"_s).toString() == u"browser"_s && process.value(u"id"_s).isDouble())
            return static_cast<qint64>(process.value(u"id"_s).toDouble());
    }
    return 0;
}

} // namespace

bool HeadlessChromium::attach(const QString& profileFolder, int timeoutMs) {
    if (!connectTo(profileFolder, timeoutMs))
        return false;
    // The browser is not a child of m_process here, so stop() needs its pid to see it end.
    notePid();
    return true;
}

bool HeadlessChromium::attachToPort(int port, int timeoutMs) {
    QNetworkAccessManager network;
    // A proxy set for the system must not get the request to the local port.
    network.setProxy(QNetworkProxy::NoProxy);
    // The error text to report if no attempt gets as far as verifyVersion().
    BrowserResult<QUrl> endpoint = BrowserResult<QUrl>::failure(u"no answer"_s);
    const bool answered = QTest::qWaitFor(
        [&] {
            QNetworkRequest request(QUrl(u"http://127.0.0.1:%1/json/version"_s.arg(port)));
            // Shorter than the wait below, so a stalled request normally finishes with an error of
            // its own first. A failed attempt is repeated until timeoutMs has passed.
            request.setTransferTimeout(2000);
            std::unique_ptr<QNetworkReply> reply(network.get(request));
            if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 3000))
                return false;
            endpoint = Cdp::verifyVersion(reply->readAll(), port, QString());
            return endpoint.ok();
        },
        timeoutMs);
    if (!answered) {
        m_error = u"no DevTools answer on port %1: "_s.arg(port) + endpoint.error;
        return false;
    }
    m_port = port;
    if (!openEndpoint(endpoint.value, timeoutMs))
        return false;
    notePid();
    return true;
}

// Without an answer the pid stays as it was and attaching still succeeds; with a pid of 0, stop()
// skips the wait for the process.
void HeadlessChromium::notePid() {
    if (const std::optional<QJsonObject> info = call(u"SystemInfo.getProcessInfo"_s))
        m_browserPid = browserPid(*info);
}

namespace {

// Whether the process has ended (gone, or a zombie nobody has reaped yet).
bool hasEnded(qint64 pid) {
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The line reads "pid (name) state ...", and the name may itself hold spaces or brackets, so
    // the last bracket is the one to count from. In "812 (chrome) Z 1" it is at 11 and the state
    // at 13.
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace

bool HeadlessChromium::connectTo(const QString& profileFolder, int timeoutMs) {
    const QString portFile = QDir(profileFolder).filePath(u"DevToolsActivePort"_s);
    std::optional<Cdp::ActivePort> active;
    const bool found = QTest::qWaitFor(
        [&] {
            QFile file(portFile);
            // The file may not be there yet or may not parse yet; both give nullopt and another
            // try.
            active = file.open(QIODevice::ReadOnly) ? Cdp::parseActivePort(file.readAll()) : std::nullopt;
            return active.has_value();
        },
        timeoutMs);
    if (!found) {
        m_error = u"no DevToolsActivePort in "_s + profileFolder;
        return false;
    }
    m_port = active->port;
    QUrl endpoint;
    endpoint.setScheme(u"ws"_s);
    endpoint.setHost(u"127.0.0.1"_s);
    endpoint.setPort(active->port);
    endpoint.setPath(active->browserPath);
    return openEndpoint(endpoint, timeoutMs);
}

bool HeadlessChromium::openEndpoint(const QUrl& endpoint, int timeoutMs) {
    std::optional<BrowserStatus> opened;
    m_connection.open(endpoint, timeoutMs, [&](BrowserStatus status) { opened = status; });
    // The order matters: opened may be read only after the wait has shown that it holds a status.
    if (!QTest::qWaitFor([&] { return opened.has_value(); }, timeoutMs) || !opened->ok()) {
        m_error = u"cannot connect: "_s + (opened ? opened->error : u"timeout"_s);
        return false;
    }
    return true;
}

void HeadlessChromium::stop() {
    if (m_connection.isOpen()) {
        // The browser answers Browser.close and then goes away; either is fine.
        bool gone = false;
        QObject::connect(&m_connection, &CdpConnection::closed, &m_connection, [&gone] { gone = true; });
        m_connection.call(u"Browser.close"_s, {}, [](BrowserResult<QJsonObject>) {});
        (void)QTest::qWaitFor([&] { return gone; }, 10000);
        // Drops the handler that refers to the local variable before close() can set it off and
        // before the variable goes out of scope.
        m_connection.disconnect();
        m_connection.close();
    }
    // A browser that was attached to is waited for but not killed.
    if (m_browserPid != 0) {
        (void)QTest::qWaitFor([&] { return hasEnded(m_browserPid); }, 10000);
        m_browserPid = 0;
    }
    // A browser from start() is killed if it stays. Together with the wait for the connection,
    // stopping it can take 10 + 10 + 5 seconds at worst.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

qint64 HeadlessChromium::pid() const {
    // This is 0 after attach() or attachToPort() alone, as m_process never ran; the pid found
    // there is kept in m_browserPid.
    return m_process.processId();
}

std::optional<QJsonObject> HeadlessChromium::call(const QString& method, const QJsonObject& params,
                                                  const QString& sessionId) {
    // Shared with the callback, because after a timeout the answer may still arrive when this
    // function has long returned.
    auto answer = std::make_shared<std::optional<BrowserResult<QJsonObject>>>();
    m_connection.call(method, params, sessionId,
                      [answer](BrowserResult<QJsonObject> result) { *answer = result; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, Patience)) {
        m_error = method + u": no answer"_s;
        return std::nullopt;
    }
    if (!(*answer)->ok()) {
        m_error = method + u": "_s + (*answer)->error;
        return std::nullopt;
    }
    return (*answer)->value;
}

QList<QJsonObject> HeadlessChromium::pages() {
    QList<std::pair<int, QJsonObject>> ordered;
    const std::optional<QJsonObject> targets = call(u"Target.getTargets"_s);
    if (!targets)
        return {};
    for (const QJsonValue& value : targets->value(u"targetInfos"_s).toArray()) {
        const QJsonObject info = value.toObject();
        const Cdp::TargetInfo target{info.value(u"targetId"_s).toString(), info.value(u"type"_s).toString(),
                                     info.value(u"url"_s).toString()};
        if (!Cdp::isSellerPage(target))
            continue;
        // A target can close between the two commands; it then has no window and is left out.
        const std::optional<QJsonObject> window =
            call(u"Browser.getWindowForTarget"_s, {{u"targetId"_s, target.targetId}});
        if (window)
            ordered.append({window->value(u"windowId"_s).toInt(), info});
    }
    // Sorting by window id gives callers positions that do not depend on the order of the
    // browser's answer: windows 7 and 3 come out as 3, 7. The stable sort keeps pages of one
    // window in the order they were listed.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QJsonObject> result;
    for (const auto& entry : std::as_const(ordered))
        result.append(entry.second);
    return result;
}

QString HeadlessChromium::open(const QString& url) {
    const std::optional<QJsonObject> created =
        call(u"Target.createTarget"_s, {{u"url"_s, url}, {u"newWindow"_s, true}});
    if (!created)
        return QString();
    const QString targetId = created->value(u"targetId"_s).toString();
    // An empty answer can also mean that the page did not finish loading in time; its window is
    // then still open.
    return waitLoaded(targetId) ? targetId : QString();
}

bool HeadlessChromium::waitLoaded(const QString& targetId) {
    // A failed evaluation gives undefined, which does not equal "complete", so an error while the
    // page is changing only leads to another try.
    return QTest::qWaitFor(
        [&] { return evaluate(targetId, u"document.readyState"_s).toString() == u"complete"_s; }, Patience);
}

QJsonValue HeadlessChromium::evaluate(const QString& targetId, const QString& expression) {
    // Flattened mode gives a session id that travels with the command on the same connection. Each
    // evaluation opens a session of its own.
    const std::optional<QJsonObject> attached =
        call(u"Target.attachToTarget"_s, {{u"targetId"_s, targetId}, {u"flatten"_s, true}});
    if (!attached)
        return QJsonValue(QJsonValue::Undefined);
    const QString sessionId = attached->value(u"sessionId"_s).toString();
    const std::optional<QJsonObject> answer = call(
        u"Runtime.evaluate"_s,
        {{u"expression"_s, expression}, {u"returnByValue"_s, true}, {u"awaitPromise"_s, true}}, sessionId);
    // Comes before the answer is checked, so that the session is given up after a failed
    // evaluation as well.
    call(u"Target.detachFromTarget"_s, {{u"sessionId"_s, sessionId}});
    // A script that throws still gets a successful answer, with the exception inside it.
    if (!answer || answer->contains(u"exceptionDetails"_s))
        return QJsonValue(QJsonValue::Undefined);
    return answer->value(u"result"_s).toObject().value(u"value"_s);
}

namespace {

int windowOf(HeadlessChromium& chromium, const QString& targetId) {
    const std::optional<QJsonObject> window =
        chromium.call(u"Browser.getWindowForTarget"_s, {{u"targetId"_s, targetId}});
    // Both a failed command and an answer without a window id give -1, which the callers test for.
    return window ? window->value(u"windowId"_s).toInt(-1) : -1;
}

} // namespace

QString HeadlessChromium::windowState(const QString& targetId) {
    const int windowId = windowOf(*this, targetId);
    if (windowId < 0)
        return QString();
    const std::optional<QJsonObject> bounds = call(u"Browser.getWindowBounds"_s, {{u"windowId"_s, windowId}});
    return bounds ? bounds->value(u"bounds"_s).toObject().value(u"windowState"_s).toString() : QString();
}

bool HeadlessChromium::setWindowState(const QString& targetId, const QString& state) {
    const int windowId = windowOf(*this, targetId);
    // The answer to Browser.setWindowBounds has no fields, so receiving one at all is the success.
    return windowId >= 0 &&
           call(u"Browser.setWindowBounds"_s,
                {{u"windowId"_s, windowId}, {u"bounds"_s, QJsonObject{{u"windowState"_s, state}}}});
}

void HeadlessChromium::closeAllPages() {
    const std::optional<QJsonObject> targets = call(u"Target.getTargets"_s);
    if (!targets)
        return;
    for (const QJsonValue& value : targets->value(u"targetInfos"_s).toArray()) {
        const QJsonObject info = value.toObject();
        // Goes by the type alone, so pages that pages() leaves out are closed too.
        if (info.value(u"type"_s).toString() == u"page"_s)
            call(u"Target.closeTarget"_s, {{u"targetId"_s, info.value(u"targetId"_s).toString()}});
    }
    (void)QTest::qWaitFor(
        [&] {
            const std::optional<QJsonObject> now = call(u"Target.getTargets"_s);
            // With no answer there is nothing left to watch, so the wait ends instead of using up
            // its full time.
            if (!now)
                return true;
            const QJsonArray infos = now->value(u"targetInfos"_s).toArray();
            return std::none_of(infos.begin(), infos.end(), [](const QJsonValue& v) {
                return v.toObject().value(u"type"_s).toString() == u"page"_s;
            });
        },
        Patience);
}

} // namespace lw::test
