/*
 * Plays the part of a browser for tests: each command is noted in log and answered from members
 * such as page, windows and openError. Answers are queued on the event loop, so a callback does
 * not run inside the call that asked for it, and a test must let the loop run to receive it.
 * Writes to page and most log entries happen during the call itself, before the answer arrives.
 */
#include "FakeBrowserDriver.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw::test {

// The result is fixed at the time of the call, so later changes to the members do not alter it.
// Answers still queued when this object is destroyed are dropped, since it is their context.
template <typename T> void FakeBrowserDriver::answer(BrowserCallback<T> done, BrowserResult<T> result) {
    QMetaObject::invokeMethod(
        this, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
}

// Unlike the other commands, this one reads the file and openError only when the answer is
// delivered, so a change made after the call still counts.
void FakeBrowserDriver::openWindow(const QString& address, BrowserCallback<Done> done) {
    log.append(u"open "_s + address);
    opened.append(address);
    QMetaObject::invokeMethod(
        this,
        [this, address, done = std::move(done)] {
            {
                // Closed before the answer, as a browser has read the file by then: the next
                // command may replace it at once (Windows refuses while it is open).
                QFile file(address);
                // An address that is not a readable file adds nothing, so shownAtAnswer can be
                // shorter than opened.
                if (file.open(QIODevice::ReadOnly))
                    shownAtAnswer.append(file.readAll());
            }
            done(openError.isEmpty() ? BrowserStatus::success({}) : BrowserStatus::failure(openError));
        },
        Qt::QueuedConnection);
}

void FakeBrowserDriver::listWindows(BrowserCallback<QList<BrowserWindow>> done) {
    log.append(u"list"_s);
    answer(std::move(done), listError.isEmpty() ? BrowserResult<QList<BrowserWindow>>::success(windows)
                                                : BrowserResult<QList<BrowserWindow>>::failure(listError));
}

void FakeBrowserDriver::showWindow(const BrowserWindow& window, BrowserCallback<Done> done) {
    log.append(u"show "_s + window.targetId);
    answer(std::move(done), BrowserStatus::success({}));
}

void FakeBrowserDriver::document(const BrowserWindow& window, BrowserCallback<BrowserDocument> done) {
    log.append(u"document "_s + window.targetId);
    answer(std::move(done), documentFails ? BrowserResult<BrowserDocument>::failure(u"no document"_s)
                                          : BrowserResult<BrowserDocument>::success(
                                                {window.targetId, u"doc"_s, window.targetId}));
}

void FakeBrowserDriver::applyWrites(const BrowserDocument& document, const FillRequest& request,
                                    BrowserCallback<WriteOutcomes> done) {
    // Text that is not valid JSON gives an empty array, and so the answer that no form was found.
    const QJsonArray candidates =
        QJsonDocument::fromJson(request.json.toUtf8()).object().value(u"p"_s).toArray();
    // Looks at the key alone, the second item of the lookup, and not at the position. A key with
    // an empty list of elements counts as missing.
    const auto holds = [&](const QJsonValue& lookup) {
        const QString key = lookup.toArray().at(1).toString();
        return !failingLookups.contains(key) && !page.value(key).isEmpty();
    };
    WriteOutcomes outcomes;
    for (qsizetype p = 0; !formless.contains(document.sessionId) && p < candidates.size(); ++p) {
        const QJsonObject candidate = candidates.at(p).toObject();
        const QJsonArray signature = candidate.value(u"s"_s).toArray();
        // Every signature element must be present. If the first candidate lacks one and the second
        // has all, profile becomes 1. An empty signature matches any page.
        if (!std::all_of(signature.begin(), signature.end(), holds))
            continue;
        outcomes.formFound = true;
        outcomes.profile = int(p);
        for (const QJsonValue& row : candidate.value(u"r"_s).toArray())
            outcomes.rowsFound.append(holds(row));
        // A write that fails records false and the rest still go ahead, so written keeps one entry
        // for each write, in order.
        for (const QJsonValue& write : candidate.value(u"w"_s).toArray())
            outcomes.written.append(apply(write.toObject()));
        break;
    }
    if (!outcomes.formFound)
        log.append(u"no form "_s + document.sessionId);
    // Finding no form is still a success as an answer; the caller has to look at formFound.
    answer(std::move(done), BrowserResult<WriteOutcomes>::success(outcomes));
}

void FakeBrowserDriver::giveFiles(const BrowserWindow&, const BrowserDocument&, const ElementLookup& input,
                                  const QStringList& files, BrowserCallback<Done> done) {
    log.append(u"files %1=%2"_s.arg(input.key, files.join(u'|')));
    answer(std::move(done), page.contains(input.key) ? BrowserStatus::success({})
                                                     : BrowserStatus::failure(u"no file input"_s));
}

// Changes one element of page and logs it only if that worked. A value "x" for position 1 of
// "Title" is logged as "value Title#1=x" and needs at least two elements under that name.
bool FakeBrowserDriver::apply(const QJsonObject& write) {
    const QJsonArray lookup = write.value(u"e"_s).toArray();
    const QString name = lookup.at(1).toString();
    const int position = lookup.at(2).toInt();
    if (failingLookups.contains(name))
        return false;
    auto found = page.find(name);
    if (found == page.end() || position < 0 || position >= found->size())
        return false;
    Element& element = (*found)[position];
    const QString where = u"%1#%2="_s.arg(name).arg(position);
    // Only the action "c" sets the checked state; anything else, a missing action included, is
    // taken as a value.
    if (write.value(u"a"_s).toString() != u"c"_s) {
        if (!element.hasValue)
            return false;
        element.value = write.value(u"v"_s).toString();
        log.append(u"value "_s + where + element.value);
    } else {
        if (!element.hasChecked)
            return false;
        element.checked = write.value(u"c"_s).toBool();
        log.append(u"checked "_s + where + (element.checked ? u"true"_s : u"false"_s));
    }
    return true;
}

void FakeBrowserDriver::release(const BrowserDocument& document) {
    log.append(u"release "_s + document.sessionId);
}

} // namespace lw::test
