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

void LoopbackHttpServer::onNewConnection() {
    while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray received = socket->property("received").toByteArray() + socket->readAll();
            socket->setProperty("received", received);
            if (!received.contains("\r\n\r\n"))
                return;
            m_requestLines.append(received.left(received.indexOf("\r\n")));
            socket->setProperty("received", QByteArray());
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType +
                          "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                          "\r\n\r\n" + m_body);
            socket->disconnectFromHost();
        });
    }
}

} // namespace lw::test
