#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace lw::test {

// A real browser of the tests, whichever it is, as the cases that hold for every browser look at
// it. Its windows are named by their place in the order they were opened; between cases the
// browser keeps one blank window, as a browser with windows does, and the first address opened
// takes that window. The calls wait (with a generous bound) for the browser's answer.
class TestBrowser {
public:
    virtual ~TestBrowser() = default;

    // Leaves one blank window.
    virtual void closeAllPages() = 0;
    // The addresses of the seller's windows, in the order they were opened.
    virtual QStringList urls() = 0;
    // Opens `url` and waits until it has loaded; its place, or -1.
    virtual int open(const QString& url) = 0;
    // The value of `expression` in the page of `window` once it has loaded (awaited when a
    // promise), or undefined on failure.
    virtual QJsonValue evaluate(int window, const QString& expression) = 0;
    // Minimises the window; false when the browser cannot (the window stays as it was).
    virtual bool minimise(int window) = 0;
    // "normal", "minimized", …; empty on failure.
    virtual QString windowState(int window) = 0;
    // Makes the window the one the browser counts as used last, as a seller coming back to it.
    virtual bool use(int window) = 0;
    virtual QString error() const = 0;
};

} // namespace lw::test
