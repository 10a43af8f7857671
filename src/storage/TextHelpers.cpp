/*
 * Small text rules for stored values: cutting at NUL, closing a folder with "/", and writing and
 * reading Booleans.
 */
#include "storage/TextHelpers.h"

using namespace Qt::StringLiterals;

namespace lw {

QString TrimAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString WithTrailingBackslash(const QString& folder) {
    if (folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

QString storedBoolean(bool value) {
    return value ? u"True"_s : u"False"_s;
}

std::optional<bool> parseStoredBoolean(QStringView text) {
    if (text.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

bool parseSettingsBoolean(QStringView text) {
    if (text.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    // Only the number is trimmed: " -1 " is true, but " True" is false. The conversion ignores the
    // user's locale, so "1,5" is no number and gives false.
    const double number = text.trimmed().toDouble(&isNumber);
    return isNumber && number != 0;
}

} // namespace lw
