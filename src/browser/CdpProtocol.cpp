#include "browser/CdpProtocol.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace lw::Cdp {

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
        message.id = object.value(u"id"_s).toInt();
        if (message.id <= 0)
            return std::nullopt;
        if (object.contains(u"error"_s)) {
            const QJsonObject error = object.value(u"error"_s).toObject();
            const int code = error.value(u"code"_s).toInt();
            message.error = error.value(u"message"_s).toString();
            if (message.error.isEmpty())
                message.error = u"error %1"_s.arg(code);
            // The protocol's code for a session id the browser does not know.
            constexpr int SessionNotFound = -32001;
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
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2)
        return std::nullopt;
    bool isNumber = false;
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
        return BrowserResult<QUrl>::failure(u"the answer is not a DevTools version object"_s);
    const QJsonObject version = document.object();
    if (version.value(u"Browser"_s).toString().isEmpty())
        return BrowserResult<QUrl>::failure(u"the answer names no browser"_s);
    const QUrl reported(version.value(u"webSocketDebuggerUrl"_s).toString(), QUrl::StrictMode);
    if (!reported.isValid() || reported.scheme() != u"ws"_s || reported.host() != u"127.0.0.1"_s ||
        reported.port() != port || !reported.path().startsWith(u"/devtools/browser/"_s))
        return BrowserResult<QUrl>::failure(u"the browser endpoint is not on this port"_s);
    if (!expectedPath.isEmpty() && reported.path() != expectedPath)
        return BrowserResult<QUrl>::failure(u"another browser answers on this port"_s);
    QUrl endpoint;
    endpoint.setScheme(u"ws"_s);
    endpoint.setHost(u"127.0.0.1"_s);
    endpoint.setPort(port);
    endpoint.setPath(reported.path());
    return BrowserResult<QUrl>::success(endpoint);
}

std::optional<TargetInfo> parseTargetInfo(const QJsonObject& info) {
    TargetInfo target{info.value(u"targetId"_s).toString(), info.value(u"type"_s).toString(),
                      info.value(u"url"_s).toString()};
    if (target.targetId.isEmpty())
        return std::nullopt;
    return target;
}

QList<TargetInfo> parseTargets(const QJsonObject& result) {
    QList<TargetInfo> targets;
    const QJsonArray infos = result.value(u"targetInfos"_s).toArray();
    for (const QJsonValue& value : infos) {
        if (const std::optional<TargetInfo> target = parseTargetInfo(value.toObject()))
            targets.append(*target);
    }
    return targets;
}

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
    if (!id.isDouble())
        return std::nullopt;
    return id.toInt();
}

QString parseWindowState(const QJsonObject& result) {
    return result.value(u"bounds"_s).toObject().value(u"windowState"_s).toString();
}

QString addressFor(const QString& addressOrPath) {
#ifdef Q_OS_WIN
    // "C:/…", "C:\…", or a share ("//server/…", "\\server\…"); "https://…" has no drive letter.
    const QString path = QDir::fromNativeSeparators(addressOrPath);
    const bool drive = path.size() > 2 && path.at(0).isLetter() && path.at(1) == u':' && path.at(2) == u'/';
    if ((drive || path.startsWith(u"//"_s)) && QDir::isAbsolutePath(path))
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
#endif
    if (addressOrPath.startsWith(u'/') && QDir::isAbsolutePath(addressOrPath))
        return QUrl::fromLocalFile(addressOrPath).toString(QUrl::FullyEncoded);
    return addressOrPath;
}

QJsonObject callOn(const QString& objectId, const QString& functionSource, const QJsonArray& arguments,
                   bool returnByValue) {
    QJsonArray callArguments;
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
        return BrowserResult<QJsonObject>::failure(u"no result"_s);
    return BrowserResult<QJsonObject>::success(result.value(u"result"_s).toObject());
}

// Values go through the element's native setter (so script frameworks that wrap the property see
// them), announced with input and change as typing would. A checked state that must change gets
// one click on that element, the event frameworks of controlled inputs take it from; a click on a
// check box or radio button neither submits nor navigates. Each element is read back at once and
// again after the page's own scripts have run (a message through a MessageChannel comes after
// their promise jobs and, unlike a timer, is not slowed in a window in the background), so a
// framework that puts its old state back is seen.
const QString ApplyWritesFunction = uR"js(async function (writes) {
  const viewOf = (el) => (el.ownerDocument && el.ownerDocument.defaultView) || window;
  const lines = (text) => String(text).replace(/\r\n?/g, '\n');
  const showsValue = (el, text) => {
    // A one-line field drops line breaks, a text area gives them back as LF.
    const shown = lines(el.value);
    const wanted = lines(text);
    return shown === wanted || (el instanceof viewOf(el).HTMLInputElement && shown === wanted.replace(/\n/g, ''));
  };
  const isBox = (el) => el instanceof viewOf(el).HTMLInputElement && (el.type === 'checkbox' || el.type === 'radio');
  const holds = (el, write) => ('checked' in write ? isBox(el) && el.checked === !!write.checked
                                                   : 'value' in el && showsValue(el, write.value));
  const setValue = (el, text) => {
    const view = viewOf(el);
    const kinds = [view.HTMLInputElement, view.HTMLTextAreaElement, view.HTMLSelectElement];
    const kind = kinds.find((k) => el instanceof k);
    if (kind)
      Object.getOwnPropertyDescriptor(kind.prototype, 'value').set.call(el, String(text));
    else if ('value' in el)
      el.value = String(text);
    else
      return;
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  };
  const setChecked = (el, on) => {
    if (isBox(el) && el.checked !== !!on)
      el.click();
  };
  const outcomes = [];
  const last = new Map(); // element -> index of the last write made on it
  writes.forEach((write, index) => {
    try {
      const el = this.getElementsByName(String(write.name)).item(write.position);
      if (!el) {
        outcomes.push(false);
        return;
      }
      if ('checked' in write)
        setChecked(el, write.checked);
      else
        setValue(el, write.value);
      outcomes.push(holds(el, write));
      last.set(el, index);
    } catch (e) {
      outcomes.push(false);
    }
  });
  await new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(0);
  });
  for (const [el, index] of last) {
    try {
      outcomes[index] = outcomes[index] && holds(el, writes[index]);
    } catch (e) {
      outcomes[index] = false;
    }
  }
  return outcomes;
})js"_s;

const QString LoadedExpression =
    uR"js(document.readyState === 'complete' && location.href !== 'about:blank')js"_s;

QJsonArray writesToJson(const QList<ElementWrite>& writes) {
    QJsonArray array;
    for (const ElementWrite& write : writes) {
        QJsonObject object{{u"name"_s, write.name}, {u"position"_s, write.position}};
        if (write.property == ElementWrite::Property::Checked)
            object.insert(u"checked"_s, write.checked);
        else
            object.insert(u"value"_s, write.text);
        array.append(object);
    }
    return array;
}

BrowserResult<QList<bool>> parseWriteOutcomes(const QJsonObject& runtimeResultObject, qsizetype count) {
    const QJsonArray values = runtimeResultObject.value(u"value"_s).toArray();
    if (values.size() != count)
        return BrowserResult<QList<bool>>::failure(u"the page answered with the wrong number of outcomes"_s);
    QList<bool> outcomes;
    for (const QJsonValue& value : values) {
        if (!value.isBool())
            return BrowserResult<QList<bool>>::failure(u"the page answered with something else"_s);
        outcomes.append(value.toBool());
    }
    return BrowserResult<QList<bool>>::success(outcomes);
}

} // namespace lw::Cdp
