#pragma once

#include "browser/BrowserTypes.h"

#include <QList>
#include <QString>

namespace lw {

// Drives a web browser that runs as its own program. Every call is asynchronous: it returns at
// once and later invokes its callback exactly once, from the event loop, with the value or the
// reason of the failure. A call never blocks, and none but openWindow() waits for a page to load.
class BrowserDriver {
public:
    virtual ~BrowserDriver() = default;

    // Opens a new browser window at `address` (a web address, or a plain file path, which is taken
    // as a file:// address) and shows it. Starts the browser when none answers. Answers once the
    // window has loaded its page (or a bound of time has passed), so that a file it shows may be
    // rewritten afterwards.
    virtual void openWindow(const QString& address, BrowserCallback<Done> done) = 0;

    // Shows `address` in the page `reuse` (a page this driver opened, as it answered) in place of
    // what it showed, loads it afresh even when the address is the same, and brings its window
    // up; when that page is no longer open (or `reuse` is empty), opens a new window as
    // openWindow() does. Answers, once the page has loaded (or a bound of time has passed), with
    // the page the address is shown in, for the next call; empty when the driver cannot tell.
    // This default opens a new window every time.
    virtual void openWindowReusing(const QString& address, const QString& reuse,
                                   BrowserCallback<QString> done) {
        Q_UNUSED(reuse);
        openWindow(address, [done](BrowserStatus opened) {
            done(opened.ok() ? BrowserResult<QString>::success(QString())
                             : BrowserResult<QString>::failureOf(opened));
        });
    }

    // The open windows the seller sees in the browser this driver is connected to, the one used
    // last first, as the browser orders them: the window the seller looked at last is the one
    // meant. An empty list when no browser runs; never starts one.
    virtual void listWindows(BrowserCallback<QList<BrowserWindow>> done) = 0;

    // Shows `window`: a minimized window is restored. Does not ask for the focus to move to it;
    // a window manager that gives a restored window the focus anyway (openbox) is the window
    // program's to answer, which takes the focus back (app/FocusKeeper).
    virtual void showWindow(const BrowserWindow& window, BrowserCallback<Done> done) = 0;

    // The window's current document, in whatever state of loading it is.
    virtual void document(const BrowserWindow& window, BrowserCallback<BrowserDocument> done) = 0;

    // The fill call (FillScript.h): looks for the first profile of `request` the document matches
    // and makes its writes, each on its own, in one step in the page, so that it cannot change in
    // between. A value goes in the way typing would put it (the page's scripts see it); a checked
    // state that must change is changed by one click on that element, as a person would, and left
    // alone when it is already right; a click names an element of the profile and never submits
    // or leaves the page. A document that matches no profile gets no write (formFound false). The
    // call itself fails only when the document cannot be reached at all or answers otherwise.
    virtual void applyWrites(const BrowserDocument& document, const FillRequest& request,
                             BrowserCallback<WriteOutcomes> done) = 0;

    // Gives `files` (absolute paths) to the file input `input` of the document of `window`, through
    // the protocol, as a person choosing them would: the page's change event fires and its own
    // uploader takes them. Fails when the element is not there or the browser refuses.
    virtual void giveFiles(const BrowserWindow& window, const BrowserDocument& document,
                           const ElementLookup& input, const QStringList& files,
                           BrowserCallback<Done> done) = 0;

    // Lets go of the document: the page and its window stay as they are.
    virtual void release(const BrowserDocument& document) = 0;
};

} // namespace lw
