#pragma once

#include "storage/WriteResult.h"

#include <QByteArrayView>
#include <QString>

#include <chrono>

namespace lw {

// How far a replacement must have reached before replaceFile returns.
enum class Durability {
    // The new bytes are flushed to the disk before the new file takes the old one's place, so a
    // power loss leaves the old file or the whole new one (the listing and settings files).
    SyncedToDisk,
    // Nothing is flushed: a crash or power loss may lose the new file, never leave part of it under
    // the name. For files that are regenerated anyway (the description).
    NotSynced,
};

// Replaces the file at `path` with `bytes` atomically: the bytes go to a new file beside it, which
// is then renamed over it, so a reader sees the old file or the whole new one, never part of one.
// - A missing file is created (its folder must exist) with the usual permissions; an existing file
//   keeps its mode, its access control list and its "user.*" extended attributes and, as far as
//   the user may set them, its owner and group (root keeps both); a symbolic link stays a link and
//   the file at the end of it is replaced, or created when the link leads to a missing file.
// - With SyncedToDisk, the folder is flushed after the rename too.
// - No temporary file outlives the call, even when the process is killed in it: the new file has
//   no name until its last moment where the file system allows (O_TMPFILE), and each call first
//   removes what killed replacements of the same file left. Without /proc the new file is named
//   from the start.
// - An existing file the user may write in a folder where they may not create files, and a file
//   of more than one name (hard links), is written in place instead (flushed to the disk): the
//   room for the new bytes is taken first, so a full disk fails the call with the old bytes whole.
//   For a file of several names the new bytes are first written and synced beside it as a side
//   copy with their length and checksum, so that a kill half-way leaves the old bytes, or the new
//   ones once the next load (sweepStaleTemporaries) or save has finished the write. Every name of
//   the file sees the new bytes.
// - On Windows the new file takes the old one's place even while another program has the old one
//   open and shares its deletion (Windows 10 and later: POSIX rename semantics); a program that
//   holds it without that sharing, a read-only file and a folder that refuses new files for a
//   missing file each fail with a reason that says what to do (naming the program holding the file
//   where the system can tell). There a file of several names is written in place without the
//   side copy.
// Fails, leaving the old file as it was, when the path is empty, holds a name that does not reach
// its file (fileNameProblem), or names a folder or something other than an ordinary file, the
// existing file is not writable, a missing file cannot be created, or writing, syncing or
// renaming fails; the reason is returned, in Japanese.
WriteResult replaceFile(const QString& path, QByteArrayView bytes, Durability durability);

// Removes what killed replacements of the file at `path` (the end of its links) left beside it,
// as replaceFile does first, and finishes an in-place write that a kill stopped (its whole side
// copy is written into the file; a torn one is removed): for a load, so that a file only ever
// read is swept too. Never fails.
void sweepStaleTemporaries(const QString& path);
// The same for the files of every name in `folder` (at start-up, for the settings file's folder).
void sweepStaleTemporariesIn(const QString& folder);

// An advisory lock, held for the object's lifetime, that the read-change-replace of one file takes
// so that two processes changing it at once do not lose each other's change. It locks the folder
// of the file (the end of its links): the file itself is a new one after every replacement. Where
// the folder cannot be locked, nothing is locked. Another process holding the lock is waited for
// at most `wait` (the caller is often the window); after that the lock is busy() and nothing is
// locked. Hold it briefly.
class FileUpdateLock {
public:
    static constexpr std::chrono::milliseconds DefaultWait{2000};

    explicit FileUpdateLock(const QString& path, std::chrono::milliseconds wait = DefaultWait);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    // Whether another process held the lock all through the wait: the caller must not change the
    // file then.
    bool busy() const { return m_busy; }

private:
    int m_fd = -1;           // Unix: the folder, locked with flock
    void* m_mutex = nullptr; // Windows: the folder's named mutex, owned
    bool m_busy = false;
};

} // namespace lw
