#pragma once

#include <QAbstractSocket>
#include <QNetworkReply>
#include <QString>

namespace lw {

// The seller's reasons, in Japanese, for a connection to the browser that failed: Qt's own texts
// are English. An error without a text of its own keeps Qt's text inside the Japanese one.
QString socketErrorText(QAbstractSocket::SocketError error, const QString& qtText);
QString replyErrorText(QNetworkReply::NetworkError error, const QString& qtText);

} // namespace lw
