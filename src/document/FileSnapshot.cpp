#include "document/FileSnapshot.h"

#include "storage/ReadFile.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace lw {

namespace {

// Through readFile, so that a file too large to be a listing, a pipe or a device is never read
// (its size and time still tell a change); such a file has no hash.
QByteArray hashOf(const QString& path) {
    const FileContent content = readFile(path);
    if (content.status != FileContent::Read)
        return {};
    return QCryptographicHash::hash(content.bytes, QCryptographicHash::Sha256);
}

} // namespace

FileSnapshot FileSnapshot::take(const QString& path) {
    FileSnapshot snapshot;
    if (path.isEmpty())
        return snapshot;
    snapshot.m_path = path;
    const QFileInfo info(path);
    snapshot.m_exists = info.isFile();
    if (snapshot.m_exists) {
        snapshot.m_size = info.size();
        snapshot.m_hash = hashOf(path);
    }
    return snapshot;
}

bool FileSnapshot::changedOnDisk() const {
    if (m_path.isEmpty())
        return false;
    const QFileInfo now(m_path);
    if (!now.isFile())
        return false; // gone (or never there): nothing of another's to overwrite
    if (!m_exists)
        return true; // made since
    if (now.size() != m_size)
        return true;
    // The bytes, even when the size and the time are as they were: a program may put the old
    // time back after a rewrite of the same size. A listing is read in a moment.
    return hashOf(m_path) != m_hash;
}

} // namespace lw
