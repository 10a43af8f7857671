#include "document/ListingDocument.h"

#include "storage/ListingFile.h"

#include <QFile>

namespace lw {

ListingDocument::ListingDocument(const QString& recoveryFolder, QObject* parent)
    : QObject(parent)
    , m_recovery(recoveryFolder) {
    m_recoveryDelay.setSingleShot(true);
    m_recoveryDelay.setInterval(RecoveryDelay);
    connect(&m_recoveryDelay, &QTimer::timeout, this, &ListingDocument::writeRecoveryCopy);
}

ListingDocument::~ListingDocument() = default;

void ListingDocument::setListing(const Listing& listing) {
    m_listing = listing;
    listingChanged(true);
}

void ListingDocument::listingChanged(bool replaced) {
    const bool modified = isModified();
    if (modified) {
        m_recoveryDelay.start();
    } else {
        m_recoveryDelay.stop();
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
    m_recoveryDelay.stop();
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
    if (isModified())
        m_recovery.write(m_listing, m_path);
    else
        m_recovery.remove();
}

QStringList ListingDocument::recoveryCopiesLeftBehind() {
    return m_recovery.leftBehind(m_path);
}

bool ListingDocument::restoreRecoveryCopy(const QStringList& copies) {
    if (copies.isEmpty())
        return false;
    // The newest copy, as unsaved changes of the file; kept again as this document's own copy
    // before the old ones go.
    setListing(LoadListing(copies.first()));
    m_recoveryDelay.stop();
    if (!m_recovery.write(m_listing, m_path))
        return false;
    discardRecoveryCopies(copies);
    return true;
}

void ListingDocument::discardRecoveryCopies(const QStringList& copies) {
    for (const QString& copy : copies)
        QFile::remove(copy);
}

void ListingDocument::removeRecoveryCopy() {
    m_recoveryDelay.stop();
    m_recovery.remove();
}

} // namespace lw
