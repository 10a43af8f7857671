#include "browser/CdpConnection.h"

#include "browser/CdpProtocol.h"

#include <QMetaObject>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace lw {

CdpConnection::CdpConnection(QObject* parent)
    : QObject(parent) {
    // The browser's answers are small (the largest, a list of targets or the outcome of the writes,
    // a few kilobytes). A larger frame or message ends the connection before it is buffered:
    // nothing the peer sends can take much memory or time.
    m_socket.setMaxAllowedIncomingMessageSize(MaxIncomingSize);
    connect(&m_socket, &WebSocketClient::textMessageReceived, this, &CdpConnection::onText);
    connect(&m_socket, &WebSocketClient::disconnected, this, &CdpConnection::onDisconnected);
    connect(&m_socket, &WebSocketClient::connected, this, [this] { finishOpen(QString()); });
    connect(&m_socket, &WebSocketClient::errorOccurred, this, [this] {
        if (m_opening)
            finishOpen(m_socket.errorString());
    });
}

// The signals are cut off first, so that abort() cannot call back into onDisconnected() on an
// object that is being destroyed.
CdpConnection::~CdpConnection() {
    m_socket.disconnect(this);
    m_socket.abort();
}

// Queues a refusal instead of delivering it inside open() or call(), so the caller has returned
// before its callback runs.
template <typename T> void CdpConnection::later(BrowserCallback<T> done, QString reason) {
    QMetaObject::invokeMethod(
        this,
        [done = std::move(done), reason = std::move(reason)] { done(BrowserResult<T>::failure(reason)); },
        Qt::QueuedConnection);
}

void CdpConnection::open(const QUrl& endpoint, int timeoutMs, BrowserCallback<Done> done) {
    if (endpoint.scheme() != u"ws"_s || endpoint.host() != u"127.0.0.1"_s) {
        later(std::move(done), u"127.0.0.1 の DevTools だけに接続します"_s);
        return;
    }
    if (m_opening)
        finishOpen(u"別の接続に置き換えられました"_s);
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        m_socket.abort();
        failAll(u"接続が置き換えられました"_s);
    }
    m_opening = std::move(done);
    const int serial = ++m_openSerial;
    QTimer::singleShot(timeoutMs, this, [this, serial] {
        if (m_opening && serial == m_openSerial) {
            m_socket.abort();
            finishOpen(u"ブラウザーが時間内に接続を受け付けませんでした"_s);
        }
    });
    m_socket.open(endpoint);
}

void CdpConnection::finishOpen(const QString& error) {
    if (!m_opening)
        return;
    // Taken out before it runs, since the callback may call open() and store a new one. A later
    // signal about the same attempt then finds m_opening empty and does nothing.
    BrowserCallback<Done> done = std::move(m_opening);
    m_opening = nullptr;
    done(error.isEmpty() ? BrowserStatus::success({}) : BrowserStatus::failure(error));
}

bool CdpConnection::isOpen() const {
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void CdpConnection::close() {
    if (m_opening)
        finishOpen(u"接続が閉じられました"_s);
    const bool wasOpen = m_socket.state() != QAbstractSocket::UnconnectedState;
    m_socket.abort();
    failAll(u"接続が閉じられました"_s);
    if (wasOpen)
        Q_EMIT closed();
}

void CdpConnection::call(const QString& method, const QJsonObject& params, const QString& sessionId,
                         BrowserCallback<QJsonObject> done) {
    if (!isOpen()) {
        later(std::move(done), u"ブラウザーに接続していません"_s);
        return;
    }
    const int id = m_nextId++;
    awaitAnswer(this, m_pending, id, method, m_commandTimeoutMs, std::move(done));
    m_socket.sendTextMessage(QString::fromUtf8(Cdp::command(id, method, params, sessionId)));
}

void CdpConnection::onText(const QString& text) {
    const std::optional<Cdp::Message> message = Cdp::parseMessage(text.toUtf8());
    if (!message)
        return;
    // parseMessage() refuses an "id" of 0 or less, so 0 here means that the message had none.
    if (message->id == 0) {
        Q_EMIT eventReceived(message->method, message->result, message->sessionId);
        return;
    }
    auto found = m_pending.find(message->id);
    if (found == m_pending.end())
        return;
    BrowserCallback<QJsonObject> done = std::move(found.value());
    // Removed before the callback runs, because that may change m_pending through call() or
    // close().
    m_pending.erase(found);
    if (message->errorKind == BrowserError::None)
        done(BrowserResult<QJsonObject>::success(message->result));
    else
        done(BrowserResult<QJsonObject>::failure(message->error, message->errorKind));
}

void CdpConnection::onDisconnected() {
    finishOpen(u"ブラウザーが接続を閉じました"_s);
    failAll(u"ブラウザーが接続を閉じました"_s);
    Q_EMIT closed();
}

void CdpConnection::failAll(const QString& reason) {
    // Callbacks may issue new commands; take the current ones out first.
    const QMap<int, BrowserCallback<QJsonObject>> pending = std::exchange(m_pending, {});
    for (const BrowserCallback<QJsonObject>& done : pending)
        done(BrowserResult<QJsonObject>::failure(reason));
}

} // namespace lw
