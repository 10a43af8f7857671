#pragma once

#include "storage/FormProfile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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
    PageDialog,     // the page's own dialog (alert(), confirm()) is open: it runs nothing of its own
                    // until the seller closes it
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
// A document named by nothing but its window (`objectId` empty) is the one the window shows when
// a call reaches it: a call that looks and writes in one step needs no handle taken before.
struct BrowserDocument {
    QString sessionId; // the page session (DevTools) or the realm (BiDi); empty for none yet
    QString objectId;  // the document's handle, or empty
    QString context;   // the window (BiDi: its browsing context), for a call without a handle
};

// What the fill call found and did in a document (BrowserDriver::applyWrites): which profile of the
// request the page matched (-1 for none: formFound false, nothing written), the page's title and
// address, for each row of that profile whether its element is on the page, for each write whether
// it took effect, and the names of the form's controls that no row of the profile covers.
struct WriteOutcomes {
    bool formFound = false;
    int profile = -1;
    QString title;
    QString url;
    QList<bool> rowsFound;
    QList<bool> written;
    QStringList uncovered;
    bool visible = false; // the page is shown (its document's visibilityState): not minimised
};

// One write of a fill: set `property` of `element` (looked up as the profile names it). A Value,
// Option, OptionText, RadioValue or Editor write carries `text`, a Checked write `checked` (for the
// element at the lookup's position: a button of a pair); an Editor write may carry the switch that
// shows its box. `row` is the place of the write's row among the rows sent for its profile.
struct ElementWrite {
    enum class Property { Value, Checked, Option, OptionText, RadioValue, Click, Editor };

    ElementLookup element;
    Property property = Property::Value;
    QString text;
    bool checked = false;
    int row = 0;
    std::optional<ElementLookup> switchElement;
};

// One fill call's argument: the profiles a page may match, in order, each with its signature, its
// rows' elements and its writes, as one compact JSON text; and the sizes the answer is checked
// against (rows and writes per profile). With `checkOnly` the page is looked at and nothing written.
struct FillRequest {
    QString json;
    QList<std::pair<qsizetype, qsizetype>> sizes;
};

} // namespace lw
