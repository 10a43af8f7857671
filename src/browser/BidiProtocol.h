#pragma once

#include "browser/BrowserTypes.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// The WebDriver BiDi messages Lotwright sends to Firefox and the answers it reads, as pure
// functions: bytes or JSON in, a value or the reason it is unusable out. No sockets here.
namespace lw::Bidi {

// One command, serialised: {"id", "method", "params"}.
QByteArray command(int id, const QString& method, const QJsonObject& params);

// One message from the browser: the answer to command `id` (success or error), or an event (id 0).
struct Message {
    int id = 0;
    QString method;     // events only
    QJsonObject result; // answers: "result"; events: "params"
    QString error;      // answers that failed: the error code ("no such frame", …)
    QString errorMessage;
};
// nullopt for bytes that are not a protocol message.
std::optional<Message> parseMessage(const QByteArray& bytes);

// The port of WebDriverBiDiServer.json ({"ws_host", "ws_port"}) when its host is this machine's
// loopback address; nullopt otherwise.
std::optional<int> parseServerFile(const QByteArray& bytes);

// The parameters of session.new: the page's own dialogs (confirm(), alert()) are left for the
// seller to answer, never answered by the browser for them.
QJsonObject newSessionParams();

// What the answer to session.new says about the browser.
struct SessionInfo {
    QString sessionId;
    QString browserName;
    QString profileFolder; // "moz:profile"
};
BrowserResult<SessionInfo> parseNewSession(const QJsonObject& result);

// Whether the reason a session.new failed ("<error code>: <message>") says that the browser
// already has a session (its only one).
bool isSessionTaken(const QString& reason);

// The top-level browsing contexts of browsingContext.getTree: one per window or tab the seller
// sees.
struct Context {
    QString id;
    QString url;
    QString clientWindow;
};
QList<Context> parseTree(const QJsonObject& result);
// "context" of browsingContext.create.
QString parseCreatedContext(const QJsonObject& result);

// The state ("normal", "minimized", …) of `clientWindow` in browser.getClientWindows; empty when
// it is not listed.
QString parseClientWindowState(const QJsonObject& result, const QString& clientWindow);

// One window of browser.getClientWindows: its state and whether it is the one the seller uses
// now ("active").
struct ClientWindow {
    QString id;
    QString state;
    bool active = false;
};
QList<ClientWindow> parseClientWindows(const QJsonObject& result);

// The contexts of the tree (which lists them oldest first) in the order of their last use, as far
// as the browser tells it: those of the active window first, then the others newest first.
QList<Context> lastUsedFirst(const QList<Context>& contexts, const QList<ClientWindow>& windows);

// The parameters of script.evaluate of `expression` in `context`, its value not awaited.
QJsonObject evaluateParams(const QString& context, const QString& expression);

// The parameters of script.evaluate that ask whether `context` is the tab its window shows, and
// what the answer says (document.visibilityState "visible"; false for a failed script).
QJsonObject tabShownParams(const QString& context);
bool parseTabShown(const QJsonObject& result);

// A JSON value as a BiDi local value (the form of a script argument), so that no value is ever
// spliced into a script.
QJsonObject localValue(const QJsonValue& json);
// A BiDi remote value (strings, numbers, Booleans, null, arrays, objects) as JSON; nullopt for
// anything else (nodes, functions, …).
std::optional<QJsonValue> fromRemoteValue(const QJsonObject& remote);

// The parameters of script.callFunction that run `functionSource` with `this` the node
// `sharedId`, in `realm`, the arguments given as local values; a promise it returns is awaited.
QJsonObject callFunctionParams(const QString& realm, const QString& sharedId, const QString& functionSource,
                               const QJsonArray& arguments);
// The same without a node: in the document `context` shows when the call reaches it.
QJsonObject callInContextParams(const QString& context, const QString& functionSource,
                                const QJsonArray& arguments);
// The result of script.callFunction as JSON, or the reason it failed (an exception of the script,
// a result that is not plain data).
BrowserResult<QJsonValue> parseCallResult(const QJsonObject& result);

// The result of the fill script, checked against `request` (writeOutcomesFrom).
BrowserResult<WriteOutcomes> parseWriteOutcomes(const QJsonValue& value, const FillRequest& request);

// The user.js that Lotwright's Firefox profile gets before every start: the browser's safety
// settings are left as they are (Safe Browsing, the pop-up blocker, password saving), and no
// first-run page, default-browser question, telemetry, study or update check comes up.
QByteArray profilePreferences();

} // namespace lw::Bidi
