#include "storage/ReplaceFile.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

using namespace Qt::StringLiterals;

namespace lw {

#ifdef Q_OS_UNIX
namespace {

WriteResult systemFailure(int error) {
    return WriteResult::failure(qt_error_string(error));
}

// What stat() says of `name`: true when something is there; false with `error` 0 when nothing
// is, or with the reason when it cannot be told.
bool lookAt(const QByteArray& name, bool followLink, struct stat& st, int& error) {
    const int result = followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
    error = result == 0 || errno == ENOENT ? 0 : errno;
    return result == 0;
}

// The file that a write to `path` lands in: the end of its chain of symbolic links, or `path`
// itself; empty when the chain does not end. `exists`, `st` and `error` tell what is there.
QByteArray finalPath(const QString& path, bool& exists, struct stat& st, int& error) {
    const QByteArray name = QFile::encodeName(path);
    exists = lookAt(name, false, st, error);
    if (!exists || !S_ISLNK(st.st_mode))
        return name;
    QFileInfo info(path);
    for (int depth = 0; depth < 64 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    if (info.isSymLink())
        return {};
    const QByteArray target = QFile::encodeName(info.filePath());
    exists = lookAt(target, true, st, error);
    return target;
}

// Creates a new, empty file beside `target` with a name no other file has; -1 with errno on failure.
int createSibling(const QByteArray& target, mode_t mode, QByteArray& name) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.first(slash + 1);
    const QByteArray base = target.sliced(slash + 1).first(qMin<qsizetype>(target.size() - slash - 1, 200));
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        quint64 random = QRandomGenerator::global()->generate64();
        name = folder + '.' + base + '.';
        for (int i = 0; i < 8; ++i, random /= 62)
            name += Letters[random % 62];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeWhole(int fd, QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(qMin<qsizetype>(left, qsizetype(1) << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool syncData(int fd) {
#if defined(Q_OS_LINUX)
    return ::fdatasync(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

// Puts the file `from` in the place of `to` in one step. With `exchange`, the old file first takes
// the temporary name and is then removed: on Linux file systems that flush the data of a file
// renamed over another (ext4), a plain rename would wait for the disk.
bool moveInPlace(const QByteArray& from, const QByteArray& to, bool exchange) {
#if defined(Q_OS_LINUX) && defined(RENAME_EXCHANGE)
    if (exchange) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
            ::unlink(from.constData());
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOENT)
            return false;
        // A file system without exchange, or the old file just went away: rename as usual.
    }
#else
    Q_UNUSED(exchange);
#endif
    return ::rename(from.constData(), to.constData()) == 0;
}

} // namespace

WriteResult ReplaceFile(const QString& path, QByteArrayView bytes, Durability durability) {
    if (path.isEmpty())
        return WriteResult::failure(u"no file name was given"_s);
    bool exists = false;
    struct stat st;
    int error = 0;
    const QByteArray target = finalPath(path, exists, st, error);
    if (target.isEmpty())
        return systemFailure(ELOOP);
    if (error != 0)
        return systemFailure(error);

    // A new file is created as open() always does (the umask applies); a replaced one keeps its
    // permissions, and the new bytes are not readable by others before they are set.
    mode_t mode = 0666;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return WriteResult::failure(u"it is a folder"_s);
        if (!S_ISREG(st.st_mode))
            return WriteResult::failure(u"it is not an ordinary file"_s);
        if (::access(target.constData(), W_OK) != 0)
            return systemFailure(errno);
        mode = 0600;
    }

    QByteArray temporary;
    const int fd = createSibling(target, mode, temporary);
    if (fd < 0)
        return systemFailure(errno);
    bool ok = !exists || ::fchmod(fd, st.st_mode & 07777) == 0;
    ok = ok && writeWhole(fd, bytes);
    ok = ok && (durability == Durability::NotSynced || syncData(fd));
    error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok && errno != EINTR) {
        ok = false;
        error = errno;
    }
    if (ok && !moveInPlace(temporary, target, exists && durability == Durability::NotSynced)) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return systemFailure(error);
    }
    return WriteResult::success();
}

#else

// Elsewhere QSaveFile does the same work, and always flushes to the disk.
WriteResult ReplaceFile(const QString& path, QByteArrayView bytes, Durability) {
    if (path.isEmpty())
        return WriteResult::failure(u"no file name was given"_s);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return WriteResult::failure(out.errorString());
    if (out.write(bytes.data(), bytes.size()) != bytes.size()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        return WriteResult::failure(reason);
    }
    if (!out.commit())
        return WriteResult::failure(out.errorString());
    return WriteResult::success();
}

#endif

} // namespace lw
