#pragma once

#include "browser/BrowserTypes.h"

#include <QList>
#include <QString>

namespace lw {

// Drives a web browser that runs as its own program. Every call is asynchronous: it returns at
// once and later invokes its callback exactly once, from the event loop, with the value or the
// reason of the failure. A call never blocks and never waits for a page to load.
class BrowserDriver {
public:
    virtual ~BrowserDriver() = default;

    // Opens a new browser window at `address` (a web address, or a plain file path, which is taken
    // as a file:// address) and shows it. Starts the browser when none answers.
    virtual void openWindow(const QString& address, BrowserCallback<Done> done) = 0;

    // The open windows the seller sees, in the order they were opened, each with the path of the
    // program that shows it. An empty list when no browser runs; never starts one.
    virtual void listWindows(BrowserCallback<QList<BrowserWindow>> done) = 0;

    // Shows `window`: a minimized window is restored. Does not move the focus to it.
    virtual void showWindow(const BrowserWindow& window, BrowserCallback<Done> done) = 0;

    // The window's current document, in whatever state of loading it is.
    virtual void document(const BrowserWindow& window, BrowserCallback<BrowserDocument> done) = 0;

    // The elements of `document` whose name is `name`, in document order.
    virtual void elementsByName(const BrowserDocument& document, const QString& name,
                                BrowserCallback<QList<BrowserElement>> done) = 0;

    // Sets the element's value (a select element then selects the option with that value), or its
    // checked state, the way typing or clicking would: the page's scripts see the change. Fails when
    // the element has no such property.
    virtual void setValue(const BrowserElement& element, const QString& text, BrowserCallback<Done> done) = 0;
    void setValue(const BrowserElement& element, int number, BrowserCallback<Done> done);
    virtual void setChecked(const BrowserElement& element, bool checked, BrowserCallback<Done> done) = 0;

    // Makes `writes` in order, each on its own: each looks its element up afresh, and a write that
    // fails is skipped. The result holds one outcome per write (true: made). The call itself fails
    // only when the document cannot be reached at all. The default makes one lookup and one set
    // per write; a driver may carry them all in one round trip.
    virtual void applyWrites(const BrowserDocument& document, const QList<ElementWrite>& writes,
                             BrowserCallback<QList<bool>> done);

    // Lets go of the document: the page and its window stay as they are.
    virtual void release(const BrowserDocument& document) = 0;
};

} // namespace lw
