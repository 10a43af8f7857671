/*
 * Adapts a HeadlessFirefox to the window numbers of the tests, adding a wait for the page to load
 * before an expression is evaluated.
 */
#include "FirefoxTestBrowser.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace lw::test {

namespace {
constexpr int Patience = 30000;
}

QStringList FirefoxTestBrowser::urls() {
    QStringList all;
    for (const QJsonObject& context : m_firefox.contexts())
        all.append(context.value(u"url"_s).toString());
    return all;
}

QJsonValue FirefoxTestBrowser::evaluate(int window, const QString& expression) {
    if (!QTest::qWaitFor(
            [&] { return m_firefox.evaluate(window, u"document.readyState"_s).toString() == u"complete"_s; },
            Patience))
        return QJsonValue(QJsonValue::Undefined);
    return m_firefox.evaluate(window, expression);
}

bool FirefoxTestBrowser::minimise(int window) {
    // The state is read back, as an accepted command alone does not show that the window was
    // minimised.
    return m_firefox.setWindowState(window, u"minimized"_s) &&
           m_firefox.windowState(window) == u"minimized"_s;
}

} // namespace lw::test
