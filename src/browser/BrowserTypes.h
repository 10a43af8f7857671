#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace lw {

// What kind of failure a browser call met, set where the answer is read; code that decides on a
// failure looks at this, never at the words of the reason.
enum class BrowserError {
    None,
    Failed,         // anything not told apart below
    SessionGone,    // the browser no longer knows the page session the command was sent to
    NothingListens, // no program accepts connections on the port
    OtherProgram,   // a program answers on the port, but not as the browser expected
    SessionTaken,   // the browser (Firefox) serves one session, and another client holds it
};

// The value of a browser call that can fail: the value, or the reason it failed and its kind.
template <typename T> struct BrowserResult {
    T value{};
    QString error; // empty when the call succeeded
    BrowserError kind = BrowserError::None;

    bool ok() const { return kind == BrowserError::None; }
    static BrowserResult success(T v) { return {std::move(v), {}, BrowserError::None}; }
    static BrowserResult failure(QString reason, BrowserError kind = BrowserError::Failed) {
        return {T{}, reason.isEmpty() ? QStringLiteral("unknown failure") : std::move(reason),
                kind == BrowserError::None ? BrowserError::Failed : kind};
    }
    // The same failure, for a call of another value type.
    template <typename U> static BrowserResult failureOf(const BrowserResult<U>& other) {
        return failure(other.error, other.kind);
    }
};

struct Done {};
using BrowserStatus = BrowserResult<Done>;

template <typename T> using BrowserCallback = std::function<void(BrowserResult<T>)>;

// One browser window (a page the seller sees), as listed by the driver.
struct BrowserWindow {
    QString targetId; // the page's identity inside the browser
    int windowId = 0; // the browser's number of the window that shows the page
    QString url;
    QString title; // the page's title as the browser shows it (may be empty)
    // True when the driver saw the window shown (not minimized) as it listed it, so that
    // showWindow() has nothing to do; false when minimized or not known.
    bool shownWhenListed = false;
};

// A window's current document. It stays valid until the page navigates.
struct BrowserDocument {
    QString sessionId;
    QString objectId;
};

// What applyWrites() did: whether the document holds the form, and when it does one outcome per
// write, true when that write took effect.
struct WriteOutcomes {
    bool formFound = false;
    QList<bool> written;
};

// One write of the auction form: set `property` of the element at `position` among those named
// `name`. A Value write carries `text`; a Checked write carries `checked`.
struct ElementWrite {
    enum class Property { Value, Checked };

    QString name;
    int position = 0;
    Property property = Property::Value;
    QString text;
    bool checked = false;
};

} // namespace lw
