#pragma once

#include "HeadlessChromium.h"
#include "TestBrowser.h"

namespace lw::test {

// A HeadlessChromium as a TestBrowser. Chromium keeps no window of its own, so this one keeps the
// blank window.
class ChromiumTestBrowser : public TestBrowser {
public:
    // `chromium` must outlive this object.
    explicit ChromiumTestBrowser(HeadlessChromium& chromium)
        : m_chromium(chromium) {}

    void closeAllPages() override;
    QStringList urls() override;
    int open(const QString& url) override;
    QJsonValue evaluate(int window, const QString& expression) override;
    bool minimise(int window) override;
    QString windowState(int window) override;
    bool use(int window) override;
    QString error() const override { return m_chromium.error(); }

private:
    QString targetAt(int window);

    HeadlessChromium& m_chromium;
};

} // namespace lw::test
