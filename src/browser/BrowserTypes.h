#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace lw {

// The value of a browser call that can fail: the value, or the reason it failed.
template <typename T> struct BrowserResult {
    T value{};
    QString error; // empty when the call succeeded

    bool ok() const { return error.isEmpty(); }
    static BrowserResult success(T v) { return {std::move(v), {}}; }
    static BrowserResult failure(QString reason) {
        return {T{}, reason.isEmpty() ? QStringLiteral("unknown failure") : std::move(reason)};
    }
};

struct Done {};
using BrowserStatus = BrowserResult<Done>;

template <typename T> using BrowserCallback = std::function<void(BrowserResult<T>)>;

// One browser window (a page the seller sees), as listed by the driver.
struct BrowserWindow {
    QString targetId;    // the page's identity inside the browser
    int windowId = 0;    // grows with the order in which windows were opened
    QString programPath; // the executable of the program that shows the window
    QString url;
};

// A window's current document. It stays valid until the page navigates.
struct BrowserDocument {
    QString sessionId;
    QString objectId;
};

// One element of a document.
struct BrowserElement {
    QString sessionId;
    QString objectId;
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

    bool operator==(const ElementWrite&) const = default;
};

} // namespace lw
