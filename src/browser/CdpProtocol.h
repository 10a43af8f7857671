#pragma once

#include "browser/BrowserTypes.h"
#include "browser/FillScript.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The Chrome DevTools Protocol messages Lotwright sends and the answers it reads, as pure
// functions: bytes or JSON in, a value or the reason it is unusable out. No sockets here.
namespace lw::Cdp {

// One command, serialised: {"id", "method", "params", "sessionId" when not empty}.
QByteArray command(int id, const QString& method, const QJsonObject& params, const QString& sessionId);

// One message from the browser: the answer to command `id`, or an event (id 0).
struct Message {
    int id = 0;
    QString method; // events only
    QString sessionId;
    QJsonObject result;                          // answers: "result"; events: "params"
    QString error;                               // answers that failed: the browser's error message
    BrowserError errorKind = BrowserError::None; // answers that failed: from the error's code
};
// Returns nullopt for bytes that are not a protocol message.
std::optional<Message> parseMessage(const QByteArray& bytes);

// The two lines of DevToolsActivePort: the port the browser listens on and the path of its
// browser endpoint ("/devtools/browser/<guid>"). nullopt when the text is not of that shape.
struct ActivePort {
    int port = 0;
    QString browserPath;
};
std::optional<ActivePort> parseActivePort(const QByteArray& bytes);

// Checks the /json/version answer of the server on 127.0.0.1:`port` and returns the address of
// its browser endpoint, always on 127.0.0.1. The answer must be a JSON object naming the
// "Browser" with a "webSocketDebuggerUrl" ws://127.0.0.1:<port>/devtools/browser/...; when
// `expectedPath` is not empty the path must equal it. Fails with the reason otherwise.
BrowserResult<QUrl> verifyVersion(const QByteArray& body, int port, const QString& expectedPath);

// One entry of Target.getTargets.
struct TargetInfo {
    QString targetId;
    QString type;
    QString url;
    QString title;
};
QList<TargetInfo> parseTargets(const QJsonObject& result);
// One "targetInfo" object; nullopt without a target id.
std::optional<TargetInfo> parseTargetInfo(const QJsonObject& info);

// The /json/list answer: the browser's targets, the one used last first (the order the browser
// gives and that this keeps); an entry without an "id" is left out. nullopt when the answer is not
// a JSON array.
std::optional<QList<TargetInfo>> parseTargetList(const QByteArray& body);

// Whether the target is a page the seller sees: type "page" and not one of the browser's own
// internal pages (devtools://, chrome://, extensions).
bool isSellerPage(const TargetInfo& target);

// "windowId" of Browser.getWindowForTarget, "windowState" of its "bounds".
std::optional<int> parseWindowId(const QJsonObject& result);
QString parseWindowState(const QJsonObject& result);

// The address the browser is to open: a plain absolute file path becomes a file:// address;
// anything else is passed on exactly as given (no escaping, no normalising).
QString addressFor(const QString& addressOrPath);

// Runtime.callFunctionOn parameters that run `functionSource` on the object `objectId` with the
// given arguments, passed as JSON values (never spliced into the script); a promise it returns
// is awaited.
QJsonObject callOn(const QString& objectId, const QString& functionSource, const QJsonArray& arguments,
                   bool returnByValue);

// The outcome of a Runtime call: its "result" object, or the reason it failed (a protocol error,
// or an exception thrown by the script).
BrowserResult<QJsonObject> runtimeResult(const QJsonObject& result);

// The fill script and its arguments, shared with the other drivers (FillScript.h).
using lw::ApplyWritesFunction;

// An expression that is true once a page's document has loaded and is no longer the initial
// blank one that a new window shows before its address.
extern const QString LoadedExpression;

// The by-value result of ApplyWritesFunction, checked against `request` (writeOutcomesFrom).
BrowserResult<WriteOutcomes> parseWriteOutcomes(const QJsonObject& runtimeResultObject,
                                                const FillRequest& request);

} // namespace lw::Cdp
