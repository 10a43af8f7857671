#pragma once

#include <QString>

namespace lw {

// The outcome of an operation that writes a file: ok, or the reason it failed (already in a form
// that can be shown to the user after the path).
struct WriteResult {
    bool ok = true;
    QString errorString;

    static WriteResult success() { return {}; }
    static WriteResult failure(QString reason) { return {false, std::move(reason)}; }
    explicit operator bool() const { return ok; }
};

} // namespace lw
