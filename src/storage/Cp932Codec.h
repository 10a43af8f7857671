#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace lw {

// Windows code page 932 (the Shift_JIS that every file of the program is written in), with its
// vendor extensions: NEC and IBM special characters (①, ㈱, 髙), the Microsoft mappings (～, ∥, －).
namespace Cp932Codec {

// Never fails: a character the code page cannot represent (𠮷, an emoji) becomes one "?".
QByteArray encode(QStringView text);
// The same, appended to `out` (for building a line without intermediate copies).
void encodeAppend(QStringView text, QByteArray& out);

// Never fails: a byte sequence that is not code page 932 becomes U+FFFD.
QString decode(QByteArrayView bytes);

} // namespace Cp932Codec
} // namespace lw
