#pragma once

#include <QString>

namespace lw {

// The part of `text` before its first NUL (U+0000); a text without NUL is returned whole. Pure.
QString TrimAtNul(const QString& text);

// Appends "/", not a backslash: the name is the one the program's documents give this helper, kept
// at its call sites; on this platform the folder separator is "/" and a backslash is an ordinary
// character of a file name. Returns `folder` unchanged when it already ends in "/", otherwise
// `folder` followed by "/". The empty text gives "/". Pure.
QString WithTrailingBackslash(const QString& folder);

} // namespace lw
