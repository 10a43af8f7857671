/*
 * Keeps the edited listing beside the one last loaded or saved, and derives the modified state
 * from comparing them. Edits and replacements go through listingChanged(), which schedules or
 * drops the recovery copy and then signals; loads and successful saves go through takeAsSaved(),
 * which makes both listings equal and drops the copy. m_modified holds only the state last
 * announced, so modifiedChanged() is emitted on a transition alone.
 */
#include "document/ListingDocument.h"

#include "storage/ListingFile.h"

namespace lw {

ListingDocument::ListingDocument(const QString& recoveryFolder, QObject* parent)
    : QObject(parent)
    , m_recovery(recoveryFolder) {
    connect(&m_recoverySchedule, &RecoverySchedule::due, this, &ListingDocument::writeRecoveryCopy);
}

ListingDocument::~ListingDocument() = default;

void ListingDocument::setListing(const Listing& listing) {
    m_listing = listing;
    listingChanged(true);
}

void ListingDocument::listingChanged(bool replaced) {
    const bool modified = isModified();
    if (modified) {
        m_recoverySchedule.changed();
    } else {
        // An edit that brings back the saved values ends here too: a copy would hold nothing new.
        m_recoverySchedule.stop();
        m_recovery.remove();
    }
    if (replaced)
        Q_EMIT this->replaced();
    else
        Q_EMIT edited();
    if (modified != m_modified) {
        m_modified = modified;
        Q_EMIT modifiedChanged(modified);
    }
}

void ListingDocument::takeAsSaved() {
    m_saved = m_listing;
    m_recoverySchedule.stop();
    m_recovery.remove();
    if (m_modified) {
        m_modified = false;
        Q_EMIT modifiedChanged(false);
    }
}

void ListingDocument::setPath(const QString& path) {
    if (path == m_path)
        return;
    m_path = path;
    Q_EMIT pathChanged(m_path);
}

QString ListingDocument::load(const QString& path) {
    setPath(path);
    // Taken before the read: a change between the two is then seen as a change by the next save.
    m_fileOnDisk = FileSnapshot::take(m_path);
    // No file gives the empty listing; no need to ask the file layer for every default.
    const ListingRead read = m_path.isEmpty() ? ListingRead{} : readListing(m_path);
    // Taken as saved even when the read reports an error, so a failed load leaves the document
    // unmodified.
    m_listing = read.listing;
    takeAsSaved();
    Q_EMIT replaced();
    return read.error;
}

bool ListingDocument::changedOnDisk(const QString& path) const {
    return !path.isEmpty() && m_fileOnDisk.path() == path && m_fileOnDisk.changedOnDisk();
}

WriteResult ListingDocument::saveAs(const QString& path) {
    const WriteResult result = SaveListing(m_listing, path);
    if (!result)
        return result;
    setPath(path);
    m_fileOnDisk = FileSnapshot::take(m_path);
    takeAsSaved();
    return result;
}

void ListingDocument::writeRecoveryCopy() {
    if (!isModified()) {
        m_recovery.remove();
        return;
    }
    // A failure is not retried by itself: the timers have stopped, and the next change starts them
    // again.
    if (const WriteResult written = m_recovery.write(m_listing, m_path); !written)
        Q_EMIT recoveryCopyNotWritten(written.errorString);
}

RecoveryScan ListingDocument::recoveryCopiesLeftBehind(const std::optional<QString>& file) {
    return RecoveryCopy::leftBehind(m_recovery.folder(), file);
}

void ListingDocument::restoreRecoveryCopy(RecoveryCandidate&& candidate) {
    setListing(candidate.listing);
    // setListing() may have started the timers, but the candidate's file already holds these
    // changes; only a later edit needs a write.
    m_recoverySchedule.stop();
    m_recovery.adopt(std::move(candidate));
}

void ListingDocument::removeRecoveryCopy() {
    m_recoverySchedule.stop();
    m_recovery.remove();
}

} // namespace lw
