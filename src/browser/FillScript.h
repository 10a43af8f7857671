#pragma once

#include "browser/BrowserTypes.h"

#include <QJsonArray>
#include <QList>
#include <QString>

// The script that makes the auction form's writes inside the page, the same for every browser
// driver, and its arguments as JSON.
namespace lw {

// `this` = document; (writes, formName) -> null, with no write made, when the document holds no
// element named formName; else one Boolean per write, each write guarded on its own (see
// BrowserDriver::applyWrites), with its arguments as JSON (writesToJson()).
extern const QString ApplyWritesFunction;

// [{"name", "position", "value" or "checked"}] in the order of `writes`.
QJsonArray writesToJson(const QList<ElementWrite>& writes);

// What ApplyWritesFunction answered, as JSON: null gives formFound false; otherwise one Boolean per
// write. Fails when the answer is neither null nor an array of `count` Booleans.
BrowserResult<WriteOutcomes> writeOutcomesFrom(const QJsonValue& answer, qsizetype count);

} // namespace lw
