#include "storage/ReadFile.h"

#include "storage/SystemError.h"

#include <QFile>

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

#ifdef Q_OS_UNIX

// Plain system calls: non-blocking, so that a FIFO or a device is refused at once.
FileContent ReadFile(const QString& path) {
    FileContent content;
    if (path.isEmpty())
        return content;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        struct stat st;
        if (error == ENOENT && ::lstat(name.constData(), &st) != 0)
            return content;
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
    } else {
        // The size is a first guess only: the file may change while it is read.
        QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
        qsizetype size = 0;
        for (;;) {
            if (size == bytes.size())
                bytes.resize(2 * bytes.size());
            const size_t wanted = size_t(bytes.size() - size);
            const ssize_t n = ::read(fd, bytes.data() + size, wanted);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                content.error = SystemErrorText(errno);
                break;
            }
            size += n;
            // A short read that reaches the size seen above is the end: no second call to learn it.
            if (n == 0 || (size_t(n) < wanted && size == qsizetype(st.st_size))) {
                bytes.truncate(size);
                content.bytes = std::move(bytes);
                content.status = FileContent::Read;
                break;
            }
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
    if (!info.exists() && !info.isSymLink())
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
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        content.error = file.errorString();
        return content;
    }
    content.bytes = std::move(bytes);
    content.status = FileContent::Read;
    return content;
}

#endif

} // namespace lw
