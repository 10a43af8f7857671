#pragma once

#include "storage/WriteResult.h"

#include <QString>
#include <QStringList>

namespace lw {

class Settings;

// The listing files used last, newest first, at most Capacity of them, kept in the settings file
// ("RecentFile1" … "RecentFile8"). Read afresh at every use, like every setting.
class RecentFiles {
public:
    static constexpr int Capacity = 8;

    // `settings` must outlive this object.
    explicit RecentFiles(const Settings& settings);

    // The paths stored, newest first, without empty entries or repeats. Never fails.
    QStringList list() const;
    // Puts `path` first (an earlier entry of it goes), keeping the newest Capacity. One write of
    // the file; a failure changes nothing.
    WriteResult add(const QString& path) const;
    // Takes `path` out of the list. One write; a failure changes nothing.
    WriteResult remove(const QString& path) const;

private:
    WriteResult store(const QStringList& paths) const;

    const Settings& m_settings;
};

} // namespace lw
