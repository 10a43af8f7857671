#include "storage/ProfileFile.h"

#include "storage/Cp932Codec.h"
#include "storage/TextHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

using namespace Qt::StringLiterals;

namespace lw::ProfileFile {
namespace {

bool isLeadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Equal without regard to ASCII letter case. The second byte of a double-byte character is
// compared exactly: it may fall in the range of ASCII letters.
bool equalsFolded(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (isLeadByte(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

QByteArrayView trimmed(QByteArrayView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

// The position of `c` in `s`, stepping over double-byte characters (whose second byte may equal
// `c`), or -1.
qsizetype indexOfChar(QByteArrayView s, char c) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == c)
            return i;
        if (isLeadByte(s[i]))
            ++i;
    }
    return -1;
}

// The longest prefix of `s` of at most `limit` bytes that does not split a double-byte character.
QByteArrayView cutToBytes(QByteArrayView s, qsizetype limit) {
    if (s.size() <= limit)
        return s;
    qsizetype end = 0;
    while (end < limit) {
        const qsizetype step = (isLeadByte(s[end]) && end + 1 < s.size()) ? 2 : 1;
        if (end + step > limit)
            break;
        end += step;
    }
    return s.first(end);
}

const QByteArray Utf8Bom = "\xEF\xBB\xBF"_ba;

// What one pass over the file found for one section and key.
struct Location {
    bool sectionFound = false;
    bool keyFound = false;
    qsizetype insertAt = 0;  // sectionFound && !keyFound: just after the section's last entry line
    qsizetype lineStart = 0; // keyFound: the entry line, without its line end
    qsizetype lineEnd = 0;
    QByteArrayView value; // keyFound: the raw value after "=", blanks included
};

// The one parser loop. Each line is a section header ("[" name "]", blanks allowed before "[" and
// around the name, anything after "]" ignored), an entry (key "=" value, blanks allowed around
// the key) or anything else. Only the first section of the name counts; within it, the first
// entry of the key. Lines end in LF, with or without CR before it.
Location locate(QByteArrayView data, QByteArrayView section, QByteArrayView key) {
    Location loc;
    bool inSection = false;
    qsizetype pos = data.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    while (pos < data.size()) {
        const qsizetype lf = data.indexOf('\n', pos);
        const qsizetype next = lf < 0 ? data.size() : lf + 1;
        qsizetype end = lf < 0 ? data.size() : lf;
        if (end > pos && data[end - 1] == '\r')
            --end;
        const QByteArrayView line = data.sliced(pos, end - pos);

        qsizetype lead = 0;
        while (lead < line.size() && isBlank(line[lead]))
            ++lead;
        const QByteArrayView rest = line.sliced(lead);
        const qsizetype close = rest.startsWith('[') ? indexOfChar(rest.sliced(1), ']') : -1;
        if (close >= 0) {
            if (inSection)
                return loc; // the section ended without the key
            if (equalsFolded(trimmed(rest.sliced(1, close)), section)) {
                inSection = true;
                loc.sectionFound = true;
                loc.insertAt = next;
            }
        } else if (inSection) {
            const qsizetype eq = rest.indexOf('='); // never the second byte of a character
            if (eq >= 0) {
                if (equalsFolded(trimmed(rest.first(eq)), key)) {
                    loc.keyFound = true;
                    loc.lineStart = pos;
                    loc.lineEnd = end;
                    loc.value = rest.sliced(eq + 1);
                    return loc;
                }
                loc.insertAt = next;
            }
        }
        pos = next;
    }
    return loc;
}

// The line end that must precede a line added at `at`, so that the line before it stays whole.
QByteArray lineEndBefore(const QByteArray& image, qsizetype at) {
    if (at == 0 || image[at - 1] == '\n')
        return {};
    return image[at - 1] == '\r' ? "\n"_ba : "\r\n"_ba;
}

void applyWrite(QByteArray& image, const QByteArray& section, const QByteArray& key,
                const QByteArray& value) {
    const Location loc = locate(image, section, key);
    const QByteArray entry = key + '=' + value;
    if (loc.keyFound) {
        image.replace(loc.lineStart, loc.lineEnd - loc.lineStart, entry);
    } else if (loc.sectionFound) {
        image.insert(loc.insertAt, lineEndBefore(image, loc.insertAt) + entry + "\r\n");
    } else {
        image.append(lineEndBefore(image, image.size()) + '[' + section + "]\r\n" + entry + "\r\n");
    }
}

bool hasLineBreak(QStringView s) {
    return s.contains(u'\r') || s.contains(u'\n');
}

// Why `section`/`key`/`value` cannot be stored without breaking the file's lines, or empty.
QString invalidReason(QStringView section, QStringView key, QStringView value) {
    if (section.isEmpty() || hasLineBreak(section) || section.contains(u']'))
        return u"the section name is empty or holds \"]\" or a line break"_s;
    if (key.trimmed().isEmpty() || hasLineBreak(key) || key.contains(u'=') || key.trimmed().startsWith(u'['))
        return u"the key \"%1\" is empty, starts with \"[\" or holds \"=\" or a line break"_s.arg(key);
    if (hasLineBreak(value))
        return u"the value of \"%1\" holds a line break"_s.arg(key);
    return {};
}

QByteArray encodeValue(QStringView value) {
    const qsizetype nul = value.indexOf(QChar(u'\0'));
    return Cp932Codec::encode(nul < 0 ? value : value.first(nul));
}

// Reads the file at `path` whole: an absent file gives an empty image; a file that exists but
// cannot be read is an error, so that a write never replaces what it could not see.
std::optional<QByteArray> loadImage(const QString& path, QString& error) {
    const QFileInfo info(path);
    if (!info.exists())
        return QByteArray();
    if (info.isDir()) {
        error = u"it is a folder"_s;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

WriteResult replaceFile(const QString& path, const QByteArray& image) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return WriteResult::failure(out.errorString());
    if (out.write(image) != image.size()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        return WriteResult::failure(reason);
    }
    if (!out.commit())
        return WriteResult::failure(out.errorString());
    return WriteResult::success();
}

} // namespace

QString read(const QString& path, QStringView section, QStringView key, const QString& defaultValue,
             int bufferSize) {
    const qsizetype limit = bufferSize > 0 ? bufferSize - 1 : 0;
    QByteArray data;
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
    }
    const QByteArray sectionBytes = Cp932Codec::encode(section);
    const QByteArray keyBytes = Cp932Codec::encode(key);
    const Location loc = locate(data, sectionBytes, keyBytes);
    if (!loc.keyFound)
        return cutToCodePageBytes(defaultValue, limit);

    QByteArrayView value = trimmed(loc.value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return TrimAtNul(Cp932Codec::decode(cutToBytes(value, limit)));
}

QString cutToCodePageBytes(const QString& text, qsizetype limit) {
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar c = text[end];
        qsizetype units = 1;
        qsizetype size = 1;
        if (c.isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate())
            units = 2; // written as one "?"
        else if (c.unicode() >= 0x80)
            size = Cp932Codec::encode(QStringView(text).sliced(end, 1)).size();
        if (bytes + size > limit)
            break;
        bytes += size;
        end += units;
    }
    return TrimAtNul(text.left(end));
}

WriteResult write(const QString& path, QStringView section, QStringView key, QStringView value) {
    return writeAll(path, section, {Entry(key.toString(), value.toString())});
}

WriteResult writeAll(const QString& path, QStringView section, const QList<Entry>& entries) {
    if (path.isEmpty())
        return WriteResult::failure(u"no file name was given"_s);
    for (const Entry& e : entries) {
        const QString reason = invalidReason(section, e.first, e.second);
        if (!reason.isEmpty())
            return WriteResult::failure(reason);
    }
    QString error;
    std::optional<QByteArray> image = loadImage(path, error);
    if (!image)
        return WriteResult::failure(error);
    const QByteArray sectionBytes = Cp932Codec::encode(section);
    for (const Entry& e : entries)
        applyWrite(*image, sectionBytes, Cp932Codec::encode(e.first), encodeValue(e.second));
    return replaceFile(path, *image);
}

} // namespace lw::ProfileFile
