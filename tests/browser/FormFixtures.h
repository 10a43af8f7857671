#pragma once

#include "model/Listing.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <utility>

namespace lw::test {

// What the browser tests paste and what they expect the fixture forms (tests/fixtures/browser) to
// show afterwards.

// The listing the Paste tests write: characters beyond the BMP, markup and quotes in the title,
// greyed flags among ticked ones, a description row with a CRLF line end.
Listing sampleListing();

// The sample listing with what the site's form of today asks for: a prefecture whose place in the
// listing's list is not its JIS code (新潟県), the seller paying the shipping, a used condition,
// two shipping methods, returns, a price cut, a desired price.
Listing todayListing();

// An expression that gives, as JSON text, name -> [{value, checked}] for every named control of the
// page, in document order.
QString formStateScript();
// The object of the JSON text `text` (the answer to formStateScript(), or any JSON.stringify).
QJsonObject parsedObject(const QJsonValue& text);
// The value and the checked state of the control at `position` among those named `name`.
QString valueOf(const QJsonObject& state, const QString& name, int position = 0);
bool checkedOf(const QJsonObject& state, const QString& name, int position = 0);

// The file:// address of the fixture page `name` (a canonical path, as the browser reports it).
QString fixtureUrl(const QString& name);

// The check boxes of the form and whether they are ticked after a Paste of sampleListing().
const QList<std::pair<QString, bool>>& expectedFlags();
// The values the form's fields show after a Paste of sampleListing() whose description (as
// Lotwright wrote it) is `description`.
QList<std::pair<QString, QString>> expectedValues(const QString& description);

} // namespace lw::test
