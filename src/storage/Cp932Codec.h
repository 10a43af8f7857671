#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace lw {

// Windows code page 932 (the Shift_JIS that every file of the program is written in), with its
// vendor extensions: NEC and IBM special characters (①, ㈱, 髙), the Microsoft mappings (～, ∥, －).
namespace Cp932Codec {

// Whether `byte` starts a double-byte character (0x81-0x9F, 0xE0-0xFC); its second byte may then
// be any of 0x40-0xFC but 0x7F, ASCII letters, "[", "]" and "\\" included.
constexpr bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Never fails: a character the code page cannot represent (𠮷, an emoji) becomes one "?".
QByteArray encode(QStringView text);
// The same, appended to `out` (for building a line without intermediate copies).
void encodeAppend(QStringView text, QByteArray& out);

// Never fails: a byte sequence that is not code page 932 becomes U+FFFD.
QString decode(QByteArrayView bytes);

} // namespace Cp932Codec
} // namespace lw
