#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QTcpServer>

#include <utility>

namespace lw::test {

// A small HTTP server on 127.0.0.1 that answers every request with the same page (or, for a path
// given a file of its own, that file) and keeps the request lines ("GET /path HTTP/1.1") it
// received, byte for byte.
class LoopbackHttpServer : public QTcpServer {
    Q_OBJECT

public:
    explicit LoopbackHttpServer(QByteArray body = "<html><body>ok</body></html>",
                                QByteArray contentType = "text/html; charset=utf-8");
    bool start();
    int port() const { return serverPort(); }
    void setBody(QByteArray body) { m_body = std::move(body); }
    // Answers GET `path` (the query left aside) with `body`.
    void addFile(const QByteArray& path, QByteArray body, QByteArray contentType);
    const QByteArrayList& requestLines() const { return m_requestLines; }

private:
    void onNewConnection();

    QByteArray m_body;
    QByteArray m_contentType;
    QByteArrayList m_requestLines;
    QHash<QByteArray, std::pair<QByteArray, QByteArray>> m_files; // path -> body, content type
};

} // namespace lw::test
