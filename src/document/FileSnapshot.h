#pragma once

#include <QByteArray>
#include <QString>

namespace lw {

// What a file was at one moment: whether it existed, its size and a hash of its bytes. The window
// takes one when it loads or saves its listing file, so that a later save can tell whether another
// program (or another window) changed the file meanwhile.
class FileSnapshot {
public:
    // No file: nothing to compare with.
    FileSnapshot() = default;
    // The file at `path` now; reads it whole for the hash (through readFile: never a file too large
    // to be a listing, a pipe or a device). An empty path gives no snapshot.
    static FileSnapshot take(const QString& path);

    const QString& path() const { return m_path; }
    // Whether the file at path() differs from this snapshot: it exists now where it did not, or
    // its bytes differ, compared by their hash every time (a new modification time alone, with the
    // same bytes, is no change; a rewrite of the same size with the old time put back is one). A
    // file removed since is no change to overwrite. False without a snapshot.
    bool changedOnDisk() const;

private:
    QString m_path;
    bool m_exists = false;
    qint64 m_size = 0;
    QByteArray m_hash;
};

} // namespace lw
