/*
 * Reads a whole number typed in ASCII or full-width characters, with an optional sign and blanks
 * around it. The text is narrowed first, so the later steps deal only with ASCII digits and signs.
 */
#include "ui/TryParseWholeNumber.h"

#include "storage/TextHelpers.h"

#include <QString>

#include <cstdint>
#include <limits>

namespace lw {

namespace {

char16_t narrowed(char16_t c) {
    // "６" (0xFF16) becomes 0x36, "6".
    if (c >= 0xFF01 && c <= 0xFF5E)
        return static_cast<char16_t>(c - 0xFF01 + 0x21);
    if (c == 0x3000)
        return u' ';
    return c;
}

} // namespace

bool TryParseWholeNumber(QStringView text, int& value) {
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text)
        plain += QChar(narrowed(c.unicode()));
    if (plain.contains(u'.'))
        return false;

    qsizetype i = 0;
    const qsizetype end = plain.size();
    while (i < end && isBlank(plain[i].unicode()))
        ++i;
    bool negative = false;
    if (i < end && (plain[i] == u'+' || plain[i] == u'-')) {
        negative = plain[i] == u'-';
        ++i;
    }

    // Magnitudes up to 2^31 fit; anything larger is out of range whatever the sign.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + 1;
    // Checked after each digit, so the 64-bit value cannot overflow however long the input is.
    std::int64_t magnitude = 0;
    const qsizetype firstDigit = i;
    for (; i < end && plain[i] >= u'0' && plain[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (plain[i].unicode() - u'0');
        if (magnitude > limit)
            return false;
    }
    // Rejects an empty text, blanks alone or a bare sign.
    if (i == firstDigit)
        return false;
    while (i < end && isBlank(plain[i].unicode()))
        ++i;
    if (i != end)
        return false;

    // -2147483648 passes, but 2147483648 is one too large.
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max())
        return false;
    // Written only on success; after a failure the caller's value is unchanged.
    value = static_cast<int>(signedValue);
    return true;
}

} // namespace lw
