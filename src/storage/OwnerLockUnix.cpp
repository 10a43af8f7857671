#include "storage/OwnerLock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lw {

// flock(): held by the open file, let go of when the last descriptor of it closes.
OwnerLock OwnerLock::take(const QString& path) {
    OwnerLock lock;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return lock;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return lock;
    }
    lock.m_handle = fd;
    lock.m_path = path;
    return lock;
}

void OwnerLock::release() {
    if (m_handle != -1)
        ::close(int(m_handle));
    m_handle = -1;
    m_path.clear();
}

void OwnerLock::removeAndRelease() {
    if (m_handle != -1)
        ::unlink(QFile::encodeName(m_path).constData());
    release();
}

} // namespace lw
