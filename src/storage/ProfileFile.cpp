#include "storage/ProfileFile.h"

#include "storage/Cp932Codec.h"
#include "storage/TextHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>
#include <vector>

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

// One entry line of the section being scanned.
struct EntryLine {
    QByteArrayView key;      // blanks around it dropped
    QByteArrayView value;    // the raw value after "=", blanks included
    qsizetype lineStart = 0; // the line without its line end
    qsizetype lineEnd = 0;
};

struct SectionScan {
    bool found = false;
    qsizetype insertAt = 0; // just after the section's last entry line (or its header)
};

// The one parser loop. Each line is a section header ("[" name "]", blanks allowed before "[" and
// around the name, anything after "]" ignored), an entry (key "=" value, blanks allowed around
// the key) or anything else. Lines end in LF, with or without CR before it. Only the first section
// of the name counts: `onEntry` sees each of its entry lines in order and returns false to stop.
template <typename OnEntry>
SectionScan scanSection(QByteArrayView data, QByteArrayView section, OnEntry&& onEntry) {
    SectionScan scan;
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
                return scan;
            if (equalsFolded(trimmed(rest.sliced(1, close)), section)) {
                inSection = true;
                scan.found = true;
                scan.insertAt = next;
            }
        } else if (inSection) {
            const qsizetype eq = rest.indexOf('='); // never the second byte of a character
            if (eq >= 0) {
                scan.insertAt = next;
                if (!onEntry(EntryLine{trimmed(rest.first(eq)), rest.sliced(eq + 1), pos, end}))
                    return scan;
            }
        }
        pos = next;
    }
    return scan;
}

// `text` with the ASCII letters of its single-byte characters lowered: equal keys without regard
// to case have equal folded forms, and a folded copy keeps every byte at its place.
QByteArray folded(QByteArrayView text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* o = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        o[i] = foldAscii(text[i]);
        if (isLeadByte(text[i]) && i + 1 < text.size()) {
            o[i + 1] = text[i + 1];
            ++i;
        }
    }
    return out;
}

// The line end that must precede a line added at `at`, so that the line before it stays whole.
QByteArray lineEndBefore(QByteArrayView image, qsizetype at) {
    if (at == 0 || image[at - 1] == '\n')
        return {};
    return image[at - 1] == '\r' ? "\n"_ba : "\r\n"_ba;
}

// A sequence of writes to one section, applied to an image read once. One scan indexes the
// section's entries; each write then replaces a line or adds one to the block of new lines that
// goes after the section's last entry (or, with its header, at the end of the file). The result is
// byte for byte that of applying the writes one after another to the file.
class SectionEditor {
public:
    SectionEditor(const QByteArray& image, const QByteArray& section)
        : m_image(image)
        , m_foldedImage(folded(image))
        , m_section(section) {
        m_scan = scanSection(m_image, m_section, [this](const EntryLine& e) {
            const QByteArrayView key(m_foldedImage.constData() + (e.key.data() - m_image.constData()),
                                     e.key.size());
            if (!m_lines.contains(key))
                m_lines.emplace(key, Line{e.lineStart, e.lineEnd, {}});
            return true;
        });
    }

    void reserve(qsizetype count) {
        m_added.reserve(count);
        m_addedKeys.reserve(count);
        m_addedLines.reserve(count);
    }

    // `entry` is the whole new line without its line end: key, "=", value; the key is its first
    // `keySize` bytes.
    void set(QByteArray entry, qsizetype keySize) {
        QVarLengthArray<char, 128> buffer(keySize);
        const QByteArrayView key(entry.constData(), keySize);
        for (qsizetype i = 0; i < keySize; ++i) {
            buffer[i] = foldAscii(key[i]);
            if (isLeadByte(key[i]) && i + 1 < keySize) {
                buffer[i + 1] = key[i + 1];
                ++i;
            }
        }
        const QByteArrayView foldedKey(buffer.constData(), keySize);
        if (auto it = m_lines.find(foldedKey); it != m_lines.end()) {
            it->replacement = std::move(entry);
            return;
        }
        if (auto it = m_added.find(foldedKey); it != m_added.end()) {
            m_addedLines[*it] = std::move(entry);
            return;
        }
        m_addedKeys.append(foldedKey.toByteArray()); // its bytes stay put while the list grows
        m_added.emplace(QByteArrayView(m_addedKeys.constLast()), m_addedLines.size());
        m_addedLines.append(std::move(entry));
    }

    QByteArray result() const {
        const qsizetype insertAt = m_scan.found ? m_scan.insertAt : m_image.size();
        QByteArray block;
        if (!m_addedLines.isEmpty()) {
            qsizetype size = m_section.size() + 8;
            for (const QByteArray& line : m_addedLines)
                size += line.size() + 2;
            block.reserve(size);
            block += lineEndBefore(m_image, insertAt);
            if (!m_scan.found)
                block += '[' + m_section + "]\r\n";
            for (const QByteArray& line : m_addedLines) {
                block += line;
                block += "\r\n";
            }
        }

        // The replaced lines in file order. Each lies before the insertion point: it is an entry
        // of the section, and new lines go after the last one.
        std::vector<const Line*> replaced;
        for (const Line& line : m_lines) {
            if (!line.replacement.isNull())
                replaced.push_back(&line);
        }
        std::sort(replaced.begin(), replaced.end(),
                  [](const Line* a, const Line* b) { return a->start < b->start; });

        const QByteArrayView image(m_image);
        QByteArray out;
        out.reserve(image.size() + block.size() + 32 * qsizetype(replaced.size()));
        qsizetype copied = 0;
        for (const Line* line : replaced) {
            out.append(image.sliced(copied, line->start - copied));
            out.append(line->replacement);
            copied = line->end;
        }
        out.append(image.sliced(copied, insertAt - copied));
        out.append(block);
        out.append(image.sliced(insertAt));
        return out;
    }

private:
    struct Line {
        qsizetype start;
        qsizetype end;
        QByteArray replacement; // null while unchanged
    };

    const QByteArray& m_image;
    const QByteArray m_foldedImage; // the keys of m_lines point into it
    QByteArray m_section;
    SectionScan m_scan;
    QHash<QByteArrayView, Line> m_lines;      // the first line of each key of the section
    QHash<QByteArrayView, qsizetype> m_added; // folded key (in m_addedKeys) -> index in m_addedLines
    QList<QByteArray> m_addedKeys;
    QList<QByteArray> m_addedLines;
};

bool hasLineBreak(QStringView s) {
    for (const QChar c : s) {
        if (c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

// Why `section` cannot be stored without breaking the file's lines, or empty.
QString invalidSection(QStringView section) {
    if (section.isEmpty() || hasLineBreak(section) || section.contains(u']'))
        return u"the section name is empty or holds \"]\" or a line break"_s;
    return {};
}

// Why `key` and `value` cannot be stored without breaking the file's lines, or empty.
QString invalidEntry(QStringView key, QStringView value) {
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\r';
    };
    bool bad = key.isEmpty() || blank(key.front()) || blank(key.back()) || key.front() == u'[';
    for (qsizetype i = 0; !bad && i < key.size(); ++i)
        bad = key[i] == u'=' || key[i] == u'\r' || key[i] == u'\n';
    if (bad)
        return u"the key \"%1\" is empty, starts with \"[\", has blanks around it or holds \"=\" or a line break"_s
            .arg(key);
    if (hasLineBreak(value))
        return u"the value of \"%1\" holds a line break"_s.arg(key);
    return {};
}

// Reads the file at `path` whole: an absent file gives an empty image; a file that exists but
// cannot be read is an error, so that a write never replaces what it could not see.
std::optional<QByteArray> loadImage(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return QByteArray();
        error = file.errorString();
        return std::nullopt;
    }
    if (QFileInfo(file).isDir()) {
        error = u"it is a folder"_s;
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
    std::optional<QByteArrayView> raw;
    scanSection(data, sectionBytes, [&](const EntryLine& e) {
        if (!equalsFolded(e.key, keyBytes))
            return true;
        raw = e.value;
        return false;
    });
    if (!raw)
        return cutToCodePageBytes(defaultValue, limit);

    QByteArrayView value = trimmed(*raw);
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
    if (const QString reason = invalidSection(section); !reason.isEmpty())
        return WriteResult::failure(reason);
    for (const Entry& e : entries) {
        if (const QString reason = invalidEntry(e.first, e.second); !reason.isEmpty())
            return WriteResult::failure(reason);
    }
    QString error;
    std::optional<QByteArray> image = loadImage(path, error);
    if (!image)
        return WriteResult::failure(error);
    SectionEditor editor(*image, Cp932Codec::encode(section));
    editor.reserve(entries.size());
    for (const Entry& e : entries) {
        QByteArray line;
        line.reserve(2 * (e.first.size() + e.second.size()) + 1);
        Cp932Codec::encodeAppend(e.first, line);
        const qsizetype keySize = line.size();
        line += '=';
        const qsizetype nul = e.second.indexOf(QChar(u'\0'));
        Cp932Codec::encodeAppend(nul < 0 ? QStringView(e.second) : QStringView(e.second).first(nul), line);
        editor.set(std::move(line), keySize);
    }
    return replaceFile(path, editor.result());
}

} // namespace lw::ProfileFile
