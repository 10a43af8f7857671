/*
 * Translates between the program's values and the JSON of WebDriver BiDi, in functions that keep
 * no state. Parameters built here are wrapped by command() for sending. An incoming text goes
 * through parseMessage(), and its result object then goes to the parser that fits the command.
 * Script values take a second translation, localValue() on the way out and fromRemoteValue() on
 * the way back. Malformed input is dropped or reported through an empty optional, an empty string
 * or a failed result.
 */
#include "browser/BidiProtocol.h"

#include "browser/FillScript.h"

#include <QJsonDocument>

#include <algorithm>

#include <cmath>

using namespace Qt::StringLiterals;

namespace lw::Bidi {

QByteArray command(int id, const QString& method, const QJsonObject& params) {
    const QJsonObject message{{u"id"_s, id}, {u"method"_s, method}, {u"params"_s, params}};
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

// Sorts a text into event, success or error. An event keeps id 0 and puts its params in `result`;
// an answer has a positive id. Anything else, such as broken JSON or an unknown type, gives
// nullopt.
std::optional<Message> parseMessage(const QByteArray& bytes) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString type = object.value(u"type"_s).toString();
    Message message;
    if (type == u"event"_s) {
        message.method = object.value(u"method"_s).toString();
        if (message.method.isEmpty())
            return std::nullopt;
        message.result = object.value(u"params"_s).toObject();
        return message;
    }
    // toInt() gives 0 for a missing id, a text or a fraction such as 1.5, so the next check
    // refuses these together with negative ids.
    message.id = object.value(u"id"_s).toInt();
    if (message.id <= 0)
        return std::nullopt;
    if (type == u"success"_s) {
        message.result = object.value(u"result"_s).toObject();
        return message;
    }
    if (type != u"error"_s)
        return std::nullopt;
    // The error code must not stay empty, because BidiConnection::onText() takes an empty `error`
    // as success.
    message.error = object.value(u"error"_s).toString();
    if (message.error.isEmpty())
        message.error = u"unknown error"_s;
    // Cut to 500 characters, since the browser decides the length and the text ends up in a
    // failure reason.
    message.errorMessage = object.value(u"message"_s).toString().left(500);
    return message;
}

// Gives the port only when the file names a loopback host. The host itself is not returned, so the
// caller supplies the address.
std::optional<int> parseServerFile(const QByteArray& bytes) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString host = object.value(u"ws_host"_s).toString();
    const QJsonValue port = object.value(u"ws_port"_s);
    if ((host != u"127.0.0.1"_s && host != u"localhost"_s) || !port.isDouble())
        return std::nullopt;
    // JSON numbers are doubles, so whole value and range are checked before the cast: 9222 passes,
    // while 9222.5, 0 and 70000 give nullopt. Casting a double outside the range of int would be
    // undefined.
    const double number = port.toDouble();
    if (number != std::floor(number) || number < 1 || number > 65535)
        return std::nullopt;
    return int(number);
}

// "ignore" leaves a page's dialogs open for the user instead of having the browser answer them.
// Under alwaysMatch the setting is a requirement: a browser that cannot meet it refuses the
// session.
QJsonObject newSessionParams() {
    const QJsonObject prompts{{u"default"_s, u"ignore"_s}};
    const QJsonObject always{{u"unhandledPromptBehavior"_s, prompts}};
    return QJsonObject{{u"capabilities"_s, QJsonObject{{u"alwaysMatch"_s, always}}}};
}

// Only the session id is required. Browser name and profile folder stay empty when the browser
// does not report them, so a caller that depends on them has to check.
BrowserResult<SessionInfo> parseNewSession(const QJsonObject& result) {
    SessionInfo info;
    info.sessionId = result.value(u"sessionId"_s).toString();
    const QJsonObject capabilities = result.value(u"capabilities"_s).toObject();
    info.browserName = capabilities.value(u"browserName"_s).toString();
    info.profileFolder = capabilities.value(u"moz:profile"_s).toString();
    if (info.sessionId.isEmpty())
        return BrowserResult<SessionInfo>::failure(u"ブラウザーがセッションを返しませんでした"_s);
    return BrowserResult<SessionInfo>::success(info);
}

// Expects the "<error code>: <message>" form made by BidiConnection. The code itself contains
// "session", so only the part after the first colon is searched: "session not created: too many
// sessions" matches, "session not created: bad capability" does not.
bool isSessionTaken(const QString& reason) {
    return reason.startsWith(u"session not created:"_s) &&
           reason.section(u':', 1).contains(u"session"_s, Qt::CaseInsensitive);
}

// Reads the top level of the tree only and does not descend into child contexts. The browser's
// order is kept, as lastUsedFirst() works from it; entries without an id are left out.
QList<Context> parseTree(const QJsonObject& result) {
    QList<Context> contexts;
    const QJsonArray all = result.value(u"contexts"_s).toArray();
    for (const QJsonValue& value : all) {
        const QJsonObject info = value.toObject();
        Context context{info.value(u"context"_s).toString(), info.value(u"url"_s).toString(),
                        info.value(u"clientWindow"_s).toString()};
        if (!context.id.isEmpty())
            contexts.append(context);
    }
    return contexts;
}

QString parseCreatedContext(const QJsonObject& result) {
    return result.value(u"context"_s).toString();
}

QList<ClientWindow> parseClientWindows(const QJsonObject& result) {
    QList<ClientWindow> windows;
    const QJsonArray all = result.value(u"clientWindows"_s).toArray();
    for (const QJsonValue& value : all) {
        const QJsonObject info = value.toObject();
        ClientWindow window{info.value(u"clientWindow"_s).toString(), info.value(u"state"_s).toString(),
                            info.value(u"active"_s).toBool()};
        if (!window.id.isEmpty())
            windows.append(window);
    }
    return windows;
}

// Empty both when the window is not listed and when it is listed without a state; callers cannot
// tell the two apart.
QString parseClientWindowState(const QJsonObject& result, const QString& clientWindow) {
    const QList<ClientWindow> windows = parseClientWindows(result);
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [&](const ClientWindow& window) { return window.id == clientWindow; });
    return found == windows.end() ? QString() : found->state;
}

// Puts the contexts of the active window in front and reverses the order within both groups, so
// later entries come first. With A in w1, B in w2, C in w1 and w1 active, the result is C, A, B.
// With no active window it is simply C, B, A.
QList<Context> lastUsedFirst(const QList<Context>& contexts, const QList<ClientWindow>& windows) {
    QString active;
    for (const ClientWindow& window : windows) {
        if (window.active) {
            active = window.id;
            break;
        }
    }
    QList<Context> inFront;
    QList<Context> others;
    // The check for an empty `active` keeps contexts that name no client window from counting as
    // in front when no window is active.
    for (auto context = contexts.crbegin(); context != contexts.crend(); ++context)
        (!active.isEmpty() && context->clientWindow == active ? inFront : others).append(*context);
    return inFront + others;
}

// Wraps a JSON value in the typed form that script arguments need, recursing into arrays and
// objects. An object becomes a list of key and value pairs: {"a": 1} turns into type "object" with
// value [["a", {"type": "number", "value": 1}]]. Null and undefined both become "null".
QJsonObject localValue(const QJsonValue& json) {
    switch (json.type()) {
    case QJsonValue::Bool:
        return {{u"type"_s, u"boolean"_s}, {u"value"_s, json.toBool()}};
    case QJsonValue::Double:
        return {{u"type"_s, u"number"_s}, {u"value"_s, json.toDouble()}};
    case QJsonValue::String:
        return {{u"type"_s, u"string"_s}, {u"value"_s, json.toString()}};
    case QJsonValue::Array: {
        QJsonArray items;
        const QJsonArray array = json.toArray();
        for (const QJsonValue& item : array)
            items.append(localValue(item));
        return {{u"type"_s, u"array"_s}, {u"value"_s, items}};
    }
    case QJsonValue::Object: {
        QJsonArray entries;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            entries.append(QJsonArray{it.key(), localValue(it.value())});
        return {{u"type"_s, u"object"_s}, {u"value"_s, entries}};
    }
    default:
        return {{u"type"_s, u"null"_s}};
    }
}

// The reverse of localValue(), though undefined comes back as null. Types without a JSON
// counterpart, such as functions or nodes, give nullopt, and one such item inside an array or
// object fails the whole value rather than leaving a gap.
std::optional<QJsonValue> fromRemoteValue(const QJsonObject& remote) {
    const QString type = remote.value(u"type"_s).toString();
    const QJsonValue value = remote.value(u"value"_s);
    if (type == u"undefined"_s || type == u"null"_s)
        return QJsonValue(QJsonValue::Null);
    if (type == u"boolean"_s && value.isBool())
        return value;
    if (type == u"string"_s && value.isString())
        return value;
    // NaN, the infinities and negative zero arrive as strings under type "number", so they fail
    // isDouble() and end as nullopt.
    if (type == u"number"_s && value.isDouble())
        return value;
    if (type == u"array"_s && value.isArray()) {
        QJsonArray items;
        const QJsonArray array = value.toArray();
        for (const QJsonValue& item : array) {
            const std::optional<QJsonValue> converted = fromRemoteValue(item.toObject());
            if (!converted)
                return std::nullopt;
            items.append(*converted);
        }
        return items;
    }
    if (type == u"object"_s && value.isArray()) {
        QJsonObject object;
        const QJsonArray entries = value.toArray();
        for (const QJsonValue& entry : entries) {
            const QJsonArray pair = entry.toArray();
            // at(1) on a shorter pair gives an undefined value, which converts to an empty object
            // and then to nullopt, so the size may be checked afterwards. The protocol allows keys
            // that are not strings; these are refused below.
            const std::optional<QJsonValue> converted = fromRemoteValue(pair.at(1).toObject());
            if (pair.size() != 2 || !pair.at(0).isString() || !converted)
                return std::nullopt;
            object.insert(pair.at(0).toString(), *converted);
        }
        return object;
    }
    return std::nullopt;
}

namespace {

QString exceptionText(const QJsonObject& result) {
    const QJsonObject details = result.value(u"exceptionDetails"_s).toObject();
    const QString text = details.value(u"text"_s).toString();
    // Only the first line, cut to 300 characters, so a long script message stays fit for a failure
    // text.
    return (text.isEmpty() ? u"スクリプトが失敗しました"_s : text).section(u'\n', 0, 0).left(300);
}

} // namespace

// The answer does not wait for a promise, so the expression has to yield its value directly.
// Ownership "none" means the browser hands out no handle that would have to be released later.
QJsonObject evaluateParams(const QString& context, const QString& expression) {
    return {{u"expression"_s, expression},
            {u"target"_s, QJsonObject{{u"context"_s, context}}},
            {u"awaitPromise"_s, false},
            {u"resultOwnership"_s, u"none"_s}};
}

QJsonObject tabShownParams(const QString& context) {
    return evaluateParams(context, u"document.visibilityState"_s);
}

// A script that threw also arrives as an answered command, with type "exception"; that counts as
// not shown.
bool parseTabShown(const QJsonObject& result) {
    return result.value(u"type"_s).toString() == u"success"_s &&
           result.value(u"result"_s).toObject().value(u"value"_s).toString() == u"visible"_s;
}

// Runs the function with the node `sharedId` as its `this`. Targeting the realm and not the
// context ties the call to one document: after a navigation it fails instead of running in the new
// page. A returned promise is awaited, so the command's time limit has to cover it.
QJsonObject callFunctionParams(const QString& realm, const QString& sharedId, const QString& functionSource,
                               const QJsonArray& arguments) {
    QJsonArray values;
    for (const QJsonValue& argument : arguments)
        values.append(localValue(argument));
    return {{u"functionDeclaration"_s, functionSource},
            {u"this"_s, QJsonObject{{u"sharedId"_s, sharedId}}},
            {u"arguments"_s, values},
            {u"target"_s, QJsonObject{{u"realm"_s, realm}}},
            {u"awaitPromise"_s, true},
            {u"resultOwnership"_s, u"none"_s}};
}

QJsonObject callInContextParams(const QString& context, const QString& functionSource,
                                const QJsonArray& arguments) {
    // The empty realm and node id are placeholders. Both must be replaced before the parameters
    // are used: `this` is removed and insert() overwrites the target, leaving the arguments and
    // the promise handling the same as for a call on a node.
    QJsonObject params = callFunctionParams(QString(), QString(), functionSource, arguments);
    params.remove(u"this"_s);
    params.insert(u"target"_s, QJsonObject{{u"context"_s, context}});
    return params;
}

// A command can succeed while its script throws, so the type inside the result is checked here in
// addition to the protocol error handled by BidiConnection. A null answer is a success; only a
// value that fromRemoteValue() cannot convert is a failure.
BrowserResult<QJsonValue> parseCallResult(const QJsonObject& result) {
    if (result.value(u"type"_s).toString() != u"success"_s)
        return BrowserResult<QJsonValue>::failure(exceptionText(result));
    const std::optional<QJsonValue> value = fromRemoteValue(result.value(u"result"_s).toObject());
    if (!value)
        return BrowserResult<QJsonValue>::failure(u"ページが別の形の答えを返しました"_s);
    return BrowserResult<QJsonValue>::success(*value);
}

BrowserResult<WriteOutcomes> parseWriteOutcomes(const QJsonValue& value, const FillRequest& request) {
    return writeOutcomesFrom(value, request);
}

QByteArray profilePreferences() {
    // The comment lines inside the quotes are part of the text the browser reads. The pieces join
    // into one literal, so each must end with its own \n: without it, a comment would swallow the
    // preference after it.
    return QByteArrayLiteral(
        "// Written by Lotwright before every start of its Firefox; changes here are replaced.\n"
        "// Without this, a remote-controlled Firefox turns off Safe Browsing, the pop-up blocker\n"
        "// and password saving in its profile for good.\n"
        "user_pref(\"remote.prefs.recommended\", false);\n"
        "// No first-run or what's-new pages, no default-browser question.\n"
        "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
        "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
        "user_pref(\"startup.homepage_welcome_url\", \"\");\n"
        "user_pref(\"startup.homepage_welcome_url.additional\", \"\");\n"
        "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
        "user_pref(\"trailhead.firstrun.didSeeAboutWelcome\", true);\n"
        "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
        "user_pref(\"datareporting.policy.firstRunURL\", \"\");\n"
        "// No telemetry, no studies.\n"
        "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
        "user_pref(\"datareporting.healthreport.uploadEnabled\", false);\n"
        "user_pref(\"toolkit.telemetry.enabled\", false);\n"
        "user_pref(\"toolkit.telemetry.unified\", false);\n"
        "user_pref(\"toolkit.telemetry.archive.enabled\", false);\n"
        "user_pref(\"app.shield.optoutstudies.enabled\", false);\n"
        "user_pref(\"app.normandy.enabled\", false);\n"
        "// Its windows closed or the browser ended: the next start opens a fresh window and offers\n"
        "// nothing of the last session back (the seller's listings are in Lotwright, not here).\n"
        "user_pref(\"browser.sessionstore.resume_from_crash\", false);\n"
        "user_pref(\"browser.sessionstore.max_resumed_crashes\", 0);\n"
        "user_pref(\"browser.sessionstore.resume_session_once\", false);\n"
        "user_pref(\"browser.startup.page\", 0);\n"
        "// No update checks of the browser itself (the system's packages update it).\n"
        "user_pref(\"app.update.auto\", false);\n"
        "user_pref(\"app.update.checkInstallTime\", false);\n");
}

} // namespace lw::Bidi
