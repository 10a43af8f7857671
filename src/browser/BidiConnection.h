#pragma once

#include "browser/BrowserTypes.h"
#include "browser/PendingCalls.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include "browser/WebSocketClient.h"

namespace lw {

// The one WebSocket to a browser's WebDriver BiDi server: numbers the commands, matches the
// answers and bounds every command by a time and every message by a size. Each callback runs
// exactly once, from the event loop: with the answer's "result", or with the reason (an error
// answer as "<error code>: <message>", the timeout, the
// connection closing). A message larger than the bound closes the connection.
class BidiConnection : public QObject {
    Q_OBJECT
public:
    // The largest message taken from the browser.
    static constexpr qint64 MaxMessage = 8 * 1024 * 1024;

    explicit BidiConnection(QObject* parent = nullptr);
    ~BidiConnection() override;

    // Connects to `endpoint` (a ws:// address on 127.0.0.1; anything else is refused). An open
    // connection is closed first. Fails with kind NothingListens when the port refuses, else
    // OtherProgram.
    void open(const QUrl& endpoint, int timeoutMs, BrowserCallback<Done> done);
    bool isOpen() const;
    // Closes the connection at once; pending commands fail.
    void close();

    // Sends one command, answered within `timeoutMs`. A failed answer's reason is "<error code>:
    // <message>". Returns the command's id (0 when the connection is not open).
    int call(const QString& method, const QJsonObject& params, int timeoutMs,
             BrowserCallback<QJsonObject> done);
    // Answers the command `id`, if it still waits, with `failure` now; its answer, should it come,
    // is dropped.
    void giveUp(int id, const BrowserResult<QJsonObject>& failure);
    // Sends one last command and waits for its answer (or `timeoutMs`) before it returns, running
    // the event loop meanwhile: for the end of a session when the connection's owner goes, as the
    // browser ends no session whose connection closes first.
    void callAndWait(const QString& method, const QJsonObject& params, int timeoutMs);

    // How many commands wait for their answer.
    qsizetype pendingCount() const { return m_pending.size(); }

Q_SIGNALS:
    // The connection went away (the browser closed it, or it was closed here).
    void closed();

private:
    void onText(const QString& text);
    void onDisconnected();
    void failAll(const QString& reason);
    void finishOpen(const QString& error, BrowserError kind);

    WebSocketClient m_socket;
    int m_nextId = 1;
    PendingCalls m_pending;
    BrowserCallback<Done> m_opening;
    int m_openSerial = 0;
};

} // namespace lw
