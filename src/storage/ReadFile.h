#pragma once

#include <QByteArray>
#include <QString>

namespace lw {

// What ReadFile found at a path.
struct FileContent {
    enum Status {
        Read,    // `bytes` holds the whole file
        Missing, // nothing at the path (a symbolic link that leads nowhere is Failed)
        Failed,  // a folder, not an ordinary file, or not readable: `error` says why
    };
    Status status = Missing;
    QByteArray bytes;
    QString error;
};

// The whole content of the ordinary file at `path`, read in one go. Never blocks on a pipe or a
// device and never throws; an empty path is Missing.
FileContent ReadFile(const QString& path);

} // namespace lw
