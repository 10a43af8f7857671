#include "storage/ProfileFile.h"

#include "storage/Cp932Codec.h"
#include "storage/ReadFile.h"
#include "storage/ReplaceFile.h"
#include "storage/TextHelpers.h"

#include <cstdint>
#include <cstring>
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

// A stretch of a byte buffer.
struct Span {
    qsizetype start;
    qsizetype size;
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

// A hash of `key` that keys equal without regard to ASCII letter case share (see equalsFolded):
// setting bit 5 of every byte lowers each ASCII letter and maps equal bytes to equal bytes. Eight
// bytes at a time; the length goes in first, so the zero padding of the last word is harmless.
std::uint64_t foldedHash(QByteArrayView key) {
    constexpr std::uint64_t Lower = 0x2020202020202020u;
    std::uint64_t h = std::uint64_t(key.size()) * 0x9E3779B97F4A7C15u;
    const char* p = key.data();
    qsizetype left = key.size();
    for (; left >= 8; left -= 8, p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ (word | Lower)) * 0xFF51AFD7ED558CCDu;
    }
    if (left > 0) {
        std::uint64_t word = 0;
        for (qsizetype i = 0; i < left; ++i)
            word |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
        h = (h ^ (word | Lower)) * 0xFF51AFD7ED558CCDu;
    }
    // The table takes the low bits: fold the high ones, where the last bytes of a key went, down.
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53u;
    h ^= h >> 33;
    return h;
}

// The line end that must precede a line added at `at`, so that the line before it stays whole.
QByteArrayView lineEndBefore(QByteArrayView image, qsizetype at) {
    if (at == 0 || image[at - 1] == '\n')
        return {};
    return image[at - 1] == '\r' ? QByteArrayView("\n") : QByteArrayView("\r\n");
}

// A sequence of writes to one section, applied to an image read once. One scan indexes the
// section's entries; each write then replaces a line or adds one to the block of new lines that
// goes after the section's last entry (or, with its header, at the end of the file); the new
// image is then built in one pass. The result is byte for byte that of applying the writes one
// after another to the file.
class SectionEditor {
public:
    SectionEditor(QByteArrayView image, QByteArrayView section, qsizetype writes)
        : m_image(image)
        , m_section(section) {
        m_slots.reserve(160 + writes);
        m_scan = scanSection(m_image, m_section, [this](const EntryLine& e) {
            m_slots.push_back(Slot{e.key, foldedHash(e.key), e.lineStart, e.lineEnd, Span{-1, 0}});
            return true;
        });
        m_existing = qsizetype(m_slots.size());
        std::size_t size = 16;
        while (size < 2 * (m_slots.size() + std::size_t(writes)))
            size *= 2;
        m_table.assign(size, -1);
        for (qsizetype i = 0; i < m_existing; ++i) {
            if (int* cell = find(m_slots[i].key, m_slots[i].hash); *cell < 0)
                *cell = int(i); // later lines of a key are never touched
        }
    }

    // The line `line` (without line end) of `lines` sets the key that is its first `keySize` bytes.
    void set(QByteArrayView lines, Span line, qsizetype keySize) {
        const QByteArrayView key = lines.sliced(line.start, keySize);
        const std::uint64_t hash = foldedHash(key);
        int* cell = find(key, hash);
        if (*cell < 0) {
            *cell = int(m_slots.size());
            m_slots.push_back(Slot{key, hash, 0, 0, Span{-1, 0}});
        }
        m_slots[*cell].line = line;
    }

    QByteArray result(QByteArrayView lines) const {
        const qsizetype insertAt = m_scan.found ? m_scan.insertAt : m_image.size();
        QByteArray out;
        out.reserve(m_image.size() + lines.size() + 2 * qsizetype(m_slots.size()) + m_section.size() + 8);
        // The replaced lines come in file order, all before the insertion point: they are entries
        // of the section, and new lines go after the last one.
        qsizetype copied = 0;
        for (qsizetype i = 0; i < m_existing; ++i) {
            const Slot& slot = m_slots[i];
            if (slot.line.start < 0)
                continue;
            out.append(m_image.sliced(copied, slot.start - copied));
            out.append(lines.sliced(slot.line.start, slot.line.size));
            copied = slot.end;
        }
        out.append(m_image.sliced(copied, insertAt - copied));
        if (qsizetype(m_slots.size()) > m_existing) {
            out.append(lineEndBefore(m_image, insertAt));
            if (!m_scan.found) {
                out.append('[');
                out.append(m_section);
                out.append("]\r\n");
            }
            for (std::size_t i = std::size_t(m_existing); i < m_slots.size(); ++i) {
                out.append(lines.sliced(m_slots[i].line.start, m_slots[i].line.size));
                out.append("\r\n");
            }
        }
        out.append(m_image.sliced(insertAt));
        return out;
    }

private:
    struct Slot {
        QByteArrayView key;
        std::uint64_t hash;
        qsizetype start; // the existing line without its line end; unused for a new key
        qsizetype end;
        Span line{-1, 0}; // the latest line written for the key, in the caller's buffer
    };

    // The table cell that holds the slot of `key`, or the empty cell where it belongs.
    int* find(QByteArrayView key, std::uint64_t hash) {
        const std::size_t mask = m_table.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            int& cell = m_table[i];
            if (cell < 0 || (m_slots[cell].hash == hash && equalsFolded(m_slots[cell].key, key)))
                return &cell;
        }
    }

    QByteArrayView m_image;
    QByteArrayView m_section;
    SectionScan m_scan;
    std::vector<Slot> m_slots; // the section's keys in file order, then the new keys in writing order
    qsizetype m_existing = 0;
    std::vector<int> m_table; // open addressing: index into m_slots, -1 when empty
};

bool hasLineBreak(QStringView s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

// Why `section` cannot be stored without breaking the file's lines, or empty.
QString invalidSection(QStringView section) {
    if (section.isEmpty() || hasLineBreak(section) || section.contains(u']'))
        return u"the section name is empty or holds \"]\" or a line break"_s;
    return {};
}

// Why the new line `line` (key "=" value, in the code page) would break the file's lines, or
// empty; `key` is its key as given, for the message. Every byte looked for is below 0x40, so it is
// never the second byte of a double-byte character, and only "\\" and "~" come from characters
// outside ASCII.
QString invalidEntry(QByteArrayView line, qsizetype keySize, QStringView key) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r';
    };
    bool bad = keySize == 0 || blank(line[0]) || blank(line[keySize - 1]) || line[0] == '[';
    for (qsizetype i = 0; !bad && i < keySize; ++i)
        bad = line[i] == '=' || line[i] == '\r' || line[i] == '\n';
    if (bad)
        return u"the key \"%1\" is empty, starts with \"[\", has blanks around it or holds \"=\" or a line break"_s
            .arg(key);
    for (qsizetype i = keySize + 1; i < line.size(); ++i) {
        if (line[i] == '\r' || line[i] == '\n')
            return u"the value of \"%1\" holds a line break"_s.arg(key);
    }
    return {};
}

// Reads the file at `path` whole: an absent file gives an empty image; a file that exists but
// cannot be read is an error, so that a write never replaces what it could not see.
std::optional<QByteArray> loadImage(const QString& path, QString& error) {
    FileContent content = ReadFile(path);
    if (content.status == FileContent::Failed) {
        error = content.error;
        return std::nullopt;
    }
    return std::move(content.bytes);
}

} // namespace

namespace {

// What read() gives for `key` when the file holds `data`.
QString valueOf(QByteArrayView data, QByteArrayView section, QStringView key, const QString& defaultValue,
                int bufferSize) {
    const qsizetype limit = bufferSize > 0 ? bufferSize - 1 : 0;
    const QByteArray keyBytes = Cp932Codec::encode(key);
    std::optional<QByteArrayView> raw;
    scanSection(data, section, [&](const EntryLine& e) {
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

} // namespace

QString read(const QString& path, QStringView section, QStringView key, const QString& defaultValue,
             int bufferSize) {
    return valueOf(ReadFile(path).bytes, Cp932Codec::encode(section), key, defaultValue, bufferSize);
}

QStringList readEach(const QString& path, QStringView section, const QList<Query>& queries) {
    const QByteArray data = ReadFile(path).bytes;
    const QByteArray sectionBytes = Cp932Codec::encode(section);
    QStringList values;
    values.reserve(queries.size());
    for (const Query& q : queries)
        values.append(valueOf(data, sectionBytes, q.key, q.defaultValue, q.bufferSize));
    return values;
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

    // Every new line in one buffer, each key followed by "=" and its value, checked before the
    // file is touched.
    qsizetype size = 0;
    for (const Entry& e : entries)
        size += 2 * (e.first.size() + e.second.size()) + 1;
    QByteArray lines;
    lines.reserve(size);
    std::vector<std::pair<Span, qsizetype>> written; // each line and the size of its key
    written.reserve(std::size_t(entries.size()));
    for (const Entry& e : entries) {
        const qsizetype start = lines.size();
        Cp932Codec::encodeAppend(e.first, lines);
        const qsizetype keySize = lines.size() - start;
        lines.append('=');
        Cp932Codec::encodeAppend(e.second, lines);
        const QByteArrayView line = QByteArrayView(lines).sliced(start);
        if (const QString reason = invalidEntry(line, keySize, e.first); !reason.isEmpty())
            return WriteResult::failure(reason);
        // Only NUL itself gives the byte 0: the value ends there.
        const qsizetype nul = line.sliced(keySize).indexOf('\0');
        written.push_back({Span{start, nul < 0 ? line.size() : keySize + nul}, keySize});
    }

    QString error;
    std::optional<QByteArray> image = loadImage(path, error);
    if (!image)
        return WriteResult::failure(error);
    const QByteArray sectionBytes = Cp932Codec::encode(section);
    SectionEditor editor(*image, sectionBytes, entries.size());
    for (const auto& [line, keySize] : written)
        editor.set(lines, line, keySize);
    return ReplaceFile(path, editor.result(lines), Durability::SyncedToDisk);
}

} // namespace lw::ProfileFile
