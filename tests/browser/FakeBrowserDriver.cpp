#include "FakeBrowserDriver.h"

#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace lw::test {

template <typename T> void FakeBrowserDriver::answer(BrowserCallback<T> done, BrowserResult<T> result) {
    QMetaObject::invokeMethod(
        this, [done = std::move(done), result = std::move(result)] { done(result); }, Qt::QueuedConnection);
}

void FakeBrowserDriver::openWindow(const QString& address, BrowserCallback<Done> done) {
    log.append(u"open "_s + address);
    opened.append(address);
    answer(std::move(done),
           openError.isEmpty() ? BrowserStatus::success({}) : BrowserStatus::failure(openError));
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

void FakeBrowserDriver::elementsByName(const BrowserDocument& document, const QString& name,
                                       BrowserCallback<QList<BrowserElement>> done) {
    if (failingLookups.contains(name)) {
        answer(std::move(done), BrowserResult<QList<BrowserElement>>::failure(u"lookup failed"_s));
        return;
    }
    QList<BrowserElement> elements;
    for (qsizetype i = 0; i < page.value(name).size(); ++i)
        elements.append({name, QString::number(i)});
    Q_UNUSED(document);
    answer(std::move(done), BrowserResult<QList<BrowserElement>>::success(elements));
}

FakeBrowserDriver::Element* FakeBrowserDriver::find(const BrowserElement& element) {
    auto found = page.find(element.sessionId);
    const int index = element.objectId.toInt();
    return found == page.end() || index >= found->size() ? nullptr : &(*found)[index];
}

void FakeBrowserDriver::setValue(const BrowserElement& element, const QString& text,
                                 BrowserCallback<Done> done) {
    Element* target = find(element);
    if (!target || !target->hasValue) {
        answer(std::move(done), BrowserStatus::failure(u"no value"_s));
        return;
    }
    target->value = text;
    log.append(u"value %1#%2=%3"_s.arg(element.sessionId, element.objectId, text));
    answer(std::move(done), BrowserStatus::success({}));
}

void FakeBrowserDriver::setChecked(const BrowserElement& element, bool checked, BrowserCallback<Done> done) {
    Element* target = find(element);
    if (!target || !target->hasChecked) {
        answer(std::move(done), BrowserStatus::failure(u"no checked state"_s));
        return;
    }
    target->checked = checked;
    log.append(
        u"checked %1#%2=%3"_s.arg(element.sessionId, element.objectId, checked ? u"true"_s : u"false"_s));
    answer(std::move(done), BrowserStatus::success({}));
}

void FakeBrowserDriver::release(const BrowserDocument& document) {
    log.append(u"release "_s + document.sessionId);
}

} // namespace lw::test
