/*
 * Answers HTTP requests on a loopback port the system picks, by path from m_files or else with the
 * default body. Each socket gathers its own request until the headers are complete, then gets one
 * answer and is closed.
 */
#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace lw::test {

LoopbackHttpServer::LoopbackHttpServer(QByteArray body, QByteArray contentType)
    : m_body(std::move(body))
    , m_contentType(std::move(contentType)) {
    connect(this, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

bool LoopbackHttpServer::start() {
    return listen(QHostAddress::LocalHost, 0);
}

void LoopbackHttpServer::addFile(const QByteArray& path, QByteArray body, QByteArray contentType) {
    m_files.insert(path, {std::move(body), std::move(contentType)});
}

void LoopbackHttpServer::onNewConnection() {
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Headers may arrive in pieces, so the bytes so far are kept on the socket until the
            // blank line comes.
            const QByteArray received = socket->property("received").toByteArray() + socket->readAll();
            socket->setProperty("received", received);
            if (!received.contains("\r\n\r\n"))
                return;
            const QByteArray requestLine = received.left(received.indexOf("\r\n"));
            m_requestLines.append(requestLine);
            socket->setProperty("received", QByteArray());
            // "GET /form?ticked=1 HTTP/1.1" gives "/form"; a malformed line gives an empty path
            // and the default body.
            const QByteArray path = requestLine.split(' ').value(1).split('?').value(0);
            const auto file = m_files.constFind(path);
            const QByteArray& body = file == m_files.cend() ? m_body : file->first;
            const QByteArray& type = file == m_files.cend() ? m_contentType : file->second;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type +
                          "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }
}

} // namespace lw::test
