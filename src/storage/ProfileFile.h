#pragma once

#include "storage/WriteResult.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace lw {

// INI-style profile files in code page 932 with CR LF lines, read and written with the semantics
// of the platform's one-key profile calls: every call reads the file afresh and nothing is cached;
// the keys of one action come from one reading (readEach), so from one version of the file.
//
// How a file is taken apart (the same for reading and writing):
// - A line ends at CR LF, at a lone LF and at a lone CR, as the Windows profile functions read
//   them: "Text3=a\rb" holds "a", and "b" is a line of its own (without "=", so not an entry).
// - A section header is "[", the name, "]"; blanks before "[" and around the name are allowed and
//   anything after "]" is ignored. An entry is a key, "=", a value; blanks before and after the
//   key are allowed. Any other line (no "=", a comment, a blank line) is not an entry and is kept.
// - A UTF-8 byte order mark at the start of the file is skipped (and kept); the values are still
//   code page 932.
// - When a section name occurs more than once, only its first occurrence counts; within it, the
//   first line of a key counts. Later duplicates are ignored by read() and never touched by write().
namespace ProfileFile {

// The section that both the settings file and the listing files keep everything in.
inline constexpr QStringView BasicSection = u"basicsetting";

// The value of `key` in `section` of the file at `path`; keys and sections match without regard to
// ASCII letter case. Blanks around the value and one pair of enclosing quotes (" or ') are dropped.
// Returns `defaultValue` without its trailing spaces (ASCII only, as the platform's call gives it)
// when the file, the section or the key is missing, or the file cannot be read (too large, say: see
// readFile); an empty value is not missing. The result, default included, is cut to `bufferSize` - 1
// bytes of its code-page form (a double-byte character split by the cut is dropped whole;
// `bufferSize` <= 1 gives the empty text) and passed through TrimAtNul. Never fails.
QString read(const QString& path, QStringView section, QStringView key, const QString& defaultValue,
             int bufferSize);

// Sets `key` in `section` to `value`, written unchanged (blanks included; an empty value gives
// "key="): an existing line is replaced in place (keeping its own line end), a new one is added
// after the last entry line of the section, a missing section is added at the end of the file
// with its header, a missing file is created (its folder must exist). New lines end in CR LF.
// Lines the call does not touch keep their bytes. The file is replaced atomically (replaceFile,
// flushed to the disk), and the read-change-replace holds a FileUpdateLock, so that two processes
// writing keys of one file at the same moment lose neither write; when another process holds that
// lock for longer than FileUpdateLock waits, the call fails ("別のプログラムがこのファイルを更新中です").
// Fails, changing nothing, when the path is empty, names a folder, or the file cannot be read
// (readFile: a file larger than MaxFileSize among others) or replaced, or would grow past
// MaxFileSize; and when the section, key or value would break the file's lines (a line break
// anywhere, "=" in the key or a key starting with "[", "]" in the section, an empty key or
// section): a last guard, the reason is in Japanese. A value is cut at its first NUL, as the
// platform's C-string call always did.
WriteResult write(const QString& path, QStringView section, QStringView key, QStringView value);

// One read() of a key: the key, its default and the buffer size.
struct Query {
    QString key;
    QString defaultValue;
    int bufferSize;
};

// The value of each query, in order, exactly as read() would give it, from one reading of the file
// (for callers that need several keys at the same moment). Never fails.
QStringList readEach(const QString& path, QStringView section, const QList<Query>& queries);

// The same for a file whose bytes are `data` (standard input, a pipe). Pure.
QStringList valuesIn(QByteArrayView data, QStringView section, const QList<Query>& queries);

// Queries with their keys put once in the form the file's keys are compared in, for a caller that
// asks the same keys of many files (the listing loader).
class PreparedQueries {
public:
    explicit PreparedQueries(QList<Query> queries);

private:
    friend QStringList valuesIn(QByteArrayView data, QStringView section, const PreparedQueries& prepared);
    QList<Query> m_queries;
    QHash<QByteArray, qsizetype> m_slotOf; // folded key -> slot
    std::vector<qsizetype> m_slotOfQuery;  // the slot of each query
};

// valuesIn() of prepared queries. Pure.
QStringList valuesIn(QByteArrayView data, QStringView section, const PreparedQueries& prepared);

using Entry = std::pair<QString, QString>; // key, value

// Applies `entries` in order, each exactly as write() would, to one image of the file, and
// replaces the file once: the bytes are those of the single writes made one after another.
// Any entry that write() would refuse fails the whole call before the file is touched.
WriteResult writeAll(const QString& path, QStringView section, const QList<Entry>& entries);

// The bytes writeAll() would write for a file whose bytes are `image`, or nothing with the reason
// in `error` when it would refuse an entry. Pure.
std::optional<QByteArray> editedImage(QByteArrayView image, QStringView section, const QList<Entry>& entries,
                                      QString& error);

// The longest start of `text` whose code-page form has at most `limit` bytes, without splitting a
// character, then through TrimAtNul. The characters themselves are kept (one the code page lacks
// counts as the one byte of its "?").
QString cutToCodePageBytes(const QString& text, qsizetype limit);

} // namespace ProfileFile
} // namespace lw
