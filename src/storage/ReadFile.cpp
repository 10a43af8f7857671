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
#elif defined(Q_OS_WIN)
#include <QDir>
#include <QFileInfo>

#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace lw {

QString tooLargeText() {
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

#elif defined(Q_OS_WIN)

// Opened with every sharing mode, so that a replacement of the file (replaceFile renames a new
// file over it) goes ahead while it is read, and this read keeps the old bytes; a moment where
// another program holds the file without sharing (a replacement under way) is waited out.
FileContent readFile(const QString& path) {
    FileContent content;
    if (path.isEmpty())
        return content;
    const std::wstring name = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (attempt > 0)
            ::Sleep(attempt < 100 ? 5 : 20);
        file = ::CreateFileW(name.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            break;
        error = ::GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION && error != ERROR_ACCESS_DENIED)
            break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        // A name Windows cannot hold (quotation marks, "*", "?") names no file either.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME)
            return content;
        content.status = FileContent::Failed;
        content.error = QFileInfo(path).isDir() ? u"フォルダーです"_s : qt_error_string(int(error));
        return content;
    }
    content.status = FileContent::Failed;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(file, &info)) {
        content.error = qt_error_string(int(::GetLastError()));
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        content.error = u"フォルダーです"_s;
    } else if (const quint64 size = quint64(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
               size > quint64(MaxFileSize)) {
        content.error = tooLargeText();
    } else {
        try {
            QByteArray bytes(qsizetype(size), Qt::Uninitialized);
            qsizetype done = 0;
            bool ok = true;
            while (done < bytes.size()) {
                DWORD n = 0;
                if (!::ReadFile(file, bytes.data() + done, DWORD(bytes.size() - done), &n, nullptr)) {
                    content.error = qt_error_string(int(::GetLastError()));
                    ok = false;
                    break;
                }
                if (n == 0)
                    break;
                done += n;
            }
            if (ok) {
                bytes.truncate(done);
                content.bytes = std::move(bytes);
                content.status = FileContent::Read;
            }
        } catch (const std::bad_alloc&) {
            content.error = outOfMemoryText();
        }
    }
    ::CloseHandle(file);
    return content;
}

#endif

} // namespace lw
