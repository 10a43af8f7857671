#pragma once

#include "model/Listing.h"

#include <QString>
#include <QStringList>

namespace lw {

// A window's recovery copy of unsaved changes: the listing in the listing file's own format,
// written with the atomic writer into a folder of the user's (0700), named after the listing's
// file ("無題" for none), a key of its full path, the process and the window, so that two windows
// keep two copies. A copy outlives the window only when the program ends without removing it (a
// crash, a kill); the next start offers it.
class RecoveryCopy {
public:
    // The user's data folder's "Lotwright/recovery" (~/.local/share/Lotwright/recovery).
    static QString defaultFolder();

    explicit RecoveryCopy(QString folder);
    ~RecoveryCopy() = default;
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    // Writes `listing` as this window's copy for the listing file `listingPath`, replacing the
    // copy it wrote before (also one for another file). False when it could not be written; the
    // previous copy is then left as it was.
    bool write(const Listing& listing, const QString& listingPath);
    // Removes this window's copy; nothing when there is none.
    void remove();
    // This window's copy, empty while there is none.
    const QString& path() const { return m_path; }

    // The copies for `listingPath` left by windows no longer running, newest first, each newer
    // than the listing file (a missing file: every copy). Copies older than the file say nothing
    // the file does not, and are removed. Copies of running windows are left alone.
    QStringList leftBehind(const QString& listingPath) const;

private:
    QString prefix(const QString& listingPath) const;

    QString m_folder;
    QString m_path;
    int m_serial;
};

} // namespace lw
