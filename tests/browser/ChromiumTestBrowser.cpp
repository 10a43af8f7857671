/*
 * Translates the window numbers the tests use into Chromium target ids and passes the work on to a
 * HeadlessChromium. A number is a position in pages(), looked up afresh in each call, so it can
 * shift when a window before it closes. closeAllPages() leaves one blank window, which the next
 * open() replaces, so the first page opened gets number 0.
 */
#include "ChromiumTestBrowser.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace lw::test {

namespace {
constexpr int Patience = 30000;
}

void ChromiumTestBrowser::closeAllPages() {
    m_chromium.closeAllPages();
    m_chromium.open(u"about:blank"_s);
}

QStringList ChromiumTestBrowser::urls() {
    QStringList all;
    for (const QJsonObject& page : m_chromium.pages())
        all.append(page.value(u"url"_s).toString());
    return all;
}

int ChromiumTestBrowser::open(const QString& url) {
    const QList<QJsonObject> before = m_chromium.pages();
    const bool blankOnly = before.size() == 1 && before.at(0).value(u"url"_s).toString() == u"about:blank"_s;
    if (m_chromium.open(url).isEmpty())
        return -1;
    // pages() is sorted by window id and a new window is expected to get the highest, so its
    // number is the count before it: 2 with two pages open.
    if (!blankOnly)
        return int(before.size());
    // The address takes the place of the blank window.
    const QString blank = before.at(0).value(u"targetId"_s).toString();
    // Without the wait, number 0 could still mean the blank window when the caller uses it.
    if (!m_chromium.call(u"Target.closeTarget"_s, {{u"targetId"_s, blank}}) ||
        !QTest::qWaitFor([&] { return m_chromium.pages().size() == 1; }, Patience))
        return -1;
    return 0;
}

QString ChromiumTestBrowser::targetAt(int window) {
    // A number out of range gives an empty id, as value() falls back to an empty object.
    return m_chromium.pages().value(window).value(u"targetId"_s).toString();
}

QJsonValue ChromiumTestBrowser::evaluate(int window, const QString& expression) {
    const QString target = targetAt(window);
    // The empty id is ruled out first, or waitLoaded() would keep polling for a page that is not
    // there.
    if (target.isEmpty() || !m_chromium.waitLoaded(target))
        return QJsonValue(QJsonValue::Undefined);
    return m_chromium.evaluate(target, expression);
}

bool ChromiumTestBrowser::minimise(int window) {
    const QString target = targetAt(window);
    return m_chromium.setWindowState(target, u"minimized"_s) &&
           m_chromium.windowState(target) == u"minimized"_s;
}

QString ChromiumTestBrowser::windowState(int window) {
    return m_chromium.windowState(targetAt(window));
}

bool ChromiumTestBrowser::use(int window) {
    // A headless browser's windows are all in front; showing one after hiding it is what it counts.
    const QString target = targetAt(window);
    return m_chromium.setWindowState(target, u"minimized"_s) &&
           m_chromium.setWindowState(target, u"normal"_s);
}

} // namespace lw::test
