#pragma once

// glibc's CP932 converter, for Cp932Codec.cpp alone: a Converter, open while the code page's tables are made,
// and decodeEach(converter, codes, width, store).

#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <cstddef>

#include <iconv.h>

namespace lw::Cp932Codec {
namespace {

// glibc's CP932 converter, open while the tables are made.
struct Converter {
    iconv_t toUnicode = iconv_open("UTF-16LE", "CP932");
    Converter() {
        if (toUnicode == reinterpret_cast<iconv_t>(-1))
            qFatal("glibc's CP932 converter is missing");
    }
    ~Converter() { iconv_close(toUnicode); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
};

// Decodes the codes of `width` bytes laid end to end in `codes`, calling store(index, unit) for
// each one the code page has and skipping the others. Each character of the code page is one
// UTF-16 unit, so the units of one converter call belong to its codes in order: one call converts
// a whole run of assigned codes.
template <typename Store>
void decodeEach(const Converter& converter, QByteArrayView codes, qsizetype width, Store store) {
    const iconv_t toUnicode = converter.toUnicode;
    std::array<char16_t, 256> units; // a run is at most one lead byte's 188 codes
    char* in = const_cast<char*>(codes.data());
    size_t inLeft = size_t(codes.size());
    qsizetype index = 0;
    while (inLeft > 0) {
        const char* const runStart = in;
        char* out = reinterpret_cast<char*>(units.data());
        size_t outLeft = sizeof units;
        const bool stopped = iconv(toUnicode, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1);
        const qsizetype converted = (in - runStart) / width;
        if ((in - runStart) % width != 0 || qsizetype(sizeof units - outLeft) != converted * 2)
            qFatal("glibc's CP932 converter did not read one character per code");
        for (qsizetype i = 0; i < converted; ++i)
            store(index + i, units[std::size_t(i)]);
        index += converted;
        if (stopped) { // the code at `in` is not in the code page
            in += width;
            inLeft -= size_t(width);
            ++index;
        }
    }
}

} // namespace
} // namespace lw::Cp932Codec
