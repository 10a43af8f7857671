#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace lw {

// A WebSocket client (ws:// only, no proxy) on a QTcpSocket of the event loop's thread: the
// protocol (handshake, framing, masking, ping and close) is websocketpp's, fed with the bytes the
// socket reads and handing back the bytes to write, so that no other network stack or thread is
// involved. Signals are delivered from the event loop, never from inside a call to this object;
// none comes after abort().
class WebSocketClient : public QObject {
    Q_OBJECT
public:
    explicit WebSocketClient(QObject* parent = nullptr);
    ~WebSocketClient() override;

    // Connects to `url` (ws://host:port/path); a connection there is dropped first. connected()
    // or errorOccurred() follows.
    void open(const QUrl& url);
    // Drops the connection at once, without the closing handshake.
    void abort();
    // UnconnectedState, ConnectingState (TCP or the handshake) or ConnectedState.
    QAbstractSocket::SocketState state() const { return m_state; }
    // Sends one text message; ignored unless connected.
    void sendTextMessage(const QString& text);
    // A longer incoming message ends the connection (32 MB unless set).
    void setMaxAllowedIncomingMessageSize(quint64 bytes) { m_maxMessageSize = bytes; }
    // Why the last connection failed, in English.
    QString errorString() const { return m_error; }
    // The socket's own error when the last opening failed below the WebSocket protocol
    // (ConnectionRefusedError: nothing listens), else UnknownSocketError.
    QAbstractSocket::SocketError socketError() const { return m_socketError; }

Q_SIGNALS:
    void connected();
    void textMessageReceived(const QString& text);
    // The open connection ended (closed by the peer, or lost).
    void disconnected();
    // Opening failed; errorString() says why.
    void errorOccurred();

private:
    struct Protocol;

    void onTcpConnected();
    void onReadyRead();
    void onTcpDisconnected();
    void onTcpError();
    void fail(const QString& reason,
              QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError);
    void end();
    template <typename F> void later(F f);

    QAbstractSocket* m_tcp;
    std::unique_ptr<Protocol> m_protocol;
    QAbstractSocket::SocketState m_state = QAbstractSocket::UnconnectedState;
    QUrl m_url;
    QString m_error;
    QAbstractSocket::SocketError m_socketError = QAbstractSocket::UnknownSocketError;
    quint64 m_maxMessageSize = 32 * 1024 * 1024;
    int m_generation = 0; // counts connections: what a dropped one left queued is not delivered
};

} // namespace lw
