#include "storage/Cp932Codec.h"

#include <iconv.h>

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

// Both directions of the code page, taken once from glibc's CP932 converter. Lookups afterwards are
// plain array reads: the listing loader decodes every value of 144 profile reads.
struct Tables {
    std::array<char16_t, 256> single{};         // Replacement for lead bytes and unused bytes
    std::array<char16_t, 65536> twin{};         // indexed by lead << 8 | trail
    std::array<std::uint16_t, 65536> encoded{}; // BMP unit -> byte (< 0x100) or lead << 8 | trail

    Tables() {
        single.fill(Replacement);
        twin.fill(Replacement);
        encoded.fill(Unmapped);

        iconv_t toUnicode = iconv_open("UTF-16LE", "CP932");
        iconv_t fromUnicode = iconv_open("CP932", "UTF-16LE");
        if (toUnicode == reinterpret_cast<iconv_t>(-1) || fromUnicode == reinterpret_cast<iconv_t>(-1))
            qFatal("glibc's CP932 converter is missing");

        auto decodeOne = [&](const char* bytes, size_t size) -> char16_t {
            char in[2] = {bytes[0], size > 1 ? bytes[1] : '\0'};
            char out[8];
            char* inPtr = in;
            char* outPtr = out;
            size_t inLeft = size;
            size_t outLeft = sizeof out;
            iconv(toUnicode, nullptr, nullptr, nullptr, nullptr);
            if (iconv(toUnicode, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
                inLeft != 0 || sizeof out - outLeft != 2)
                return Replacement;
            return static_cast<char16_t>(static_cast<std::uint8_t>(out[0]) | static_cast<std::uint8_t>(out[1])
                                                                                 << 8);
        };

        for (int b = 0; b < 256; ++b) {
            if (b < 0x80) {
                single[b] = static_cast<char16_t>(b);
                continue;
            }
            if (isLeadByte(static_cast<std::uint8_t>(b)))
                continue;
            const char byte = static_cast<char>(b);
            single[b] = decodeOne(&byte, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<std::uint8_t>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrailByte(static_cast<std::uint8_t>(trail)))
                    continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                twin[lead << 8 | trail] = decodeOne(pair, 2);
            }
        }

        for (int u = 0; u < 65536; ++u) {
            if (u < 0x80) {
                encoded[u] = static_cast<std::uint16_t>(u);
                continue;
            }
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
            char out[8];
            char* inPtr = in;
            char* outPtr = out;
            size_t inLeft = 2;
            size_t outLeft = sizeof out;
            iconv(fromUnicode, nullptr, nullptr, nullptr, nullptr);
            if (iconv(fromUnicode, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) ||
                inLeft != 0)
                continue;
            const size_t written = sizeof out - outLeft;
            const auto b0 = static_cast<std::uint8_t>(out[0]);
            if (written == 1 && !isLeadByte(b0))
                encoded[u] = b0;
            else if (written == 2 && isLeadByte(b0) && isTrailByte(static_cast<std::uint8_t>(out[1])))
                encoded[u] = static_cast<std::uint16_t>(b0 << 8 | static_cast<std::uint8_t>(out[1]));
        }

        // The single bytes the code page's table leaves out, mapped both ways as Windows maps them.
        constexpr std::pair<std::uint8_t, char16_t> WindowsSingles[] = {
            {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}};
        for (const auto& [byte, unit] : WindowsSingles) {
            single[byte] = unit;
            encoded[unit] = byte;
        }

        iconv_close(toUnicode);
        iconv_close(fromUnicode);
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
