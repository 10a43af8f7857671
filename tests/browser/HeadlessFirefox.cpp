/*
 * Starts or finds a Firefox on a profile folder and drives it over WebDriver BiDi. A start or an
 * attach comes first, because it stores in m_port the port that inSession needs. The page and
 * window methods go through inSession, which connects, opens a session, hands the steps a caller
 * and ends the session again. Their results come back in variables the steps capture, preset to
 * the failure value. waitFor turns the connection's callbacks into plain return values by running
 * the event loop, and m_error keeps the latest failure.
 */
#include "HeadlessFirefox.h"

#include "browser/BidiProtocol.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace lw::test {

namespace {

constexpr int Patience = 30000;

QUrl endpointOn(int port) {
    return QUrl(u"ws://127.0.0.1:%1/session"_s.arg(port));
}

// Runs an asynchronous call and spins the event loop until its callback has stored an answer. The
// bound is 60 s, twice what the connection is given, so that the connection's own timeout error
// can arrive first. An empty result means no callback came, unlike an answer that carries an
// error.
template <typename T>
std::optional<BrowserResult<T>> waitFor(const std::function<void(BrowserCallback<T>)>& start) {
    std::optional<BrowserResult<T>> result;
    start([&](BrowserResult<T> answer) { result = std::move(answer); });
    QTest::qWaitFor([&] { return result.has_value(); }, 2 * Patience);
    return result;
}

// 0 stands for a file that is missing, unreadable or incomplete, so attach can keep polling.
int serverPort(const QString& profileFolder) {
    QFile file(QDir(profileFolder).filePath(u"WebDriverBiDiServer.json"_s));
    return file.open(QIODevice::ReadOnly) ? Bidi::parseServerFile(file.readAll()).value_or(0) : 0;
}

} // namespace

QStringList HeadlessFirefox::standardSwitches() {
    // An unset or non-numeric variable reads as 0, so headless is the default.
    if (qEnvironmentVariableIntValue("LOTWRIGHT_TEST_HEADFUL") == 1)
        return {};
    return {u"--headless"_s};
}

HeadlessFirefox::~HeadlessFirefox() {
    stop();
}

bool HeadlessFirefox::start(const QString& profileFolder) {
    return start(profileFolder, Bidi::profilePreferences());
}

bool HeadlessFirefox::start(const QString& profileFolder, const QByteArray& preferences) {
    QDir().mkpath(profileFolder);
    // attach polls this file for the port, so one left by an earlier run would send it to a dead
    // port.
    QFile::remove(QDir(profileFolder).filePath(u"WebDriverBiDiServer.json"_s));
    QFile prefs(QDir(profileFolder).filePath(u"user.js"_s));
    if (!prefs.open(QIODevice::WriteOnly) || prefs.write(preferences) < 0)
        return false;
    // Closing flushes the text to disk before the browser starts and reads it.
    prefs.close();
    QStringList arguments = standardSwitches();
    // Port 0 lets the browser pick a free port, which attach then learns from the server file.
    arguments << u"--profile"_s << profileFolder << u"--remote-debugging-port"_s << u"0"_s;
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(u"/usr/bin/firefox-esr"_s, arguments);
    if (!m_process.waitForStarted(Patience)) {
        m_error = u"firefox did not start: "_s + m_process.errorString();
        return false;
    }
    return attach(profileFolder, 2 * Patience);
}

bool HeadlessFirefox::attach(const QString& profileFolder, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        m_port = serverPort(profileFolder);
        // A port in the file is not enough: sessionFree opens and ends a real session, which fails
        // while another client holds it. The deadline is checked between tries, so a slow try can
        // run past timeoutMs.
        if (m_port != 0 && sessionFree())
            return true;
        QTest::qWait(100);
    }
    m_error = u"no firefox answers on the profile "_s + profileFolder;
    // With 0, inSession refuses at once instead of trying the last port seen.
    m_port = 0;
    return false;
}

void HeadlessFirefox::stop() {
    // A browser reached through attach is left running, since m_process never ran it.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(Patience)) {
            m_process.kill();
            m_process.waitForFinished(Patience);
        }
    }
}

void HeadlessFirefox::stopBrowser(const QString& profileFolder) {
    const QString lock = QFile::symLinkTarget(QDir(profileFolder).filePath(u"lock"_s));
    const pid_t pid = pid_t(lock.mid(lock.lastIndexOf(u'+') + 1).toLongLong());
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
        return;
    // Signal 0 delivers nothing and fails once the process is gone.
    QTest::qWaitFor([&] { return ::kill(pid, 0) != 0; }, Patience);
}

// True means that a session was had and the steps ran, not that their commands succeeded; callers
// judge that by what they captured. Without a session the steps do not run at all. The caller
// refers to the local connection, so it must not be kept after the steps return.
bool HeadlessFirefox::inSession(const std::function<void(const Caller&)>& steps) {
    if (m_port == 0) {
        m_error = u"not attached"_s;
        return false;
    }
    BidiConnection connection;
    const auto opened = waitFor<Done>(
        [&](BrowserCallback<Done> done) { connection.open(endpointOn(m_port), Patience, std::move(done)); });
    if (!opened || !opened->ok()) {
        m_error = opened ? opened->error : u"no answer"_s;
        return false;
    }
    const Caller caller = [&](const QString& method,
                              const QJsonObject& params) -> std::optional<QJsonObject> {
        const auto answer = waitFor<QJsonObject>([&](BrowserCallback<QJsonObject> done) {
            connection.call(method, params, Patience, std::move(done));
        });
        if (!answer || !answer->ok()) {
            m_error = answer ? answer->error : u"no answer"_s;
            return std::nullopt;
        }
        return answer->value;
    };
    if (!caller(u"session.new"_s, Bidi::newSessionParams()))
        return false;
    steps(caller);
    // Ending the session frees the browser for the next client; the answer does not change the
    // result.
    caller(u"session.end"_s, {});
    connection.close();
    return true;
}

bool HeadlessFirefox::sessionFree() {
    return inSession([](const Caller&) {});
}

bool HeadlessFirefox::loseSession() {
    BidiConnection connection;
    const auto opened = waitFor<Done>(
        [&](BrowserCallback<Done> done) { connection.open(endpointOn(m_port), Patience, std::move(done)); });
    if (!opened || !opened->ok())
        return false;
    // The session must really be granted before the connection drops, or there would be nothing to
    // lose; hence the result depends on this answer.
    const auto answer = waitFor<QJsonObject>([&](BrowserCallback<QJsonObject> done) {
        connection.call(u"session.new"_s, Bidi::newSessionParams(), Patience, std::move(done));
    });
    connection.close();
    return answer && answer->ok();
}

std::optional<QJsonObject> HeadlessFirefox::call(const QString& method, const QJsonObject& params) {
    std::optional<QJsonObject> result;
    inSession([&](const Caller& caller) { result = caller(method, params); });
    return result;
}

QList<QJsonObject> HeadlessFirefox::contexts() {
    QList<QJsonObject> all;
    const std::optional<QJsonObject> tree = call(u"browsingContext.getTree"_s, {{u"maxDepth"_s, 0}});
    if (!tree)
        return all;
    for (const QJsonValue& context : tree->value(u"contexts"_s).toArray())
        all.append(context.toObject());
    return all;
}

namespace {

// The context at `window` of the tree, and its client window.
QJsonObject contextAt(const HeadlessFirefox::Caller& caller, int window) {
    // A window outside the array yields undefined and so an empty object. The ids taken from it
    // are then empty or absent, and the command that follows fails in the browser.
    const std::optional<QJsonObject> tree = caller(u"browsingContext.getTree"_s, {{u"maxDepth"_s, 0}});
    return tree ? tree->value(u"contexts"_s).toArray().at(window).toObject() : QJsonObject();
}

} // namespace

int HeadlessFirefox::open(const QString& url) {
    int place = -1;
    inSession([&](const Caller& caller) {
        const std::optional<QJsonObject> tree = caller(u"browsingContext.getTree"_s, {{u"maxDepth"_s, 0}});
        const QJsonArray all = tree ? tree->value(u"contexts"_s).toArray() : QJsonArray();
        QString context;
        if (all.size() == 1 && all.at(0).toObject().value(u"url"_s).toString() == u"about:blank"_s) {
            context = all.at(0).toObject().value(u"context"_s).toString();
            place = 0;
        } else {
            const std::optional<QJsonObject> created =
                caller(u"browsingContext.create"_s, {{u"type"_s, u"window"_s}});
            context = created ? created->value(u"context"_s).toString() : QString();
            // The new window is expected at the end of the tree, so its place is the count before
            // it was created: with two contexts open it is 2.
            place = int(all.size());
        }
        if (context.isEmpty() ||
            !caller(u"browsingContext.navigate"_s,
                    {{u"context"_s, context}, {u"url"_s, url}, {u"wait"_s, u"complete"_s}}))
            place = -1;
    });
    return place;
}

QJsonValue HeadlessFirefox::evaluate(int window, const QString& expression) {
    std::optional<QJsonObject> answer;
    // The id lookup and the script share one session, because the id would not hold in the next
    // one.
    inSession([&](const Caller& caller) {
        const QString context = contextAt(caller, window).value(u"context"_s).toString();
        answer = caller(u"script.evaluate"_s, {{u"expression"_s, expression},
                                               {u"target"_s, QJsonObject{{u"context"_s, context}}},
                                               {u"awaitPromise"_s, true},
                                               {u"resultOwnership"_s, u"none"_s}});
    });
    // A script that throws still counts as an answered command, so the type inside the answer
    // decides. The exception's JSON, cut to 500 characters, becomes the error.
    if (!answer || answer->value(u"type"_s).toString() != u"success"_s) {
        if (answer)
            m_error = QString::fromUtf8(QJsonDocument(*answer).toJson(QJsonDocument::Compact)).left(500);
        return QJsonValue(QJsonValue::Undefined);
    }
    return Bidi::fromRemoteValue(answer->value(u"result"_s).toObject())
        .value_or(QJsonValue(QJsonValue::Undefined));
}

bool HeadlessFirefox::close(int window) {
    bool closed = false;
    inSession([&](const Caller& caller) {
        closed = caller(u"browsingContext.close"_s,
                        {{u"context"_s, contextAt(caller, window).value(u"context"_s)}})
                     .has_value();
    });
    return closed;
}

void HeadlessFirefox::closeAllPages() {
    inSession([&](const Caller& caller) {
        // The list is taken before the blank window is created, so the loop spares that window.
        // Creating it before the closing keeps the browser from running out of windows.
        const std::optional<QJsonObject> tree = caller(u"browsingContext.getTree"_s, {{u"maxDepth"_s, 0}});
        const QJsonArray all = tree ? tree->value(u"contexts"_s).toArray() : QJsonArray();
        caller(u"browsingContext.create"_s, {{u"type"_s, u"window"_s}});
        for (const QJsonValue& context : all)
            caller(u"browsingContext.close"_s, {{u"context"_s, context.toObject().value(u"context"_s)}});
    });
}

bool HeadlessFirefox::use(int window) {
    bool used = false;
    inSession([&](const Caller& caller) {
        used = caller(u"browsingContext.activate"_s,
                      {{u"context"_s, contextAt(caller, window).value(u"context"_s)}})
                   .has_value();
    });
    return used;
}

QString HeadlessFirefox::windowState(int window) {
    QString state;
    inSession([&](const Caller& caller) {
        // Two lookups are needed: the tree maps the place to a client window id, and the window
        // list maps that id to its state.
        const QString clientWindow = contextAt(caller, window).value(u"clientWindow"_s).toString();
        if (const std::optional<QJsonObject> windows = caller(u"browser.getClientWindows"_s, {}))
            state = Bidi::parseClientWindowState(*windows, clientWindow);
    });
    return state;
}

bool HeadlessFirefox::setWindowState(int window, const QString& state) {
    bool done = false;
    inSession([&](const Caller& caller) {
        const QJsonValue clientWindow = contextAt(caller, window).value(u"clientWindow"_s);
        done = caller(u"browser.setClientWindowState"_s,
                      {{u"clientWindow"_s, clientWindow}, {u"state"_s, state}})
                   .has_value();
    });
    return done;
}

} // namespace lw::test
