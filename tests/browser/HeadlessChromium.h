#pragma once

#include "browser/CdpConnection.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace lw::test {

// One real headless Chromium for a test binary, on a profile folder of the test's choosing, with
// a protocol connection of its own to look at what Lotwright did. The calls wait (with a generous
// bound) for the browser's answer, as a test may.
class HeadlessChromium {
public:
    // The switches every test browser runs with (besides the profile and the port); --no-sandbox
    // when the tests run as root.
    static QStringList standardSwitches();

    ~HeadlessChromium();

    // Starts /usr/bin/chromium on `profileFolder` with --remote-debugging-port=0 and connects.
    bool start(const QString& profileFolder);
    // Connects to a browser that someone else started on `profileFolder` (its DevToolsActivePort).
    bool attach(const QString& profileFolder, int timeoutMs = 30000);
    // Connects to a browser that someone else started with a fixed debugging port.
    bool attachToPort(int port, int timeoutMs = 30000);
    // Closes the browser through the protocol and waits for it to end.
    void stop();
    QString error() const { return m_error; }
    int port() const { return m_port; }
    qint64 pid() const;

    // One command; nullopt on failure (the reason in error()).
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {},
                                    const QString& sessionId = QString());
    // The seller pages (type "page", not chrome://), in the order their windows were opened.
    QList<QJsonObject> pages();
    // Opens `url` in a new window and waits until it has loaded; the target id, or empty.
    QString open(const QString& url);
    // The value of `expression` in the page (awaited when a promise), or undefined on failure.
    QJsonValue evaluate(const QString& targetId, const QString& expression);
    // Waits until the page has finished loading.
    bool waitLoaded(const QString& targetId);
    void closeAllPages();
    // The state of the window that shows `targetId` ("normal", "minimized", …); empty on failure.
    QString windowState(const QString& targetId);
    // Sets that state; false on failure.
    bool setWindowState(const QString& targetId, const QString& state);

private:
    bool connectTo(const QString& profileFolder, int timeoutMs);
    bool openEndpoint(const QUrl& endpoint, int timeoutMs);
    void notePid();

    QProcess m_process;
    CdpConnection m_connection;
    QString m_error;
    int m_port = 0;
    qint64 m_browserPid = 0; // of a browser this object did not start
};

} // namespace lw::test
