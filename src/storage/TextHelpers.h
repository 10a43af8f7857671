#pragma once

#include <QString>

namespace lw {

// The part of `text` before its first NUL (U+0000); a text without NUL is returned whole.
QString TrimAtNul(const QString& text);

// `folder` ending in exactly the separator it already has, else followed by the platform's
// folder separator ("/" here). The empty text gives the separator alone.
QString WithTrailingBackslash(const QString& folder);

} // namespace lw
