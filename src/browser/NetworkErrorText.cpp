#include "browser/NetworkErrorText.h"

using namespace Qt::StringLiterals;

namespace lw {

QString socketErrorText(QAbstractSocket::SocketError error, const QString& qtText) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return u"接続を拒否されました"_s;
    case QAbstractSocket::RemoteHostClosedError:
        return u"相手が接続を閉じました"_s;
    case QAbstractSocket::HostNotFoundError:
        return u"接続先が見つかりません"_s;
    case QAbstractSocket::SocketTimeoutError:
        return u"接続が時間切れになりました"_s;
    case QAbstractSocket::NetworkError:
        return u"ネットワークのエラーです"_s;
    default:
        return u"接続のエラーです（%1）"_s.arg(qtText);
    }
}

QString replyErrorText(QNetworkReply::NetworkError error, const QString& qtText) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return u"接続を拒否されました"_s;
    case QNetworkReply::RemoteHostClosedError:
        return u"相手が接続を閉じました"_s;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return u"時間内に答えがありませんでした"_s;
    case QNetworkReply::ContentNotFoundError:
        return u"答えるページがありません（HTTP 404）"_s;
    default:
        return u"HTTP のエラーです（%1）"_s.arg(qtText);
    }
}

} // namespace lw
