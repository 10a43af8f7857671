#pragma once

#include <QByteArray>
#include <QString>

namespace lw {

// What readFile found at a path.
struct FileContent {
    enum Status {
        Read,    // `bytes` holds the whole file
        Missing, // nothing at the path, or a symbolic link that leads to nothing
        Failed,  // a folder, not an ordinary file, not readable, too large, or a name that does not
                 // reach its file (fileNameProblem): `error` says why
    };
    Status status = Missing;
    QByteArray bytes;
    QString error;
};

// The largest file readFile reads: far above any settings or listing file (those are a few
// kilobytes), low enough that a wrong or hostile file cannot take the memory.
inline constexpr qsizetype MaxFileSize = qsizetype(64) * 1024 * 1024;

// The reason given for a file larger than MaxFileSize, in Japanese.
QString tooLargeText();
// The reason given when the memory for a file's bytes cannot be had, in Japanese.
QString outOfMemoryText();

// The whole content of the ordinary file at `path`, read in one go. A file larger than
// MaxFileSize is refused before anything of it is read. Never blocks on a pipe or a device and
// never throws (not even when memory runs out); an empty path is Missing.
FileContent readFile(const QString& path);

} // namespace lw
