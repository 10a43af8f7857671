#include "browser/CdpProtocol.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace lw::Cdp {

// Without a session id the member is left out altogether, which addresses the browser itself
// instead of an attached page.
QByteArray command(int id, const QString& method, const QJsonObject& params, const QString& sessionId) {
    QJsonObject message{{u"id"_s, id}, {u"method"_s, method}, {u"params"_s, params}};
    if (!sessionId.isEmpty())
        message.insert(u"sessionId"_s, sessionId);
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

std::optional<Message> parseMessage(const QByteArray& bytes) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    Message message;
    message.sessionId = object.value(u"sessionId"_s).toString();
    if (object.contains(u"id"_s)) {
        // toInt() gives 0 for anything but a whole number, so "id": "7" (a string) is refused
        // along with zero and negative ids. This keeps 0 free to mark events.
        message.id = object.value(u"id"_s).toInt();
        if (message.id <= 0)
            return std::nullopt;
        if (object.contains(u"error"_s)) {
            const QJsonObject error = object.value(u"error"_s).toObject();
            const int code = error.value(u"code"_s).toInt();
            message.error = error.value(u"message"_s).toString();
            // A failed answer thus has a text to show even when the browser sends none: code
            // -32000 without a message becomes "error -32000".
            if (message.error.isEmpty())
                message.error = u"error %1"_s.arg(code);
            // The protocol's code for a session id the browser does not know.
            constexpr int SessionNotFound = -32001;
            // Kept apart from other failures so that a caller can tell a lost page session from a
            // command the browser turned down.
            message.errorKind = code == SessionNotFound ? BrowserError::SessionGone : BrowserError::Failed;
        } else {
            message.result = object.value(u"result"_s).toObject();
        }
        return message;
    }
    message.method = object.value(u"method"_s).toString();
    if (message.method.isEmpty())
        return std::nullopt;
    message.result = object.value(u"params"_s).toObject();
    return message;
}

std::optional<ActivePort> parseActivePort(const QByteArray& bytes) {
    // "9222\n/devtools/browser/abc" gives port 9222 and that path; lines after the second are
    // ignored. A file with just one line, such as one still being written, yields nullopt.
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2)
        return std::nullopt;
    bool isNumber = false;
    // trimmed() also removes the carriage return of a Windows line ending, which toInt() and the
    // path comparison would otherwise stumble over.
    const int port = lines.at(0).trimmed().toInt(&isNumber);
    const QString path = QString::fromLatin1(lines.at(1).trimmed());
    if (!isNumber || port <= 0 || port > 65535 || !path.startsWith(u"/devtools/browser/"_s))
        return std::nullopt;
    return ActivePort{port, path};
}

BrowserResult<QUrl> verifyVersion(const QByteArray& body, int port, const QString& expectedPath) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return BrowserResult<QUrl>::failure(u"DevTools の版の答えではありません"_s);
    const QJsonObject version = document.object();
    if (version.value(u"Browser"_s).toString().isEmpty())
        return BrowserResult<QUrl>::failure(u"答えにブラウザーの名前がありません"_s);
    const QUrl reported(version.value(u"webSocketDebuggerUrl"_s).toString(), QUrl::StrictMode);
    if (!reported.isValid() || reported.scheme() != u"ws"_s || reported.host() != u"127.0.0.1"_s ||
        reported.port() != port || !reported.path().startsWith(u"/devtools/browser/"_s))
        return BrowserResult<QUrl>::failure(u"ブラウザーの接続先がこのポートではありません"_s);
    if (!expectedPath.isEmpty() && reported.path() != expectedPath)
        return BrowserResult<QUrl>::failure(u"このポートでは別のブラウザーが応答しています"_s);
    QUrl endpoint;
    endpoint.setScheme(u"ws"_s);
    endpoint.setHost(u"127.0.0.1"_s);
    endpoint.setPort(port);
    endpoint.setPath(reported.path());
    return BrowserResult<QUrl>::success(endpoint);
}

// The id is the one required member: a page that has no title or address yet is still a target.
std::optional<TargetInfo> parseTargetInfo(const QJsonObject& info) {
    TargetInfo target{info.value(u"targetId"_s).toString(), info.value(u"type"_s).toString(),
                      info.value(u"url"_s).toString(), info.value(u"title"_s).toString()};
    if (target.targetId.isEmpty())
        return std::nullopt;
    return target;
}

std::optional<QList<TargetInfo>> parseTargetList(const QByteArray& body) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<TargetInfo> targets;
    const QJsonArray entries = document.array();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        // The HTTP list calls the id "id" where the protocol says "targetId", so parseTargetInfo()
        // cannot read these entries. An entry that is not an object becomes an empty one and drops
        // out for lack of an id.
        TargetInfo target{entry.value(u"id"_s).toString(), entry.value(u"type"_s).toString(),
                          entry.value(u"url"_s).toString(), entry.value(u"title"_s).toString()};
        if (!target.targetId.isEmpty())
            targets.append(target);
    }
    return targets;
}

// A missing "targetInfos" gives an empty list, not a failure, unlike parseTargetList(), which
// reports an answer of the wrong shape.
QList<TargetInfo> parseTargets(const QJsonObject& result) {
    QList<TargetInfo> targets;
    const QJsonArray infos = result.value(u"targetInfos"_s).toArray();
    for (const QJsonValue& value : infos) {
        if (const std::optional<TargetInfo> target = parseTargetInfo(value.toObject()))
            targets.append(*target);
    }
    return targets;
}

// Schemes are compared as prefixes with their colon, so "chrome:" does not cover
// "chrome-extension:" and each needs its own entry. A blank page matches none of them and counts
// as a seller's page.
bool isSellerPage(const TargetInfo& target) {
    static const QStringList internalSchemes{u"devtools:"_s,         u"chrome:"_s, u"chrome-extension:"_s,
                                             u"chrome-untrusted:"_s, u"edge:"_s,   u"brave:"_s};
    if (target.type != u"page"_s)
        return false;
    return std::none_of(internalSchemes.begin(), internalSchemes.end(), [&](const QString& scheme) {
        return target.url.startsWith(scheme, Qt::CaseInsensitive);
    });
}

std::optional<int> parseWindowId(const QJsonObject& result) {
    const QJsonValue id = result.value(u"windowId"_s);
    // JSON numbers are held as doubles. Without this test a missing id would come out of toInt()
    // as 0 and look like a real window.
    if (!id.isDouble())
        return std::nullopt;
    return id.toInt();
}

// Empty when "bounds" or "windowState" is missing.
QString parseWindowState(const QJsonObject& result) {
    return result.value(u"bounds"_s).toObject().value(u"windowState"_s).toString();
}

QString addressFor(const QString& addressOrPath) {
#ifdef Q_OS_WIN
    // "C:/…", "C:\…", or a share ("//server/…", "\\server\…"); "https://…" has no drive letter.
    const QString path = QDir::fromNativeSeparators(addressOrPath);
    // "C:/a.html" passes, while "C:a.html", which is relative to the drive's current folder, has
    // no slash in third place and is passed on unchanged. The size test comes first because at(2)
    // needs three characters.
    const bool drive = path.size() > 2 && path.at(0).isLetter() && path.at(1) == u':' && path.at(2) == u'/';
    if ((drive || path.startsWith(u"//"_s)) && QDir::isAbsolutePath(path))
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
#endif
    // Encoding matters for file names: the space in "/tmp/a b.html" becomes %20, and a # becomes
    // %23 instead of starting a fragment.
    if (addressOrPath.startsWith(u'/') && QDir::isAbsolutePath(addressOrPath))
        return QUrl::fromLocalFile(addressOrPath).toString(QUrl::FullyEncoded);
    return addressOrPath;
}

QJsonObject callOn(const QString& objectId, const QString& functionSource, const QJsonArray& arguments,
                   bool returnByValue) {
    QJsonArray callArguments;
    // The protocol wants each argument in an object of its own: [1, "a"] becomes [{"value": 1},
    // {"value": "a"}].
    for (const QJsonValue& argument : arguments)
        callArguments.append(QJsonObject{{u"value"_s, argument}});
    return QJsonObject{{u"objectId"_s, objectId},       {u"functionDeclaration"_s, functionSource},
                       {u"arguments"_s, callArguments}, {u"returnByValue"_s, returnByValue},
                       {u"awaitPromise"_s, true},       {u"silent"_s, true}};
}

BrowserResult<QJsonObject> runtimeResult(const QJsonObject& result) {
    if (result.contains(u"exceptionDetails"_s)) {
        const QJsonObject details = result.value(u"exceptionDetails"_s).toObject();
        QString reason = details.value(u"exception"_s).toObject().value(u"description"_s).toString();
        if (reason.isEmpty())
            reason = details.value(u"text"_s).toString();
        return BrowserResult<QJsonObject>::failure(reason.section(u'\n', 0, 0));
    }
    if (!result.value(u"result"_s).isObject())
        return BrowserResult<QJsonObject>::failure(u"結果がありません"_s);
    return BrowserResult<QJsonObject>::success(result.value(u"result"_s).toObject());
}

// The initial blank page is itself "complete", so the first half alone would be true before the
// real address has begun to load.
const QString LoadedExpression =
    uR"js(document.readyState === 'complete' && location.href !== 'about:blank')js"_s;

BrowserResult<WriteOutcomes> parseWriteOutcomes(const QJsonObject& runtimeResultObject,
                                                const FillRequest& request) {
    // A missing value (undefined) is no answer of the script's.
    return writeOutcomesFrom(runtimeResultObject.value(u"value"_s), request);
}

} // namespace lw::Cdp
