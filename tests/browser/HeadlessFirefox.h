#pragma once

#include "browser/BidiConnection.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lw::test {

// One real headless Firefox for a test binary, on a profile folder of the test's choosing, with
// WebDriver BiDi sessions of its own to look at what Lotwright did. The browser takes one session
// at a time, so each look is a session of its own, ended before the call returns. The calls wait
// (with a generous bound) for the browser's answer, as a test may.
class HeadlessFirefox {
public:
    // The switches every test Firefox runs with, besides the profile and the port.
    static QStringList standardSwitches();

    ~HeadlessFirefox();

    // Starts firefox-esr on `profileFolder` (with Lotwright's user.js) and waits until it takes a
    // session.
    bool start(const QString& profileFolder);
    // The same with a user.js of the test's own.
    bool start(const QString& profileFolder, const QByteArray& preferences);
    // Connects to a browser that someone else started on `profileFolder`.
    bool attach(const QString& profileFolder, int timeoutMs = 30000);
    void attachToPort(int port) { m_port = port; }
    // Ends the browser and waits for it.
    void stop();
    // Ends a browser that someone else started on `profileFolder` (the process its lock names) and
    // waits for it.
    static void stopBrowser(const QString& profileFolder);
    QString error() const { return m_error; }
    int port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }

    // One command in a session of its own; nullopt on failure (the reason in error()).
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {});
    // Commands in one session: `steps` gets a caller that answers each command.
    using Caller = std::function<std::optional<QJsonObject>(const QString&, const QJsonObject&)>;
    bool inSession(const std::function<void(const Caller&)>& steps);
    // Whether a session can be had now (no one else holds the browser's only one).
    bool sessionFree();
    // Opens a session and drops the connection without ending it, as a crashed client would.
    bool loseSession();

    // The top-level contexts (windows and tabs), in the browser's order: {context, url, clientWindow}.
    QList<QJsonObject> contexts();
    // Context ids change between sessions, so a window is named by its place among contexts().
    // Opens `url` in a new window and waits until it has loaded; its place, or -1. The blank
    // window the browser keeps between tests takes the first address.
    int open(const QString& url);
    // The value of `expression` in the page (awaited when a promise), or undefined on failure.
    QJsonValue evaluate(int window, const QString& expression);
    bool close(int window);
    // Leaves one blank window.
    void closeAllPages();
    // Brings the window to the front and gives it the focus, as a seller clicking on it does: the
    // browser counts it as the one in use.
    bool use(int window);
    QString windowState(int window);
    bool setWindowState(int window, const QString& state);

private:
    QProcess m_process;
    QString m_error;
    int m_port = 0;
};

} // namespace lw::test
