#pragma once

#include "browser/BrowserTypes.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

// The script that fills a page inside it, the same for every browser driver.
namespace lw {

// `this` = document (or, called without one, the window's document); (requestText) with
// requestText a FillRequest's JSON. Looks for the first
// profile of the request whose signature elements are all on the page; when there is none it
// answers {"p": -1} and touches nothing. Else it makes that profile's writes, each guarded on its
// own, and answers, compactly, {"p": the profile's place, "t": the page's title, "a": its address,
// "f": one "1"/"0" per row (its element is on the page), "w": one "1"/"0" per write (it took effect,
// read back once the page's own scripts have run), "u": the names of the form's controls no row
// covers, "v": whether the page is shown}. The look and the writes are one step in the page, so it cannot
// change in between. Values go in as typing puts them (the element's native setter, then input and change); a
// checked state that must change gets one click on that element; a click, of a switch or of a box,
// never submits a form or leaves the page (a link to another page keeps its address). Once the form
// is found, and again before the writes are read back, it waits for the page's own scripts with the
// window marked (FillHeldExpression); the first wait is one promise job, which no reload can come
// before. A fill given up while it waits answers {"p": -2} when it goes on, and writes nothing more.
extern const QString ApplyWritesFunction;

// An expression, in the window's document: whether a fill there has waited for the page's own
// scripts for more than a second (true), as it does while the page's own dialog (alert(),
// confirm()) is open; the fill is then given up, and writes nothing more once the dialog is
// closed. A wait that began just now is only a wait.
extern const QString FillHeldExpression;

// `this` = document; (lookupText) with an element lookup as JSON ([by, key, position]): the
// element, or null. For the drivers that hand files to a file input.
extern const QString FindElementFunction;

// An expression that calls `functionSource` on the document with one text argument, for a call in
// a page that has no handle of its document yet: the argument goes in as a JSON string (escaped, so
// that it stays a string whatever it holds), the function as given.
QString callExpression(const QString& functionSource, const QString& argument);

// An element lookup as the scripts take it: [by ("n", "i", "l"), key, position], as JSON and as its
// text (FindElementFunction's argument).
QJsonArray lookupJson(const ElementLookup& lookup);
QString lookupText(const ElementLookup& lookup);

// What ApplyWritesFunction answered, checked against the request's sizes. Fails when the answer is
// not of that form.
BrowserResult<WriteOutcomes> writeOutcomesFrom(const QJsonValue& answer, const FillRequest& request);

} // namespace lw
