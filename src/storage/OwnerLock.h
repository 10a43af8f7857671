#pragma once

#include <QString>

namespace lw {

// An exclusive lock on a lock file, held by this process until the object goes (or the process
// ends, however it ends: the system lets go of it then, a kill -9 included). It tells a file that
// a live process owns from one whose owner is gone, where a process id cannot: a zombie still has
// its id, and an id is given again to another program after a reboot. Two objects of one process
// are two owners.
class OwnerLock {
public:
    OwnerLock() = default;
    // Takes the lock of the file at `path` (created when missing, readable by the user alone)
    // without waiting: held() is false when another owner holds it or the file cannot be made.
    static OwnerLock take(const QString& path);
    ~OwnerLock();
    OwnerLock(OwnerLock&& other) noexcept;
    OwnerLock& operator=(OwnerLock&& other) noexcept;
    OwnerLock(const OwnerLock&) = delete;
    OwnerLock& operator=(const OwnerLock&) = delete;

    bool held() const { return m_handle != -1; }
    const QString& path() const { return m_path; }
    // Lets go of the lock; the file stays.
    void release();
    // Removes the lock file, then lets go of the lock.
    void removeAndRelease();

private:
    qintptr m_handle = -1;
    QString m_path;
};

} // namespace lw
