#include "storage/ReadFile.h"

#include "storage/FileName.h"
#include "storage/SystemError.h"

#include <QFile>

#include <new>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

using namespace Qt::StringLiterals;

namespace lw {

QString TooLargeText() {
    return u"大きすぎます"_s;
}

namespace {

QString outOfMemoryText() {
    return u"メモリが足りません"_s;
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

// Reads the ordinary file `fd` of `expected` bytes (a first guess only: the file may change while
// it is read) into `content`, refusing it once it passes MaxFileSize.
void readWhole(int fd, qsizetype expected, FileContent& content) {
    QByteArray bytes(qMin(expected, MaxFileSize) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > MaxFileSize) {
                content.error = TooLargeText();
                return;
            }
            bytes.resize(qMin(2 * bytes.size(), MaxFileSize + 1));
        }
        const size_t wanted = size_t(bytes.size() - size);
        const ssize_t n = ::read(fd, bytes.data() + size, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            content.error = SystemErrorText(errno);
            return;
        }
        size += n;
        // A short read that reaches the size seen before is the end: no second call to learn it.
        if (n == 0 || (size_t(n) < wanted && size == expected)) {
            if (size > MaxFileSize) {
                content.error = TooLargeText();
                return;
            }
            bytes.truncate(size);
            content.bytes = std::move(bytes);
            content.status = FileContent::Read;
            return;
        }
    }
}

} // namespace

// Plain system calls: non-blocking, so that a FIFO or a device is refused at once.
FileContent ReadFile(const QString& path) {
    FileContent content;
    if (path.isEmpty())
        return content;
    if (const QString problem = FileNameProblem(path); !problem.isEmpty()) {
        content.status = FileContent::Failed;
        content.error = problem;
        return content;
    }
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return content; // nothing there, or a link to nothing: a save creates the file
        content.status = FileContent::Failed;
        content.error = SystemErrorText(error);
        return content;
    }
    content.status = FileContent::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        content.error = SystemErrorText(errno);
    } else if (S_ISDIR(st.st_mode)) {
        content.error = u"フォルダーです"_s;
    } else if (!S_ISREG(st.st_mode)) {
        content.error = u"通常のファイルではありません"_s;
    } else if (st.st_size > MaxFileSize) {
        content.error = TooLargeText();
    } else {
        try {
            readWhole(fd, qsizetype(st.st_size), content);
        } catch (const std::bad_alloc&) {
            content.bytes.clear();
            content.status = FileContent::Failed;
            content.error = outOfMemoryText();
        }
    }
    ::close(fd);
    return content;
}

#else

FileContent ReadFile(const QString& path) {
    FileContent content;
    if (path.isEmpty())
        return content;
    const QFileInfo info(path);
    if (!info.exists())
        return content;
    content.status = FileContent::Failed;
    if (info.isDir()) {
        content.error = u"フォルダーです"_s;
        return content;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = file.errorString();
        return content;
    }
    if (file.size() > MaxFileSize) {
        content.error = TooLargeText();
        return content;
    }
    try {
        QByteArray bytes = file.read(MaxFileSize + 1);
        if (file.error() != QFileDevice::NoError) {
            content.error = file.errorString();
            return content;
        }
        if (bytes.size() > MaxFileSize) {
            content.error = TooLargeText();
            return content;
        }
        content.bytes = std::move(bytes);
        content.status = FileContent::Read;
    } catch (const std::bad_alloc&) {
        content.error = outOfMemoryText();
    }
    return content;
}

#endif

} // namespace lw
