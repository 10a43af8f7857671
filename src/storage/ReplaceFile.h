#pragma once

#include "storage/WriteResult.h"

#include <QByteArrayView>
#include <QString>

namespace lw {

// How far a replacement must have reached before ReplaceFile returns.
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
// A missing file is created (its folder must exist) with the usual permissions; an existing file
// keeps its permissions; a symbolic link stays a link and its target is replaced.
// Fails, leaving the old file as it was and no temporary file behind, when the path is empty or
// names a folder, the existing file is not writable, the folder does not allow creating the
// temporary file, or writing, syncing or renaming fails; the reason is returned.
WriteResult ReplaceFile(const QString& path, QByteArrayView bytes, Durability durability);

} // namespace lw
