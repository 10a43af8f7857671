#pragma once

// Windows' own code page 932, for Cp932Codec.cpp alone: a Converter, open while the code page's tables are
// made, and decodeEach(converter, codes, width, store).

#include <QByteArrayView>
#include <QtGlobal>

#include <windows.h>

namespace lw::Cp932Codec {
namespace {

// Windows' own code page 932 needs nothing opened.
struct Converter {};

// Decodes the codes of `width` bytes laid end to end in `codes` with Windows' own code page 932,
// calling store(index, unit) for each one the code page has and skipping the others. One code per
// call: a call with a code the code page lacks fails whole.
template <typename Store>
void decodeEach(const Converter&, QByteArrayView codes, qsizetype width, Store store) {
    for (qsizetype index = 0; (index + 1) * width <= codes.size(); ++index) {
        wchar_t units[2];
        const int n = ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, codes.data() + index * width,
                                            int(width), units, 2);
        if (n == 1)
            store(index, static_cast<char16_t>(units[0]));
    }
}

} // namespace
} // namespace lw::Cp932Codec
