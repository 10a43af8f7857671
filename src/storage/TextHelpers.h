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

// A Boolean of a listing file read back (the option entries): "True" or "False" in any letter
// case; nothing for any other text ("1", " True"), which the program never writes, so that the
// entry keeps its default. Not the settings file's rule: see parseSettingsBoolean(). Pure.
std::optional<bool> parseStoredBoolean(QStringView text);

// A Boolean of the settings file read back ("TopMost", the tab entries "Option1_n"): "True" in any
// letter case is true, and so is a number other than 0 ("-1", "1", "2.5"), as other tools and hand
// edits write them; "False", a number that is 0, and any other text are false. Pure.
bool parseSettingsBoolean(QStringView text);

} // namespace lw
