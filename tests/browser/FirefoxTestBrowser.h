#pragma once

#include "HeadlessFirefox.h"
#include "TestBrowser.h"

namespace lw::test {

// A HeadlessFirefox as a TestBrowser (it keeps its blank window itself).
class FirefoxTestBrowser : public TestBrowser {
public:
    // `firefox` must outlive this object.
    explicit FirefoxTestBrowser(HeadlessFirefox& firefox)
        : m_firefox(firefox) {}

    void closeAllPages() override { m_firefox.closeAllPages(); }
    QStringList urls() override;
    int open(const QString& url) override { return m_firefox.open(url); }
    QJsonValue evaluate(int window, const QString& expression) override;
    bool minimise(int window) override;
    QString windowState(int window) override { return m_firefox.windowState(window); }
    bool use(int window) override { return m_firefox.use(window); }
    QString error() const override { return m_firefox.error(); }

private:
    HeadlessFirefox& m_firefox;
};

} // namespace lw::test
