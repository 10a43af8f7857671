#include "storage/Cp932Codec.h"

// The platform's converter behind Converter and decodeEach.
#ifdef Q_OS_WIN
#include "storage/Cp932ConverterWindows.h"
#else
#include "storage/Cp932ConverterUnix.h"
#endif

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lw::Cp932Codec {
namespace {

constexpr char16_t Replacement = 0xFFFD;
constexpr std::uint16_t Unmapped =
    0xFFFF; // never an entry: single bytes are below 0x100, pairs lead with 0x81-0xFC

bool isTrailByte(std::uint8_t b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Both directions of the code page, made once. Reading comes from glibc's CP932 converter, a run of
// codes per call; writing inverts that table and picks among duplicates as the converter does
// (the tests hold both against the converter asked code by code). Made this way they take under a
// millisecond, where asking one code or unit at a time took over four. Lookups afterwards are
// plain array reads: the listing loader decodes every value of its profile reads.
struct Tables {
    std::array<char16_t, 256> single{};         // Replacement for lead bytes and unused bytes
    std::array<char16_t, 65536> twin{};         // indexed by lead << 8 | trail
    std::array<std::uint16_t, 65536> encoded{}; // BMP unit -> byte (< 0x100) or lead << 8 | trail

    Tables() {
        single.fill(Replacement);
        twin.fill(Replacement);
        encoded.fill(Unmapped);

        const Converter converter;
        for (int b = 0; b < 0x80; ++b)
            single[std::size_t(b)] = static_cast<char16_t>(b);
        std::array<char, 2 * 188> codes; // one lead byte's pairs, or the single bytes
        qsizetype size = 0;
        for (int b = 0x80; b < 0x100; ++b) {
            if (!isLeadByte(static_cast<std::uint8_t>(b)))
                codes[std::size_t(size++)] = static_cast<char>(b);
        }
        decodeEach(converter, QByteArrayView(codes.data(), size), 1, [&](qsizetype i, char16_t unit) {
            single[static_cast<std::uint8_t>(codes[std::size_t(i)])] = unit;
        });
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<std::uint8_t>(lead)))
                continue;
            size = 0;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (isTrailByte(static_cast<std::uint8_t>(trail))) {
                    codes[std::size_t(size++)] = static_cast<char>(lead);
                    codes[std::size_t(size++)] = static_cast<char>(trail);
                }
            }
            decodeEach(converter, QByteArrayView(codes.data(), size), 2, [&](qsizetype i, char16_t unit) {
                const auto trail = static_cast<std::uint8_t>(codes[std::size_t(2 * i + 1)]);
                twin[std::size_t(lead << 8 | trail)] = unit;
            });
        }

        // A character the code page holds more than once is written with its first code, single
        // bytes before pairs, except that rows 0xED-0xEE (NEC's copies of IBM's characters) come
        // last: their characters are written with the IBM codes.
        for (int u = 0; u < 0x100; ++u) {
            if (single[std::size_t(u)] != Replacement && encoded[single[std::size_t(u)]] == Unmapped)
                encoded[single[std::size_t(u)]] = static_cast<std::uint16_t>(u);
        }
        auto writeRow = [&](int lead) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const int code = lead << 8 | trail;
                const char16_t unit = twin[std::size_t(code)];
                if (unit != Replacement && encoded[unit] == Unmapped)
                    encoded[unit] = static_cast<std::uint16_t>(code);
            }
        };
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (isLeadByte(static_cast<std::uint8_t>(lead)) && lead != 0xED && lead != 0xEE)
                writeRow(lead);
        }
        writeRow(0xED);
        writeRow(0xEE);
        // Characters the converter also writes though no code reads as them: the JIS forms of
        // characters the code page reads as their Windows forms (WAVE DASH as FULLWIDTH TILDE, and
        // so on).
        constexpr std::pair<char16_t, std::uint16_t> WrittenOnly[] = {
            {0x00A2, 0x8191}, {0x00A3, 0x8192}, {0x00A5, 0x005C}, {0x00AC, 0x81CA}, {0x2014, 0x815C},
            {0x2016, 0x8161}, {0x203E, 0x007E}, {0x2212, 0x817C}, {0x301C, 0x8160}};
        for (const auto& [unit, code] : WrittenOnly)
            encoded[unit] = code;

        // The single bytes the code page's table leaves out, mapped both ways as Windows maps them.
        constexpr std::pair<std::uint8_t, char16_t> WindowsSingles[] = {
            {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};
        for (const auto& [byte, unit] : WindowsSingles) {
            single[byte] = unit;
            encoded[unit] = byte;
        }
    }
};

const Tables& tables() {
    static const std::unique_ptr<const Tables> instance = std::make_unique<const Tables>();
    return *instance;
}

} // namespace

QByteArray encode(QStringView text) {
    QByteArray out;
    encodeAppend(text, out);
    return out;
}

// Both loops write into a buffer sized for the worst case (two bytes per unit, one unit per byte)
// and copy runs of ASCII, the bulk of every file and description, 8 or 16 at a time.
void encodeAppend(QStringView text, QByteArray& out) {
    const qsizetype start = out.size();
    out.resize(start + text.size() * 2);
    char* o = out.data() + start;
    const Tables* t = nullptr;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p != end) {
        if (*p < 0x80) {
#if defined(__SSE2__)
            // At least 8 units left means at least 16 bytes of room: storing 8 is always safe.
            const __m128i notAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
            const __m128i zero = _mm_setzero_si128();
            while (end - p >= 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(units, units));
                // Two mask bits per unit, set for the units below 0x80.
                const unsigned ascii =
                    unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, notAscii), zero)));
                if (ascii != 0xFFFFu) {
                    const int run = __builtin_ctz(~ascii) / 2;
                    p += run;
                    o += run;
                    break;
                }
                p += 8;
                o += 8;
            }
#endif
            while (p != end && *p < 0x80)
                *o++ = static_cast<char>(*p++);
            continue;
        }
        const char16_t u = *p++;
        if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            ++p; // one character outside the BMP: never in the code page
            *o++ = '?';
            continue;
        }
        if (!t)
            t = &tables();
        const std::uint16_t e = t->encoded[u];
        if (e == Unmapped) {
            *o++ = '?';
        } else if (e < 0x100) {
            *o++ = static_cast<char>(e);
        } else {
            o[0] = static_cast<char>(e >> 8);
            o[1] = static_cast<char>(e & 0xFF);
            o += 2;
        }
    }
    out.truncate(o - out.constData());
}

QString decode(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* const first = reinterpret_cast<char16_t*>(out.data());
    char16_t* o = first;
    const Tables* t = nullptr;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p != end) {
        if (*p < 0x80) {
#if defined(__SSE2__)
            // Never more units than bytes read so far: 16 bytes left leave room for 16 units.
            const __m128i zero = _mm_setzero_si128();
            while (end - p >= 16) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(chunk, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(chunk, zero));
                const unsigned high = unsigned(_mm_movemask_epi8(chunk));
                if (high) {
                    const int run = __builtin_ctz(high);
                    p += run;
                    o += run;
                    break;
                }
                p += 16;
                o += 16;
            }
#endif
            while (p != end && *p < 0x80)
                *o++ = *p++;
            continue;
        }
        const std::uint8_t b = *p++;
        if (!t)
            t = &tables();
        if (isLeadByte(b)) {
            if (p != end && isTrailByte(*p))
                *o++ = t->twin[b << 8 | *p++];
            else
                *o++ = Replacement; // the next byte starts afresh
            continue;
        }
        *o++ = t->single[b];
    }
    out.truncate(o - first);
    return out;
}

} // namespace lw::Cp932Codec
