#include "storage/ProfileFile.h"

#include "storage/Cp932Codec.h"
#include "storage/ReadFile.h"
#include "storage/ReplaceFile.h"
#include "storage/TextHelpers.h"

#include <QHash>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace lw::ProfileFile {
namespace {

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// `s` with its ASCII letters in lower case, into `out`: two keys are equal without regard to ASCII
// letter case when their folded forms are equal. The second byte of a double-byte character is
// kept exactly: it may fall in the range of ASCII letters.
void foldInto(QByteArrayView s, QByteArray& out) {
    out.resize(s.size());
    char* o = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (Cp932Codec::isLeadByte(s[i]) && i + 1 < s.size()) {
            o[i] = s[i];
            o[i + 1] = s[i + 1];
            ++i;
            continue;
        }
        o[i] = foldAscii(s[i]);
    }
}

QByteArray folded(QByteArrayView s) {
    QByteArray out;
    foldInto(s, out);
    return out;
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
        if (Cp932Codec::isLeadByte(s[i]))
            ++i;
    }
    return -1;
}

// The position of the first CR or LF in `data` from `from` on, or the size of `data`. CR and LF are
// below 0x40, so they are never the second byte of a double-byte character. Sixteen bytes at a
// time where SSE2 is there: the lines of a large file are long.
qsizetype lineBreakFrom(QByteArrayView data, qsizetype from) {
    const char* const begin = data.data();
    const char* const end = begin + data.size();
    const char* p = begin + from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (found)
            return p - begin + __builtin_ctz(unsigned(found));
    }
#endif
    for (; p != end; ++p) {
        if (*p == '\n' || *p == '\r')
            return p - begin;
    }
    return data.size();
}

// The longest prefix of `s` of at most `limit` bytes that does not split a double-byte character.
QByteArrayView cutToBytes(QByteArrayView s, qsizetype limit) {
    if (s.size() <= limit)
        return s;
    qsizetype end = 0;
    while (end < limit) {
        const qsizetype step = (Cp932Codec::isLeadByte(s[end]) && end + 1 < s.size()) ? 2 : 1;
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
// the key) or anything else. A line ends at CR LF, at a lone CR and at a lone LF, as the Windows
// profile functions read them. Only the first section of the name counts: `onEntry` sees each of
// its entry lines in order and returns false to stop.
template <typename OnEntry>
SectionScan scanSection(QByteArrayView data, QByteArrayView section, OnEntry&& onEntry) {
    SectionScan scan;
    bool inSection = false;
    qsizetype pos = data.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    while (pos < data.size()) {
        const qsizetype end = lineBreakFrom(data, pos);
        qsizetype next = end;
        if (next < data.size())
            next += (data[next] == '\r' && next + 1 < data.size() && data[next + 1] == '\n') ? 2 : 1;
        const QByteArrayView line = data.sliced(pos, end - pos);

        qsizetype lead = 0;
        while (lead < line.size() && isBlank(line[lead]))
            ++lead;
        const QByteArrayView rest = line.sliced(lead);
        const qsizetype close = rest.startsWith('[') ? indexOfChar(rest.sliced(1), ']') : -1;
        if (close >= 0) {
            if (inSection)
                return scan;
            QByteArray name;
            foldInto(trimmed(rest.sliced(1, close)), name);
            if (name == section) {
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

// The line end that must precede a line added at `at`, so that the line before it stays whole.
QByteArrayView lineEndBefore(QByteArrayView image, qsizetype at) {
    if (at == 0 || image[at - 1] == '\n')
        return {};
    return image[at - 1] == '\r' ? QByteArrayView("\n") : QByteArrayView("\r\n");
}

// A sequence of writes to one section, applied to an image read once. Each write replaces the
// first line of its key in the section or adds one to the block of new lines that goes after the
// section's last entry (or, with its header, at the end of the file); one scan finds the lines of
// the written keys, and the new image is then built in one pass. The result is byte for byte that
// of applying the writes one after another to the file.
class SectionEditor {
public:
    // `lines` holds the new lines; each write is a line of it and the size of the key it starts with.
    SectionEditor(QByteArrayView image, QByteArrayView foldedSection, QByteArrayView lines,
                  const std::vector<std::pair<Span, qsizetype>>& writes)
        : m_image(image)
        , m_lines(lines) {
        m_slots.reserve(writes.size());
        m_index.reserve(qsizetype(writes.size()));
        for (const auto& [line, keySize] : writes) {
            const QByteArray key = folded(lines.sliced(line.start, keySize));
            auto it = m_index.constFind(key);
            if (it == m_index.cend()) {
                it = m_index.insert(key, int(m_slots.size()));
                m_slots.push_back(Slot{});
            }
            m_slots[std::size_t(*it)].line = line; // the latest write of a key wins
        }
        QByteArray key;
        m_scan = scanSection(m_image, foldedSection, [&](const EntryLine& e) {
            foldInto(e.key, key);
            const auto it = m_index.constFind(key);
            if (it != m_index.cend() && m_slots[std::size_t(*it)].start < 0) {
                m_slots[std::size_t(*it)].start = e.lineStart; // later lines of a key are never touched
                m_slots[std::size_t(*it)].end = e.lineEnd;
            }
            return true; // on to the section's end: new lines go after its last entry
        });
    }

    // The new image; `section` is the section's name as given, for a header that must be added.
    QByteArray result(QByteArrayView section) const {
        const qsizetype insertAt = m_scan.found ? m_scan.insertAt : m_image.size();
        std::vector<const Slot*> replaced;
        std::vector<const Slot*> added;
        for (const Slot& slot : m_slots)
            (slot.start >= 0 ? replaced : added).push_back(&slot);
        // The replaced lines in file order, all before the insertion point: they are entries of
        // the section, and new lines go after the last one.
        std::sort(replaced.begin(), replaced.end(),
                  [](const Slot* a, const Slot* b) { return a->start < b->start; });

        QByteArray out;
        out.reserve(m_image.size() + m_lines.size() + 2 * qsizetype(m_slots.size()) + section.size() + 8);
        qsizetype copied = 0;
        for (const Slot* slot : replaced) {
            out.append(m_image.sliced(copied, slot->start - copied));
            out.append(m_lines.sliced(slot->line.start, slot->line.size));
            copied = slot->end;
        }
        out.append(m_image.sliced(copied, insertAt - copied));
        if (!added.empty()) {
            out.append(lineEndBefore(m_image, insertAt));
            if (!m_scan.found) {
                out.append('[');
                out.append(section);
                out.append("]\r\n");
            }
            for (const Slot* slot : added) { // in the order of their first writes
                out.append(m_lines.sliced(slot->line.start, slot->line.size));
                out.append("\r\n");
            }
        }
        out.append(m_image.sliced(insertAt));
        return out;
    }

private:
    struct Slot {
        Span line{-1, 0};     // the latest line written for the key, in m_lines
        qsizetype start = -1; // the key's existing line without its line end, or -1 for a new key
        qsizetype end = -1;
    };

    QByteArrayView m_image;
    QByteArrayView m_lines;
    SectionScan m_scan;
    std::vector<Slot> m_slots;      // one per written key, in the order of first writes
    QHash<QByteArray, int> m_index; // folded key -> index into m_slots
};

bool hasLineBreak(QStringView s) {
    return s.contains(u'\n') || s.contains(u'\r');
}

// Why `section` cannot be stored without breaking the file's lines, or empty.
QString invalidSection(QStringView section) {
    if (section.isEmpty() || hasLineBreak(section) || section.contains(u']'))
        return u"セクション名が空か、「]」または改行を含んでいます"_s;
    return {};
}

// Why the new line `line` (key "=" value, in the code page) would break the file's lines, or
// empty; `key` is its key as given, for the message. Every byte looked for is below 0x40, so it is
// never the second byte of a double-byte character, and only "\\" and "~" come from characters
// outside ASCII.
QString invalidEntry(QByteArrayView line, qsizetype keySize, QStringView key) {
    bool bad = keySize == 0 || isBlank(line[0]) || isBlank(line[keySize - 1]) || line[0] == '[';
    for (qsizetype i = 0; !bad && i < keySize; ++i)
        bad = line[i] == '=' || line[i] == '\r' || line[i] == '\n';
    if (bad)
        return u"キー「%1」が空か、「[」で始まるか、前後に空白があるか、「=」または改行を含んでいます"_s.arg(
            key);
    for (qsizetype i = keySize + 1; i < line.size(); ++i) {
        if (line[i] == '\r' || line[i] == '\n')
            return u"「%1」の値に改行が含まれているため保存できません"_s.arg(key);
    }
    return {};
}

// Reads the file at `path` whole: an absent file gives an empty image; a file that exists but
// cannot be read is an error, so that a write never replaces what it could not see. A write that a
// kill stopped half-way is finished first, so that its torn bytes are never the base of this one.
std::optional<QByteArray> loadImage(const QString& path, QString& error) {
    sweepStaleTemporaries(path);
    FileContent content = readFile(path);
    if (content.status == FileContent::Failed) {
        error = content.error;
        return std::nullopt;
    }
    return std::move(content.bytes);
}

// What read() gives for a raw value found in the file, or, when none was found, for the default.
QString finishValue(std::optional<QByteArrayView> raw, const QString& defaultValue, int bufferSize) {
    const qsizetype limit = bufferSize > 0 ? bufferSize - 1 : 0;
    if (!raw) {
        // The default loses its trailing spaces (ASCII only), as the platform's call drops them.
        qsizetype end = defaultValue.size();
        while (end > 0 && defaultValue[end - 1] == u' ')
            --end;
        return cutToCodePageBytes(end == defaultValue.size() ? defaultValue : defaultValue.first(end), limit);
    }
    QByteArrayView value = trimmed(*raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return TrimAtNul(Cp932Codec::decode(cutToBytes(value, limit)));
}

QByteArray foldedName(QStringView name) {
    return folded(Cp932Codec::encode(name));
}

} // namespace

QString read(const QString& path, QStringView section, QStringView key, const QString& defaultValue,
             int bufferSize) {
    const QByteArray data = readFile(path).bytes;
    const QByteArray wanted = foldedName(key);
    std::optional<QByteArrayView> raw;
    QByteArray found;
    scanSection(data, foldedName(section), [&](const EntryLine& e) {
        foldInto(e.key, found);
        if (found != wanted)
            return true;
        raw = e.value;
        return false;
    });
    return finishValue(raw, defaultValue, bufferSize);
}

QStringList readEach(const QString& path, QStringView section, const QList<Query>& queries) {
    return valuesIn(readFile(path).bytes, section, queries);
}

PreparedQueries::PreparedQueries(QList<Query> queries)
    : m_queries(std::move(queries)) {
    m_slotOfQuery.reserve(std::size_t(m_queries.size()));
    m_slotOf.reserve(m_queries.size());
    for (const Query& q : m_queries) {
        const QByteArray key = foldedName(q.key);
        auto it = m_slotOf.constFind(key);
        if (it == m_slotOf.cend())
            it = m_slotOf.insert(key, m_slotOf.size());
        m_slotOfQuery.push_back(*it);
    }
}

QStringList valuesIn(QByteArrayView data, QStringView section, const QList<Query>& queries) {
    return valuesIn(data, section, PreparedQueries(queries));
}

// One scan of the section for all the queries: each entry line's key is looked up among the keys
// asked for, and the first line of each counts. The scan ends when every key has been found.
QStringList valuesIn(QByteArrayView data, QStringView section, const PreparedQueries& prepared) {
    const QList<Query>& queries = prepared.m_queries;
    const QHash<QByteArray, qsizetype>& slotOf = prepared.m_slotOf;
    std::vector<std::optional<QByteArrayView>> raws(std::size_t(slotOf.size()));

    qsizetype unseen = slotOf.size();
    QByteArray key;
    if (unseen > 0) {
        scanSection(data, foldedName(section), [&](const EntryLine& e) {
            foldInto(e.key, key);
            const auto it = slotOf.constFind(key);
            if (it == slotOf.cend() || raws[std::size_t(*it)])
                return true;
            raws[std::size_t(*it)] = e.value;
            return --unseen > 0;
        });
    }
    QStringList values;
    values.reserve(queries.size());
    for (qsizetype i = 0; i < queries.size(); ++i)
        values.append(finishValue(raws[std::size_t(prepared.m_slotOfQuery[std::size_t(i)])],
                                  queries[i].defaultValue, queries[i].bufferSize));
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

namespace {

// The new lines of a sequence of writes, checked: every line in one buffer, each key followed by
// "=" and its value, with the span of each line and the size of its key.
struct NewLines {
    QByteArray lines;
    std::vector<std::pair<Span, qsizetype>> written;
};

// The new lines of `entries` for `section`, or the reason write() would refuse one of them.
std::optional<NewLines> newLines(QStringView section, const QList<Entry>& entries, QString& error) {
    if (error = invalidSection(section); !error.isEmpty())
        return std::nullopt;
    qsizetype size = 0;
    for (const Entry& e : entries)
        size += 2 * (e.first.size() + e.second.size()) + 1;
    NewLines result;
    result.lines.reserve(size);
    result.written.reserve(std::size_t(entries.size()));
    for (const Entry& e : entries) {
        QByteArray& lines = result.lines;
        const qsizetype start = lines.size();
        Cp932Codec::encodeAppend(e.first, lines);
        const qsizetype keySize = lines.size() - start;
        lines.append('=');
        Cp932Codec::encodeAppend(e.second, lines);
        const QByteArrayView line = QByteArrayView(lines).sliced(start);
        if (error = invalidEntry(line, keySize, e.first); !error.isEmpty())
            return std::nullopt;
        // Only NUL itself gives the byte 0: the value ends there.
        const qsizetype nul = line.sliced(keySize).indexOf('\0');
        result.written.push_back({Span{start, nul < 0 ? line.size() : keySize + nul}, keySize});
    }
    return result;
}

QByteArray applied(QByteArrayView image, QStringView section, const NewLines& lines) {
    const SectionEditor editor(image, foldedName(section), lines.lines, lines.written);
    return editor.result(Cp932Codec::encode(section));
}

} // namespace

std::optional<QByteArray> editedImage(QByteArrayView image, QStringView section, const QList<Entry>& entries,
                                      QString& error) {
    const std::optional<NewLines> lines = newLines(section, entries, error);
    if (!lines)
        return std::nullopt;
    return applied(image, section, *lines);
}

WriteResult writeAll(const QString& path, QStringView section, const QList<Entry>& entries) {
    if (path.isEmpty())
        return WriteResult::failure(u"ファイル名がありません"_s);
    QString error;
    const std::optional<NewLines> lines = newLines(section, entries, error);
    if (!lines)
        return WriteResult::failure(error);

    const FileUpdateLock lock(path);
    if (lock.busy())
        return WriteResult::failure(u"別のプログラムがこのファイルを更新中です"_s);
    std::optional<QByteArray> image = loadImage(path, error);
    if (!image)
        return WriteResult::failure(error);
    const QByteArray result = applied(*image, section, *lines);
    if (result.size() > MaxFileSize) // it could not be read back
        return WriteResult::failure(tooLargeText());
    return replaceFile(path, result, Durability::SyncedToDisk);
}

} // namespace lw::ProfileFile
