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

// The one WebSocket to a browser's DevTools endpoint: numbers the commands, matches the answers
// and bounds every command by a timeout. Each callback runs exactly once, from the event loop:
// with the answer's "result", or with the reason (an error answer, the timeout, the connection
// closing). Events are passed on as signals.
class CdpConnection : public QObject {
    Q_OBJECT
public:
    // The largest frame and message taken from the browser; a larger one closes the connection
    // (pending commands fail, closed() is emitted).
    static constexpr qint64 MaxIncomingSize = 8 * 1024 * 1024;

    explicit CdpConnection(QObject* parent = nullptr);
    ~CdpConnection() override;

    // Connects to `endpoint` (a ws:// address on 127.0.0.1; anything else is refused). An open
    // connection is closed first.
    void open(const QUrl& endpoint, int timeoutMs, BrowserCallback<Done> done);
    bool isOpen() const;
    // Closes the connection; pending commands fail.
    void close();

    // Sends one command; `sessionId` addresses a page attached with flatten mode.
    void call(const QString& method, const QJsonObject& params, const QString& sessionId,
              BrowserCallback<QJsonObject> done);
    void call(const QString& method, const QJsonObject& params, BrowserCallback<QJsonObject> done) {
        call(method, params, QString(), std::move(done));
    }

    void setCommandTimeout(int ms) { m_commandTimeoutMs = ms; }

Q_SIGNALS:
    void eventReceived(const QString& method, const QJsonObject& params, const QString& sessionId);
    // The connection went away (the browser closed, or close() was called).
    void closed();

private:
    void onText(const QString& text);
    void onDisconnected();
    void failAll(const QString& reason);
    void finishOpen(const QString& error);
    template <typename T> void later(BrowserCallback<T> done, QString reason);

    WebSocketClient m_socket;
    int m_nextId = 1;
    int m_commandTimeoutMs = 10000;
    PendingCalls m_pending;
    BrowserCallback<Done> m_opening;
    int m_openSerial = 0;
};

} // namespace lw
