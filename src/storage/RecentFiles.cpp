/*
 * Keeps the recent paths in a fixed row of settings keys, where position means recency. add and
 * remove each take the list from list(), change that copy and pass it to store, which rewrites the
 * whole row.
 */
#include "storage/RecentFiles.h"

#include "storage/ProfileFile.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"

#include <QDir>

#include <algorithm>

namespace lw {

namespace {

// A path as long as a file system allows, in code-page bytes.
constexpr int PathBufferSize = 4096;

// Compares text only: "/a/./b" equals "/a/b", but links are not resolved and case counts.
bool samePath(const QString& a, const QString& b) {
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

RecentFiles::RecentFiles(const Settings& settings)
    : m_settings(settings) {}

QStringList RecentFiles::list() const {
    QList<Settings::KeyRead> reads;
    for (QStringView key : SettingsKey::RecentFile)
        reads.append({key, PathBufferSize});
    QStringList paths;
    for (const QString& path : m_settings.values(reads)) {
        // The first occurrence wins, so a repeated path keeps its newest position.
        const bool seen = std::any_of(paths.begin(), paths.end(),
                                      [&](const QString& other) { return samePath(other, path); });
        if (!path.isEmpty() && !seen)
            paths.append(path);
    }
    return paths;
}

WriteResult RecentFiles::add(const QString& path) const {
    QStringList paths = list();
    paths.removeIf([&](const QString& other) { return samePath(other, path); });
    paths.prepend(path);
    // With eight paths stored, a new one makes nine and the oldest is cut.
    return store(paths.mid(0, Capacity));
}

WriteResult RecentFiles::remove(const QString& path) const {
    QStringList paths = list();
    paths.removeIf([&](const QString& other) { return samePath(other, path); });
    return store(paths);
}

WriteResult RecentFiles::store(const QStringList& paths) const {
    QList<ProfileFile::Entry> entries;
    // Writes every slot: value(i) is empty past the end, so going from eight paths to seven blanks
    // the last key instead of leaving its old path.
    for (int i = 0; i < Capacity; ++i)
        entries.append({SettingsKey::RecentFile[std::size_t(i)].toString(), paths.value(i)});
    return ProfileFile::writeAll(m_settings.path(), ProfileFile::BasicSection, entries);
}

} // namespace lw
