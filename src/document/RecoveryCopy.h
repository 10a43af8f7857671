#pragma once

#include "model/Listing.h"
#include "storage/OwnerLock.h"
#include "storage/WriteResult.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace lw {

// A recovery copy left behind by a window that is no longer running, read and checked.
struct RecoveryCandidate {
    QString copyPath;
    QString filePath; // the listing file it holds changes of; empty for a listing without a file
    QDateTime written;
    Listing listing;
    OwnerLock lock; // held while the copy is offered, so that no other window offers it meanwhile
};

// What a look into the recovery folder found.
struct RecoveryScan {
    std::vector<RecoveryCandidate> offered; // newest first
    // Copies that cannot be read or are not whole: set aside under a name of their own (kept,
    // never loaded, never offered again), each "path: reason".
    QStringList setAside;
};

// A window's recovery copy of unsaved changes, in a folder of the user's (0700). The copy is the
// listing in the listing file's own format, followed by a section that names its file (the full
// path), the time it was written, and the length and SHA-256 of the listing part, so that a copy
// cut short or damaged is told from a whole one. Its name is a hash of the file's full path and a
// random part (so that any file name works, brackets and 255-byte names included, and two windows
// keep two copies); beside it, a lock file that the window holds as long as it runs
// (OwnerLock): a copy whose lock nobody holds is one left by a crash or a kill.
class RecoveryCopy {
public:
    // The user's data folder's "Lotwright/recovery" (~/.local/share/Lotwright/recovery).
    static QString defaultFolder();

    explicit RecoveryCopy(QString folder);
    ~RecoveryCopy() = default;
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    const QString& folder() const { return m_folder; }

    // Writes `listing` as this window's copy for the listing file `listingPath`, replacing the
    // copy it wrote before (also one for another file). On failure (the reason is returned) the
    // previous copy is left as it was.
    WriteResult write(const Listing& listing, const QString& listingPath);
    // Removes this window's copy; nothing when there is none.
    void remove();
    // This window's copy, empty while there is none.
    const QString& path() const { return m_path; }
    // Takes a copy left behind as this window's own (restored): it stays where it is, and the
    // window's next write replaces it.
    void adopt(RecoveryCandidate&& candidate);

    // The copies in `folder` whose window is no longer running: of the file `listingPath` alone
    // when given, else of every file. Each is read and checked first: one that cannot be read is
    // set aside; one whose listing the file holds now says nothing new and is removed. Every
    // other copy is offered, however old, with its lock held.
    static RecoveryScan leftBehind(const QString& folder, const std::optional<QString>& listingPath);
    // Removes a copy offered and let go by the seller.
    static void discard(RecoveryCandidate& candidate);

    // The bytes of a copy of `listing` for `listingPath`, and what such bytes hold (nullopt with
    // `reason`, in Japanese, when they are not a whole copy). For the tests as well.
    static QByteArray copyBytes(const Listing& listing, const QString& listingPath, const QDateTime& written);
    static std::optional<RecoveryCandidate> parseCopy(const QByteArray& bytes, QString& reason);

private:
    QString m_folder;
    QString m_path;     // this window's copy
    QString m_filePart; // the hash part of its name: of the file it is of
    OwnerLock m_lock;
};

} // namespace lw
