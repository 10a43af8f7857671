#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace lw {

// A blank, as the settings and listing files allow around keys, values and section names (a line
// never holds CR or LF: both end it) and a typed number around its digits: a space or a tab. A
// byte of a file passed as `char` never counts when it is above 0x7F.
constexpr bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// The part of `text` before its first NUL (U+0000); a text without NUL is returned whole. Pure.
QString TrimAtNul(const QString& text);

// Appends "/", not a backslash: the name is the one the program's documents give this helper, kept
// at its call sites; on this platform the folder separator is "/" and a backslash is an ordinary
// character of a file name. Returns `folder` unchanged when it already ends in "/", otherwise
// `folder` followed by "/". The empty text gives "/". Pure.
QString WithTrailingBackslash(const QString& folder);

// A Boolean as the settings file and listing files store it: "True" or "False". Pure.
QString storedBoolean(bool value);

// A stored Boolean read back: "True" or "False" in any letter case; nothing for any other text
// ("1", " True"), which the program never writes. Pure.
std::optional<bool> parseStoredBoolean(QStringView text);

} // namespace lw
