#pragma once

#include "browser/BrowserTypes.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <utility>

namespace lw {

// The commands a browser connection sent and whose answers have not come yet, by message id.
using PendingCalls = QMap<int, BrowserCallback<QJsonObject>>;

// The reason given when `method` is not answered in time, in Japanese.
inline QString noAnswerText(const QString& method) {
    return method + QStringLiteral(u" にブラウザーが時間内に応答しませんでした");
}

// Keeps `done` in `pending` under `id` until the answer takes it out; after `timeoutMs` without
// one it is taken out and answered with a failure that names `method`. The timer belongs to
// `owner`, which holds `pending`: nothing fires once it is gone.
inline void awaitAnswer(QObject* owner, PendingCalls& pending, int id, const QString& method, int timeoutMs,
                        BrowserCallback<QJsonObject> done) {
    pending.insert(id, std::move(done));
    QTimer::singleShot(timeoutMs, owner, [&pending, id, method] {
        const auto found = pending.find(id);
        if (found == pending.end())
            return;
        BrowserCallback<QJsonObject> timedOut = std::move(found.value());
        pending.erase(found);
        timedOut(BrowserResult<QJsonObject>::failure(noAnswerText(method)));
    });
}

} // namespace lw
