#include "storage/ReadFile.h"

#include "storage/FileName.h"
#include "storage/SystemError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// Reads the ordinary file `fd` of `expected` bytes (a first guess only: the file may change while
// it is read) into `content`, refusing it once it passes MaxFileSize.
void readWhole(int fd, qsizetype expected, FileContent& content) {
    QByteArray bytes(qMin(expected, MaxFileSize) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > MaxFileSize) {
                content.error = tooLargeText();
                return;
            }
            bytes.resize(qMin(2 * bytes.size(), MaxFileSize + 1));
        }
        const size_t wanted = size_t(bytes.size() - size);
        const ssize_t n = ::read(fd, bytes.data() + size, wanted);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            content.error = systemErrorText(errno);
            return;
        }
        size += n;
        // A short read that reaches the size seen before is the end: no second call to learn it.
        if (n == 0 || (size_t(n) < wanted && size == expected)) {
            if (size > MaxFileSize) {
                content.error = tooLargeText();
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
FileContent readFile(const QString& path) {
    FileContent content;
    if (path.isEmpty())
        return content;
    if (const QString problem = fileNameProblem(path); !problem.isEmpty()) {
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
        content.error = systemErrorText(error);
        return content;
    }
    content.status = FileContent::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        content.error = systemErrorText(errno);
    } else if (S_ISDIR(st.st_mode)) {
        content.error = u"フォルダーです"_s;
    } else if (!S_ISREG(st.st_mode)) {
        content.error = u"通常のファイルではありません"_s;
    } else if (st.st_size > MaxFileSize) {
        content.error = tooLargeText();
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

} // namespace lw
