#pragma once

#include "storage/WriteResult.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

namespace lw {

// INI-style profile files in code page 932 with CR LF lines, read and written one key at a
// time as the program has always relied on: every call opens the file afresh; nothing is cached.
namespace ProfileFile {

// The value of `key` in `section` of the file at `path`; keys and sections match without regard to
// letter case. Blanks around the value and one pair of enclosing quotes (" or ') are dropped.
// Returns `defaultValue` when the file, the section or the key is missing (an empty value is not
// missing). The result, default included, is cut to `bufferSize` - 1 bytes of its code-page form
// and passed through TrimAtNul. Never fails.
QString read(const QString& path, QStringView section, QStringView key, const QString& defaultValue,
             int bufferSize);

// Sets `key` in `section` to `value` (written unchanged, blanks included): an existing line is
// replaced in place, a new one is added at the end of the section, a missing section is added at
// the end of the file, a missing file is created (its folder must exist). Lines the call does not
// touch keep their bytes. The file is replaced atomically: on failure nothing changes.
WriteResult write(const QString& path, QStringView section, QStringView key, QStringView value);

using Entry = std::pair<QString, QString>; // key, value

// Applies `entries` in order, each exactly as write() would, to one image of the file, and
// replaces the file once: the bytes are those of the single writes made one after another.
WriteResult writeAll(const QString& path, QStringView section, const QList<Entry>& entries);

} // namespace ProfileFile
} // namespace lw
