/*
 * Plays a browser whose page is a map of element lists, which tests fill and inspect through the
 * public fields. Commands write their log line during the call, while callbacks run later from the
 * event loop, so a caller never sees its callback before the call returns. A document carries its
 * window's target id as session id, which is how applyWrites() finds out whether that window has a
 * form. Windows share the one page, so a write through one shows in the others.
 */
#include "FakeBrowserDriver.h"

#include <QFile>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace lw::test {

// The result is fixed when the command is called; a field the test changes before the event loop
// runs does not alter it. With the driver as context object, a queued answer is dropped if the
// driver is destroyed first.
template <typename T> void FakeBrowserDriver::answer(BrowserCallback<T> done, BrowserResult<T> result) {
    QMetaObject::invokeMethod(
        this, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
}

void FakeBrowserDriver::openWindow(const QString& address, BrowserCallback<Done> done) {
    log.append(u"open "_s + address);
    opened.append(address);
    // Not sent through answer(), because the file has to be read when the answer is given, not
    // when the command is called. openError is read at that moment too.
    QMetaObject::invokeMethod(
        this,
        [this, address, done = std::move(done)] {
            {
                // Closed before the answer, as a browser has read the file by then: the next
                // command may replace it at once (Windows refuses while it is open).
                QFile file(address);
                // An address that cannot be opened as a file adds no entry, so shownAtAnswer can
                // be shorter than opened.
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
    answer(std::move(done), documentFails
                                ? BrowserResult<BrowserDocument>::failure(u"no document"_s)
                                : BrowserResult<BrowserDocument>::success({window.targetId, u"doc"_s}));
}

void FakeBrowserDriver::applyWrites(const BrowserDocument& document, const QString& formName,
                                    const QList<ElementWrite>& writes, BrowserCallback<WriteOutcomes> done) {
    WriteOutcomes outcomes;
    // A name that is in the map with an empty list counts as no form, the same as a name that is
    // absent.
    outcomes.formFound = !formless.contains(document.sessionId) && !failingLookups.contains(formName) &&
                         !page.value(formName).isEmpty();
    if (!outcomes.formFound)
        log.append(u"no form "_s + document.sessionId);
    // Gives one result per write, in the order of the writes, and goes on after a refused one.
    // Without the form the list stays empty, yet the command itself still succeeds.
    for (qsizetype i = 0; outcomes.formFound && i < writes.size(); ++i)
        outcomes.written.append(apply(writes.at(i)));
    answer(std::move(done), BrowserResult<WriteOutcomes>::success(outcomes));
}

// A refused write changes neither the element nor the log, so the log holds just the writes that
// took effect.
bool FakeBrowserDriver::apply(const ElementWrite& write) {
    if (failingLookups.contains(write.name))
        return false;
    auto found = page.find(write.name);
    if (found == page.end() || write.position < 0 || write.position >= found->size())
        return false;
    Element& element = (*found)[write.position];
    // Text "abc" for the first element named Title is logged as "value Title#0=abc".
    const QString where = u"%1#%2="_s.arg(write.name).arg(write.position);
    if (write.property == ElementWrite::Property::Value) {
        if (!element.hasValue)
            return false;
        element.value = write.text;
        log.append(u"value "_s + where + write.text);
    } else {
        if (!element.hasChecked)
            return false;
        element.checked = write.checked;
        log.append(u"checked "_s + where + (write.checked ? u"true"_s : u"false"_s));
    }
    return true;
}

void FakeBrowserDriver::release(const BrowserDocument& document) {
    log.append(u"release "_s + document.sessionId);
}

} // namespace lw::test
