/*
 * Runs one WebSocket at a time and pairs each command sent with the answer that carries its id.
 * open() parks its callback in m_opening, and finishOpen() empties that slot whether the socket
 * connects, fails, times out or is replaced. call() files a callback in m_pending before sending,
 * and onText(), giveUp() or failAll() takes it out again. Callbacks are removed from their slot or
 * map before they run, so they may call back into this object.
 */
#include "browser/BidiConnection.h"

#include "browser/BidiProtocol.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace lw {

BidiConnection::BidiConnection(QObject* parent)
    : QObject(parent) {
    // Set before any open(), so the bound already holds for the first message of a connection.
    m_socket.setMaxAllowedIncomingMessageSize(MaxMessage);
    connect(&m_socket, &WebSocketClient::textMessageReceived, this, &BidiConnection::onText);
    connect(&m_socket, &WebSocketClient::disconnected, this, &BidiConnection::onDisconnected);
    connect(&m_socket, &WebSocketClient::connected, this,
            [this] { finishOpen(QString(), BrowserError::None); });
    // Acts only while an open is in progress; once connected, m_opening is empty and commands are
    // failed from the disconnected signal instead.
    connect(&m_socket, &WebSocketClient::errorOccurred, this, [this] {
        if (m_opening)
            finishOpen(m_socket.errorString(),
                       m_socket.socketError() == QAbstractSocket::ConnectionRefusedError
                           ? BrowserError::NothingListens
                           : BrowserError::OtherProgram);
    });
}

BidiConnection::~BidiConnection() {
    // Signals are cut first, so that abort() cannot run the handlers, and through them callbacks,
    // on an object being destroyed.
    m_socket.disconnect(this);
    m_socket.abort();
}

void BidiConnection::open(const QUrl& endpoint, int timeoutMs, BrowserCallback<Done> done) {
    if (endpoint.scheme() != u"ws"_s || endpoint.host() != u"127.0.0.1"_s) {
        // Queued, so that the caller never sees its callback run before open() has returned.
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done)] {
                done(BrowserStatus::failure(u"127.0.0.1 のブラウザーだけに接続します"_s,
                                            BrowserError::OtherProgram));
            },
            Qt::QueuedConnection);
        return;
    }
    if (m_opening)
        finishOpen(u"別の接続に置き換えられました"_s, BrowserError::Failed);
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        close();
    // Stored only after the old socket is closed: a disconnected signal from that close would
    // otherwise end this new open as OtherProgram.
    m_opening = std::move(done);
    // The timer of an earlier open is not stopped, only outdated. If open 1 is replaced by open 2,
    // timer 1 fires with serial 1 against 2 and leaves the new attempt alone.
    const int serial = ++m_openSerial;
    QTimer::singleShot(timeoutMs, this, [this, serial] {
        if (m_opening && serial == m_openSerial) {
            m_socket.abort();
            finishOpen(u"ブラウザーが時間内に接続を受け付けませんでした"_s, BrowserError::OtherProgram);
        }
    });
    m_socket.open(endpoint);
}

// The first outcome wins: later reports find the slot empty and return. An empty `error` means
// success, whatever `kind` says.
void BidiConnection::finishOpen(const QString& error, BrowserError kind) {
    if (!m_opening)
        return;
    BrowserCallback<Done> done = std::move(m_opening);
    m_opening = nullptr;
    done(error.isEmpty() ? BrowserStatus::success({}) : BrowserStatus::failure(error, kind));
}

bool BidiConnection::isOpen() const {
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void BidiConnection::close() {
    if (m_opening)
        finishOpen(u"接続が閉じられました"_s, BrowserError::Failed);
    // Read before abort() resets the state, so closing an unconnected socket does not emit
    // closed().
    const bool wasOpen = m_socket.state() != QAbstractSocket::UnconnectedState;
    m_socket.abort();
    failAll(u"接続が閉じられました"_s);
    if (wasOpen)
        Q_EMIT closed();
}

int BidiConnection::call(const QString& method, const QJsonObject& params, int timeoutMs,
                         BrowserCallback<QJsonObject> done) {
    if (!isOpen()) {
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done)] {
                done(BrowserResult<QJsonObject>::failure(u"ブラウザーに接続していません"_s));
            },
            Qt::QueuedConnection);
        return 0;
    }
    const int id = m_nextId++;
    // Filed before the text is sent, so an answer finds its entry however soon it comes. Ids start
    // at 1, which leaves 0 free to mean "not sent" here and "event" in onText().
    awaitAnswer(this, m_pending, id, method, timeoutMs, std::move(done));
    m_socket.sendTextMessage(QString::fromUtf8(Bidi::command(id, method, params)));
    return id;
}

void BidiConnection::giveUp(int id, const BrowserResult<QJsonObject>& failure) {
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    BrowserCallback<QJsonObject> done = std::move(found.value());
    m_pending.erase(found);
    done(failure);
}

void BidiConnection::callAndWait(const QString& method, const QJsonObject& params, int timeoutMs) {
    if (!isOpen())
        return;
    QEventLoop loop;
    bool answered = false;
    call(method, params, timeoutMs, [&](BrowserResult<QJsonObject>) {
        answered = true;
        loop.quit();
    });
    // `answered` is checked first because quit() on a loop not yet running has no effect, and
    // exec() would then wait with nothing left to end it. The lambda refers to locals, so this
    // function must not return before it has run.
    if (!answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void BidiConnection::onText(const QString& text) {
    const std::optional<Bidi::Message> message = Bidi::parseMessage(text.toUtf8());
    if (!message || message->id == 0)
        return; // events are not asked for
    // An id no longer in the map belongs to a command already answered, for instance through
    // giveUp(), and its late answer is dropped.
    auto found = m_pending.find(message->id);
    if (found == m_pending.end())
        return;
    BrowserCallback<QJsonObject> done = std::move(found.value());
    m_pending.erase(found);
    if (message->error.isEmpty())
        done(BrowserResult<QJsonObject>::success(message->result));
    else
        done(BrowserResult<QJsonObject>::failure(message->error + u": "_s + message->errorMessage));
}

void BidiConnection::onDisconnected() {
    // Does nothing for an established connection; it matters when the peer closes before the
    // opening has succeeded.
    finishOpen(u"ブラウザーが接続を閉じました"_s, BrowserError::OtherProgram);
    failAll(u"ブラウザーが接続を閉じました"_s);
    Q_EMIT closed();
}

void BidiConnection::failAll(const QString& reason) {
    // The map is emptied before the loop, so a callback that issues a new command changes
    // m_pending and not the map being walked. Callbacks run in ascending id, the oldest command
    // first.
    const QMap<int, BrowserCallback<QJsonObject>> pending = std::exchange(m_pending, {});
    for (const BrowserCallback<QJsonObject>& done : pending)
        done(BrowserResult<QJsonObject>::failure(reason));
}

} // namespace lw
