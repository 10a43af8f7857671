/*
 * Records what a file looked like at one moment and tells later whether the file at that path has
 * become different. The comparison goes from cheap to costly: existence first, then size and
 * modification time, and the SHA-256 hash only when one of those differs.
 */
#include "ui/FileSnapshot.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace lw {

namespace {

QByteArray hashOf(const QString& path) {
    QFile file(path);
    // The empty result stands for a file that could not be opened; a real SHA-256 result has 32
    // bytes, even for an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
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
        snapshot.m_modified = info.lastModified();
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
    if (now.size() == m_size && now.lastModified() == m_modified)
        return false; // the cheap answer, without reading the file
    // A file merely saved again with the same bytes has a new time but the same hash, so it counts
    // as unchanged.
    return hashOf(m_path) != m_hash;
}

} // namespace lw
