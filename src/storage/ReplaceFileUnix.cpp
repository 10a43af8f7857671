#include "storage/ReplaceFile.h"

#include "storage/CrashPoint.h"
#include "storage/FileName.h"
#include "storage/ReadFile.h"
#include "storage/SystemError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(Q_OS_LINUX)
#include <sys/xattr.h>
#endif

#include <cstring>
#include <thread>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

WriteResult systemFailure(int error) {
    return WriteResult::failure(systemErrorText(error));
}

// What stat() says of `name`: true when something is there; false with `error` 0 when nothing
// is, or with the reason when it cannot be told.
bool lookAt(const QByteArray& name, bool followLink, struct stat& st, int& error) {
    const int result = followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st);
    error = result == 0 || errno == ENOENT ? 0 : errno;
    return result == 0;
}

// The target of the symbolic link `link`, relative targets taken from the link's folder; empty
// with errno on failure. Bytes throughout: a target need not be UTF-8.
QByteArray linkTarget(const QByteArray& link) {
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return {};
        if (n < target.size()) {
            target.truncate(n);
            break;
        }
        if (target.size() >= 65536) {
            errno = ENAMETOOLONG;
            return {};
        }
        target.resize(2 * target.size());
    }
    if (target.isEmpty()) {
        errno = ENOENT;
        return {};
    }
    if (target.startsWith('/'))
        return target;
    return link.first(link.lastIndexOf('/') + 1) + target;
}

// The file that a write to `path` lands in: the end of its chain of symbolic links, or `path`
// itself; empty when the chain does not end. `exists`, `st` and `error` tell what is there: a link
// that leads nowhere gives the missing file it leads to.
QByteArray finalPath(const QString& path, bool& exists, struct stat& st, int& error) {
    QByteArray name = QFile::encodeName(path);
    for (int depth = 0; depth < 40; ++depth) {
        exists = lookAt(name, false, st, error);
        if (!exists || !S_ISLNK(st.st_mode))
            return name;
        QByteArray next = linkTarget(name);
        if (next.isEmpty()) {
            error = errno;
            return name;
        }
        name = std::move(next);
    }
    return {};
}

// The temporary files of a replacement are named "." + the file's name + TemporaryMark + eight
// letters, in the file's folder. A temporary exists under that name only for the moment between
// taking it and renaming it over the file, and its writer holds a lock on it all the while.
constexpr char TemporaryMark[] = ".lw-";
constexpr int RandomLetters = 8;
constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

struct Place {
    QByteArray folder; // ending in "/"
    QByteArray prefix; // "." + the name + TemporaryMark
};

Place placeOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray name = target.sliced(slash + 1);
    return {slash < 0 ? QByteArray("./") : target.first(slash + 1),
            '.' + name.first(qMin<qsizetype>(name.size(), 200)) + TemporaryMark};
}

QByteArray randomName(const Place& place) {
    quint64 random = QRandomGenerator::global()->generate64();
    QByteArray name = place.folder + place.prefix;
    for (int i = 0; i < RandomLetters; ++i, random /= 62)
        name += Letters[random % 62];
    return name;
}

// Whether `name` is one of the temporary names of a replacement: of the file `prefix` stands for,
// or, with an empty `prefix`, of any file.
bool isTemporaryName(QByteArrayView name, QByteArrayView prefix) {
    if (!prefix.isEmpty())
        return name.size() == prefix.size() + RandomLetters && name.startsWith(prefix);
    const qsizetype mark = name.size() - RandomLetters - qsizetype(sizeof TemporaryMark - 1);
    if (mark < 2 || !name.startsWith('.') || !name.sliced(mark).startsWith(TemporaryMark))
        return false;
    for (const char c : name.last(RandomLetters)) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes the temporary files in `folder` that replacements left behind when they were killed:
// those of the file `prefix` stands for (any file's with an empty `prefix`) whose writer no longer
// holds their lock.
void sweepStaleTemporaries(const QByteArray& folder, QByteArrayView prefix) {
    DIR* listing = ::opendir(folder.constData());
    if (!listing)
        return;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryName(QByteArrayView(entry->d_name), prefix))
            continue;
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened;
        struct stat named;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(listing);
}

// Whether a nameless file can be given a name later: the link goes through /proc, which a
// container or a chroot may lack.
bool canPublishNameless() {
    return ::access("/proc/self/fd", X_OK) == 0;
}

// A new file for the bytes, locked for the sweep. Where the file system can, the file has no name
// yet (O_TMPFILE), so that a crash before publish() leaves nothing; otherwise it is created under
// a temporary name at once (`name` set). -1 with errno on failure.
int createTemporary(const Place& place, mode_t mode, QByteArray& name) {
    name.clear();
    int fd = -1;
#if defined(Q_OS_LINUX) && defined(O_TMPFILE)
    if (canPublishNameless()) {
        fd = ::open(place.folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            return -1;
    }
#endif
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        name = randomName(place);
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST)
            return -1;
    }
    if (fd < 0) {
        errno = EEXIST;
        return -1;
    }
    ::flock(fd, LOCK_EX); // a new file: never held by anyone else
    crashPoint();
    return fd;
}

// Gives the nameless file `fd` its temporary name; true when it has one already.
bool publish(int fd, const Place& place, QByteArray& name) {
    if (!name.isEmpty())
        return true;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = randomName(place);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            crashPoint();
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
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
        crashPoint();
        p += n;
        left -= n;
    }
    return true;
}

bool syncData(int fd) {
#if defined(Q_OS_LINUX)
    const bool ok = ::fdatasync(fd) == 0;
#else
    const bool ok = ::fsync(fd) == 0;
#endif
    crashPoint();
    return ok;
}

// Flushes the folder's entries, so that a rename reported done survives a power loss. A folder
// that cannot be opened or synced (some network file systems) is left as it is.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
    crashPoint();
}

// Puts the file `from` in the place of `to` in one step: a plain rename, after which the old file
// has no name, so a kill at any moment leaves the old file or the new one under the name and never
// the old copy under another. Not an exchange of the two names followed by removing the old file:
// that spares ext4's start of writing out a file renamed over another (about 0.1 ms for a
// description, nothing a seller notices), which is also what keeps an unflushed new file whole
// there after a power loss, and a kill between the two steps would leave the old copy behind.
bool moveInPlace(const QByteArray& from, const QByteArray& to) {
    const bool ok = ::rename(from.constData(), to.constData()) == 0;
    crashPoint();
    return ok;
}

// The file's own set-up for the new one: its owner and group (as far as this user may give them:
// root keeps both, others keep a group they belong to), then its mode.
bool copySetUp(int fd, const struct stat& st) {
    if (::geteuid() == 0)
        ::fchown(fd, st.st_uid, st.st_gid);
    else if (st.st_gid != ::getegid())
        ::fchown(fd, uid_t(-1), st.st_gid);
    return ::fchmod(fd, st.st_mode & 07777) == 0;
}

// Copies what else of the file `from` a save should keep to the new file `fd`, as far as the file
// systems and the user's rights allow (a failure is left alone): its extended attributes of the
// user's own kind ("user.*") and its access control list, after the mode, which the list agrees
// with.
void copyAttributes(const QByteArray& from, int fd) {
#if defined(Q_OS_LINUX)
    const ssize_t size = ::listxattr(from.constData(), nullptr, 0);
    if (size <= 0)
        return; // the usual case: nothing to copy
    QByteArray names(size, '\0');
    const ssize_t got = ::listxattr(from.constData(), names.data(), size_t(names.size()));
    if (got <= 0)
        return;
    names.truncate(got);
    QByteArray value;
    for (qsizetype start = 0; start < names.size();) {
        const char* name = names.constData() + start;
        const QByteArrayView view(name);
        start += view.size() + 1;
        if (!view.startsWith("user.") && view != "system.posix_acl_access")
            continue;
        const ssize_t length = ::getxattr(from.constData(), name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(length);
        const ssize_t read = ::getxattr(from.constData(), name, value.data(), size_t(value.size()));
        if (read >= 0)
            ::fsetxattr(fd, name, value.constData(), size_t(read), 0);
    }
#else
    Q_UNUSED(from);
    Q_UNUSED(fd);
#endif
}

// Makes the file `fd`, of `oldSize` bytes now, hold room for `size` bytes before anything in it is
// overwritten, so that a full disk is found while the old bytes are all still there. On failure
// the file is back at its old size and errno says why.
bool reserve(int fd, off_t oldSize, off_t size) {
    if (size == 0)
        return true;
    int result = 0;
#if defined(Q_OS_LINUX)
    while ((result = ::fallocate(fd, 0, 0, size)) != 0 && errno == EINTR) {
    }
    if (result == 0)
        return true;
    result = errno;
    if (result == EOPNOTSUPP || result == ENOSYS) {
        // A file system without allocation on request (ext2, some network ones): zeros past the
        // old end take the room.
        result = 0;
        static const char zeros[65536] = {};
        for (off_t at = oldSize; at < size && result == 0;) {
            const ssize_t n = ::pwrite(fd, zeros, size_t(qMin<off_t>(size - at, off_t(sizeof zeros))), at);
            if (n > 0)
                at += n;
            else if (n == 0)
                result = ENOSPC;
            else if (errno != EINTR)
                result = errno;
        }
    }
#else
    result = ::posix_fallocate(fd, 0, size);
#endif
    if (result == 0)
        return true;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size != oldSize)
        ::ftruncate(fd, oldSize); // room taken half-way goes back
    errno = result;
    return false;
}

// The side copy of an in-place write, so that a kill half-way through it can be undone: before
// the file's own bytes are overwritten, the new bytes are written and synced beside it under
// "." + the file's name + JournalMark, with what they are for and a checksum; a load (or the next
// save) that finds a whole side copy whose writer is gone finishes the write, and removes a torn
// one. The file is then always its old bytes or its new ones. Layout: JournalMagic, the file's
// device and inode and the lengths of its name and of the bytes (five 64-bit numbers), the name,
// the bytes, and the SHA-256 of all that went before.
constexpr char JournalMark[] = ".lw-journal";
constexpr char JournalMagic[8] = {'L', 'W', 'J', 'O', 'U', 'R', 'N', '1'};
constexpr qsizetype JournalHeaderSize = 40;
constexpr qsizetype JournalHashSize = 32;

QByteArray journalPath(const Place& place, const QByteArray& target) {
    const QByteArray name = target.sliced(target.lastIndexOf('/') + 1);
    return place.folder + '.' + name.first(qMin<qsizetype>(name.size(), 200)) + JournalMark;
}

bool isJournalName(QByteArrayView name) {
    return name.size() > qsizetype(sizeof JournalMark) && name.startsWith('.') && name.endsWith(JournalMark);
}

void putNumber(QByteArray& out, quint64 value) {
    for (int i = 0; i < 8; ++i, value >>= 8)
        out += char(value & 0xff);
}

quint64 numberAt(QByteArrayView bytes, qsizetype at) {
    quint64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

QByteArray journalImage(const struct stat& st, QByteArrayView name, QByteArrayView bytes) {
    QByteArray image;
    image.reserve(JournalHeaderSize + name.size() + bytes.size() + JournalHashSize);
    image.append(JournalMagic, sizeof JournalMagic);
    putNumber(image, quint64(st.st_dev));
    putNumber(image, quint64(st.st_ino));
    putNumber(image, quint64(name.size()));
    putNumber(image, quint64(bytes.size()));
    image += name;
    image += bytes;
    image += QCryptographicHash::hash(image, QCryptographicHash::Sha256);
    return image;
}

// What a side copy holds, when it is whole.
struct Journal {
    bool whole = false;
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray name;
    QByteArray bytes;
};

Journal parseJournal(const QByteArray& image) {
    Journal journal;
    if (image.size() < JournalHeaderSize + JournalHashSize ||
        std::memcmp(image.constData(), JournalMagic, sizeof JournalMagic) != 0)
        return journal;
    const quint64 nameSize = numberAt(image, 24);
    const quint64 size = numberAt(image, 32);
    if (nameSize > 4096 || size > quint64(MaxFileSize) ||
        quint64(image.size()) != JournalHeaderSize + nameSize + size + JournalHashSize)
        return journal;
    const QByteArrayView body(image.constData(), image.size() - JournalHashSize);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != image.last(JournalHashSize))
        return journal;
    journal.whole = true;
    journal.device = numberAt(image, 8);
    journal.inode = numberAt(image, 16);
    journal.name = image.sliced(JournalHeaderSize, qsizetype(nameSize));
    journal.bytes = image.sliced(JournalHeaderSize + qsizetype(nameSize), qsizetype(size));
    return journal;
}

// Reads the whole side copy `fd` (bounded: a side copy is never far above MaxFileSize).
bool readJournal(int fd, QByteArray& image) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MaxFileSize + 8192)
        return false;
    image.resize(qsizetype(st.st_size));
    qsizetype at = 0;
    while (at < image.size()) {
        const ssize_t n = ::pread(fd, image.data() + at, size_t(image.size() - at), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
    }
    image.truncate(at);
    return true;
}

// Overwrites the file `fd`, whose room for `bytes` is taken, with them; flushed to the disk.
bool overwrite(int fd, QByteArrayView bytes) {
    if (::lseek(fd, 0, SEEK_SET) != 0 || !writeWhole(fd, bytes))
        return false;
    const bool truncated = ::ftruncate(fd, off_t(bytes.size())) == 0;
    crashPoint();
    return truncated && syncData(fd);
}

// Finishes or removes the side copy at `journal` in `folder`: the file it names is `target` when
// given, or read from the copy (the sweep of a whole folder). A side copy still held by its writer
// is left alone, as is one of another file whose name starts the same (a long name is cut).
void finishJournal(const QByteArray& journal, const QByteArray& folder, QByteArrayView target) {
    const int fd = ::open(journal.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    QByteArray image;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !readJournal(fd, image)) {
        ::close(fd);
        return;
    }
    const Journal parsed = parseJournal(image);
    image.clear();
    bool remove = !parsed.whole;
    if (parsed.whole) {
        const QByteArray file = folder + parsed.name;
        if ((!target.isEmpty() && file != target) || parsed.name.contains('/')) {
            ::close(fd);
            return;
        }
        const int out = ::open(file.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat st;
        if (out < 0) {
            remove = errno == ENOENT; // the file is gone: nothing to finish
        } else if (::fstat(out, &st) == 0 && S_ISREG(st.st_mode) && quint64(st.st_dev) == parsed.device &&
                   quint64(st.st_ino) == parsed.inode) {
            remove = reserve(out, st.st_size, off_t(parsed.bytes.size())) && overwrite(out, parsed.bytes);
        } else {
            remove = true; // another file stands under the name now: the copy is of no use
        }
        if (out >= 0)
            ::close(out);
    }
    if (remove)
        ::unlink(journal.constData());
    ::close(fd);
}

// Finishes what a killed in-place write of `target` left (finishJournal).
void finishInPlaceWrite(const Place& place, const QByteArray& target) {
    finishJournal(journalPath(place, target), place.folder, target);
}

// Writes the side copy of an in-place write of `bytes` to the file `st` describes, `target`, and
// gives it its name: -1 with errno when it cannot be written, or the copy's descriptor, whose lock
// keeps a sweep off it until the write in place is done.
int writeJournal(const Place& place, const QByteArray& target, const struct stat& st, QByteArrayView bytes) {
    QByteArray temporary;
    const int fd = createTemporary(place, 0600, temporary);
    if (fd < 0)
        return -1;
    const QByteArray image = journalImage(st, target.sliced(target.lastIndexOf('/') + 1), bytes);
    bool ok = writeWhole(fd, image) && syncData(fd) && publish(fd, place, temporary) &&
              moveInPlace(temporary, journalPath(place, target));
    if (!ok) {
        const int error = errno;
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        ::close(fd);
        errno = error;
        return -1;
    }
    syncFolder(place.folder);
    return fd;
}

// Writes `bytes` over the existing file `target` where it stands, for a file the user may write in
// a folder where they may not create files, and for a file of several names. The room for the new
// bytes is taken first, so a full disk leaves the old file whole; where a file may be created
// beside it, the new bytes go to a side copy first (finishJournal), so a kill leaves the old bytes
// or, after the next load, the new ones. Flushed to the disk before it returns.
WriteResult writeInPlace(const QByteArray& target, QByteArrayView bytes) {
    const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return systemFailure(errno);
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        ::close(fd);
        return WriteResult::failure(u"通常のファイルではありません"_s);
    }
    const Place place = placeOf(target);
    finishInPlaceWrite(place, target);
    ok = ok && ::fstat(fd, &st) == 0;
    // Without a side copy (a folder where no file may be created, or no room for one) the write
    // goes on unguarded, its room still taken first.
    int journal = ok ? writeJournal(place, target, st, bytes) : -1;
    bool reserved = ok && reserve(fd, st.st_size, off_t(bytes.size()));
    if (!reserved && journal >= 0 && (errno == ENOSPC || errno == EDQUOT)) {
        // Room for the file but not for its side copy as well: the save matters more.
        ::unlink(journalPath(place, target).constData());
        ::close(journal);
        journal = -1;
        reserved = reserve(fd, st.st_size, off_t(bytes.size()));
    }
    ok = reserved && overwrite(fd, bytes);
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok && errno != EINTR) {
        ok = false;
        error = errno;
    }
    if (journal >= 0) {
        // A write that failed after its room was taken may have changed the file: its side copy
        // stays for the next load to finish. One that changed nothing goes.
        if (ok || !reserved) {
            ::unlink(journalPath(place, target).constData());
            crashPoint();
        }
        ::close(journal);
    }
    return ok ? WriteResult::success() : systemFailure(error);
}

} // namespace

WriteResult replaceFile(const QString& path, QByteArrayView bytes, Durability durability) {
    if (path.isEmpty())
        return WriteResult::failure(u"ファイル名がありません"_s);
    if (const QString problem = fileNameProblem(path); !problem.isEmpty())
        return WriteResult::failure(problem);
    bool exists = false;
    struct stat st;
    int error = 0;
    const QByteArray target = finalPath(path, exists, st, error);
    if (target.isEmpty())
        return systemFailure(ELOOP);
    if (error != 0)
        return systemFailure(error);

    // A new file is created as open() always does (the umask applies); a replaced one keeps its
    // set-up, and the new bytes are not readable by others before it is copied.
    mode_t mode = 0666;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return WriteResult::failure(u"フォルダーです"_s);
        if (!S_ISREG(st.st_mode))
            return WriteResult::failure(u"通常のファイルではありません"_s);
        if (::access(target.constData(), W_OK) != 0)
            return systemFailure(errno);
        // Every name of a file of several names must see the new bytes: a new file would take
        // only one of them.
        if (st.st_nlink > 1)
            return writeInPlace(target, bytes);
        mode = 0600;
    }

    const Place place = placeOf(target);
    sweepStaleTemporaries(place.folder, place.prefix);
    finishInPlaceWrite(place, target);
    QByteArray temporary;
    const int fd = createTemporary(place, mode, temporary);
    if (fd < 0) {
        error = errno;
        if (exists && (error == EACCES || error == EPERM))
            return writeInPlace(target, bytes);
        return systemFailure(error);
    }
    bool ok = !exists || copySetUp(fd, st);
    if (ok && exists)
        copyAttributes(target, fd);
    ok = ok && writeWhole(fd, bytes);
    ok = ok && (durability == Durability::NotSynced || syncData(fd));
    ok = ok && publish(fd, place, temporary);
    if (ok && !moveInPlace(temporary, target))
        ok = false;
    error = ok ? 0 : errno;
    if (!ok && !temporary.isEmpty())
        ::unlink(temporary.constData());
    if (::close(fd) != 0 && ok && errno != EINTR) // after the rename: the lock lasts until then
        return systemFailure(errno);
    if (!ok)
        return systemFailure(error);
    if (durability == Durability::SyncedToDisk)
        syncFolder(place.folder);
    return WriteResult::success();
}

void sweepStaleTemporaries(const QString& path) {
    if (path.isEmpty())
        return;
    bool exists = false;
    struct stat st;
    int error = 0;
    const QByteArray target = finalPath(path, exists, st, error);
    if (target.isEmpty())
        return;
    const Place place = placeOf(target);
    sweepStaleTemporaries(place.folder, place.prefix);
    finishInPlaceWrite(place, target);
}

void sweepStaleTemporariesIn(const QString& folder) {
    if (folder.isEmpty())
        return;
    QByteArray name = QFile::encodeName(folder);
    if (!name.endsWith('/'))
        name += '/';
    sweepStaleTemporaries(name, {});
    QList<QByteArray> journals;
    if (DIR* listing = ::opendir(name.constData())) {
        while (const dirent* entry = ::readdir(listing)) {
            if (isJournalName(QByteArrayView(entry->d_name)))
                journals << name + entry->d_name;
        }
        ::closedir(listing);
    }
    for (const QByteArray& journal : journals)
        finishJournal(journal, name, {});
}

FileUpdateLock::FileUpdateLock(const QString& path, std::chrono::milliseconds wait) {
    bool exists = false;
    struct stat st;
    int error = 0;
    QByteArray target = finalPath(path, exists, st, error);
    if (target.isEmpty())
        return;
    m_fd = ::open(placeOf(target).folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    // Polled rather than waited for in the kernel: a blocking flock() cannot be given a deadline.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::chrono::milliseconds pause(1);
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            break; // a folder that cannot be locked: nothing is locked
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            m_busy = true;
            break;
        }
        std::this_thread::sleep_for(qMin<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = qMin(2 * pause, std::chrono::milliseconds(50));
    }
    ::close(m_fd);
    m_fd = -1;
}

FileUpdateLock::~FileUpdateLock() {
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

} // namespace lw
