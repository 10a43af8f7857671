#pragma once

#include <QString>

namespace lw {

// The part of `text` before its first NUL (U+0000); a text without NUL is returned whole. Pure.
QString TrimAtNul(const QString& text);

// `folder` unchanged when it already ends in the folder separator, which is "/" on this platform
// (a backslash is an ordinary character here), otherwise `folder` followed by "/". The empty text gives
// "/". Pure.
QString WithTrailingBackslash(const QString& folder);

} // namespace lw
