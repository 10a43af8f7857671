#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QTcpServer>

namespace lw::test {

// A small HTTP server on 127.0.0.1 that answers every request with the same page and keeps the
// request lines ("GET /path HTTP/1.1") it received, byte for byte.
class LoopbackHttpServer : public QTcpServer {
public:
    explicit LoopbackHttpServer(QByteArray body = "<html><body>ok</body></html>",
                                QByteArray contentType = "text/html; charset=utf-8");
    bool start();
    int port() const { return serverPort(); }
    void setBody(QByteArray body) { m_body = std::move(body); }
    const QByteArrayList& requestLines() const { return m_requestLines; }

private:
    void onNewConnection();

    QByteArray m_body;
    QByteArray m_contentType;
    QByteArrayList m_requestLines;
};

} // namespace lw::test
