#include "browser/WebSocketClient.h"

#include "browser/NetworkErrorText.h"

#include <QMetaObject>
#include <QNetworkProxy>
#include <QTcpSocket>

// websocketpp's headers predate C++20 (its constructors are written as template-ids): this file
// is compiled as C++17, see CMakeLists.txt. The iostream transport needs no asio: the bytes come
// from and go to the QTcpSocket here.
#include <websocketpp/client.hpp>
#include <websocketpp/config/core_client.hpp>

#include <string>
#include <system_error>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

using Client = websocketpp::client<websocketpp::config::core_client>;

} // namespace

struct WebSocketClient::Protocol {
    Client client;
    Client::connection_ptr connection;

    Protocol() {
        // Nothing is logged: messages may hold the seller's listing.
        client.clear_access_channels(websocketpp::log::alevel::all);
        client.clear_error_channels(websocketpp::log::elevel::all);
    }
};

WebSocketClient::WebSocketClient(QObject* parent)
    : QObject(parent)
    , m_tcp(new QTcpSocket(this)) {
    m_tcp->setProxy(QNetworkProxy::NoProxy);
    connect(m_tcp, &QAbstractSocket::connected, this, &WebSocketClient::onTcpConnected);
    connect(m_tcp, &QIODevice::readyRead, this, &WebSocketClient::onReadyRead);
    connect(m_tcp, &QAbstractSocket::disconnected, this, &WebSocketClient::onTcpDisconnected);
    connect(m_tcp, &QAbstractSocket::errorOccurred, this, &WebSocketClient::onTcpError);
}

WebSocketClient::~WebSocketClient() {
    m_tcp->disconnect(this);
    abort();
}

template <typename F> void WebSocketClient::later(F f) {
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation, f = std::move(f)] {
            if (generation == m_generation)
                f();
        },
        Qt::QueuedConnection);
}

void WebSocketClient::open(const QUrl& url) {
    abort();
    m_error.clear();
    m_url = url;
    if (url.scheme() != u"ws"_s || url.host().isEmpty()) {
        m_error = u"ws:// のアドレスではありません"_s;
        later([this] { Q_EMIT errorOccurred(); });
        return;
    }
    m_state = QAbstractSocket::ConnectingState;
    m_tcp->connectToHost(url.host(), quint16(url.port(80)));
}

void WebSocketClient::abort() {
    ++m_generation;
    m_state = QAbstractSocket::UnconnectedState;
    // The connection goes before the socket: nothing it does on the way reaches the socket.
    std::unique_ptr<Protocol> protocol = std::move(m_protocol);
    if (protocol && protocol->connection) {
        protocol->connection->set_write_handler({});
        protocol->connection->set_shutdown_handler({});
        // Ends the read the connection waits for: that read holds the connection itself, which
        // would otherwise never be freed. What its handlers queue now is not delivered.
        protocol->connection->fatal_error();
    }
    protocol.reset();
    m_tcp->abort();
}

void WebSocketClient::sendTextMessage(const QString& text) {
    if (m_state != QAbstractSocket::ConnectedState || !m_protocol)
        return;
    const QByteArray bytes = text.toUtf8();
    // Keeps the connection alive through the call, whatever its handlers do.
    const Client::connection_ptr connection = m_protocol->connection;
    connection->send(std::string(bytes.constData(), std::size_t(bytes.size())),
                     websocketpp::frame::opcode::text);
}

void WebSocketClient::onTcpConnected() {
    // A message goes out in more than one write (the frame's header, then its payload): without
    // this the second waits for the peer to acknowledge the first, which a loopback peer delays
    // by some 40 ms.
    m_tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto protocol = std::make_unique<Protocol>();
    std::error_code error;
    Client::connection_ptr connection =
        protocol->client.get_connection(m_url.toString(QUrl::FullyEncoded).toStdString(), error);
    if (error || !connection) {
        fail(u"WebSocket の接続を用意できません（%1）"_s.arg(QString::fromStdString(error.message())));
        return;
    }
    connection->set_max_message_size(std::size_t(m_maxMessageSize));
    // The proxy the address would go through is never asked: the socket connects directly.
    connection->set_write_handler([this](websocketpp::connection_hdl, const char* data, std::size_t size) {
        m_tcp->write(data, qint64(size));
        return std::error_code();
    });
    connection->set_shutdown_handler([this](websocketpp::connection_hdl) {
        later([this] { m_tcp->disconnectFromHost(); });
        return std::error_code();
    });
    connection->set_open_handler([this](websocketpp::connection_hdl) {
        later([this] {
            m_state = QAbstractSocket::ConnectedState;
            Q_EMIT connected();
        });
    });
    connection->set_fail_handler([this, weak = std::weak_ptr(connection)](websocketpp::connection_hdl) {
        const auto failed = weak.lock();
        const QString reason = failed ? QString::fromStdString(failed->get_ec().message()) : QString();
        later([this, reason] { fail(u"WebSocket の接続手順に失敗しました: "_s + reason); });
    });
    connection->set_close_handler([this](websocketpp::connection_hdl) { later([this] { end(); }); });
    connection->set_message_handler([this](websocketpp::connection_hdl, Client::message_ptr message) {
        if (message->get_opcode() != websocketpp::frame::opcode::text)
            return;
        const std::string& payload = message->get_payload();
        QString text = QString::fromUtf8(payload.data(), qsizetype(payload.size()));
        later([this, text = std::move(text)] { Q_EMIT textMessageReceived(text); });
    });
    protocol->connection = connection;
    m_protocol = std::move(protocol);
    m_protocol->client.connect(connection); // writes the handshake
}

void WebSocketClient::onReadyRead() {
    const QByteArray bytes = m_tcp->readAll();
    if (!m_protocol)
        return;
    const Client::connection_ptr connection = m_protocol->connection;
    const char* data = bytes.constData();
    std::size_t left = std::size_t(bytes.size());
    while (left > 0) {
        const std::size_t taken = connection->read_some(data, left);
        if (taken == 0)
            break; // the connection takes no more: it has ended
        data += taken;
        left -= taken;
    }
}

// The end of the connection comes after what was read before it (queued in the same order).
void WebSocketClient::onTcpDisconnected() {
    if (m_protocol)
        m_protocol->connection->eof();
    later([this] {
        if (m_state == QAbstractSocket::ConnectingState)
            fail(u"接続手順の途中でブラウザーが接続を閉じました"_s);
        else
            end();
    });
}

void WebSocketClient::onTcpError() {
    const QAbstractSocket::SocketError error = m_tcp->error();
    const QString reason = socketErrorText(error, m_tcp->errorString());
    const bool gone = m_tcp->state() == QAbstractSocket::UnconnectedState;
    later([this, reason, error, gone] {
        if (m_state == QAbstractSocket::ConnectingState)
            fail(reason, error);
        else if (gone)
            end();
    });
}

void WebSocketClient::fail(const QString& reason, QAbstractSocket::SocketError error) {
    if (m_state != QAbstractSocket::ConnectingState)
        return;
    m_error = reason;
    m_socketError = error;
    abort();
    later([this] { Q_EMIT errorOccurred(); });
}

void WebSocketClient::end() {
    if (m_state != QAbstractSocket::ConnectedState)
        return;
    abort();
    later([this] { Q_EMIT disconnected(); });
}

} // namespace lw
