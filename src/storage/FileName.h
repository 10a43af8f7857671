#pragma once

#include <QString>

namespace lw {

// Why the file name `path` cannot be used to read or write its file, or the empty text. The one
// reason: a name whose bytes are not UTF-8 (a Shift_JIS name from a Windows zip) reaches the
// program with U+FFFD in place of each byte that does not decode, so the name in hand names another
// file than the one meant; opening or saving under it would load nothing or create that other file.
// A name with U+FFFD is accepted only when a file of exactly its bytes is there and no other entry
// of a folder on its way reads the same once decoded. The reason is in Japanese. Never fails.
QString fileNameProblem(const QString& path);

} // namespace lw
