#pragma once

#include "document/FileSnapshot.h"
#include "document/RecoveryCopy.h"
#include "document/RecoverySchedule.h"
#include "model/Listing.h"
#include "storage/WriteResult.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace lw {

// The one listing being edited, without widgets: the listing, the copy last loaded or saved, the
// listing file's path, what the file was when loaded or saved (to tell another program's change),
// and the recovery copy of unsaved changes. The window shows listing() and writes every edit into
// it through edit(); "unsaved" is isModified(), a comparison of two values. Questions and messages
// are the window's: the document only gives the facts and does what it is told.
class ListingDocument : public QObject {
    Q_OBJECT

public:
    // The recovery copies are kept in `recoveryFolder` (RecoveryCopy::defaultFolder() for the
    // program).
    explicit ListingDocument(const QString& recoveryFolder, QObject* parent = nullptr);
    ~ListingDocument() override;

    const Listing& listing() const { return m_listing; }
    // Replaces the listing being edited; what was loaded or saved stays as it was.
    void setListing(const Listing& listing);
    // Changes the listing being edited: `change` is called with it once.
    template <typename Change> void edit(Change&& change) {
        std::forward<Change>(change)(m_listing);
        listingChanged(false);
    }
    // Whether the listing differs from the one last loaded or saved, colours included.
    bool isModified() const { return m_listing != m_saved; }

    // The listing file's path; empty for a listing without a file.
    const QString& path() const { return m_path; }

    // Makes `path` the listing's file and reads the listing from it (no file, or an empty path,
    // gives the empty listing), taken as saved. Returns the reason a file that is there could not
    // be read, in Japanese; empty otherwise (readListing()).
    QString load(const QString& path);
    // Whether the file at `path` is the one last loaded or saved here and another program has
    // changed it since (FileSnapshot::changedOnDisk()): a save would replace that program's version.
    bool changedOnDisk(const QString& path) const;
    // Writes the listing to its file; on success it is the saved listing. An empty path writes
    // nothing and succeeds.
    WriteResult save() { return saveAs(m_path); }
    // Writes the listing to `path`, which becomes its file on success; on failure the file and
    // the path stay as they were.
    WriteResult saveAs(const QString& path);

    // The recovery rules: while the listing is modified, the copy is written once the changes stop
    // for a moment, and at the latest a while after the first change not in a copy yet
    // (RecoverySchedule); once nothing is modified (or the listing is loaded or saved), it is
    // removed.
    // The copies left by windows no longer running, read and checked (RecoveryCopy::leftBehind()):
    // of the file `file` alone when given, else of every file.
    RecoveryScan recoveryCopiesLeftBehind(const std::optional<QString>& file);
    // Takes `candidate` (its file already loaded here) as unsaved changes of the listing, and as
    // this document's own copy from now on.
    void restoreRecoveryCopy(RecoveryCandidate&& candidate);
    // Removes this document's copy and writes none until the next change.
    void removeRecoveryCopy();
    // This document's recovery copy; empty while there is none.
    const QString& recoveryCopyPath() const { return m_recovery.path(); }

Q_SIGNALS:
    // The listing changed by edit(): a field or a few.
    void edited();
    // The listing was replaced as a whole (setListing(), a load, a restored copy).
    void replaced();
    // isModified() became `modified`.
    void modifiedChanged(bool modified);
    // path() became `path`.
    void pathChanged(const QString& path);
    // The recovery copy could not be written, for `reason` (in Japanese): the unsaved changes are
    // not kept against a crash until a later write succeeds.
    void recoveryCopyNotWritten(const QString& reason);

private:
    void listingChanged(bool replaced);
    void takeAsSaved();
    void setPath(const QString& path);
    void writeRecoveryCopy();

    Listing m_listing;
    Listing m_saved; // as last loaded or saved
    QString m_path;
    FileSnapshot m_fileOnDisk; // the file as last loaded or saved here
    RecoveryCopy m_recovery;
    RecoverySchedule m_recoverySchedule;
    bool m_modified = false;
};

} // namespace lw
