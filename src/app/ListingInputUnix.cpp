#include "app/ListingInput.h"

#include "storage/FileName.h"
#include "storage/ReadFile.h"
#include "storage/SystemError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The whole of a stream (standard input, a pipe, a FIFO) up to its end, blocking as `cat` does;
// refused once it passes the largest listing the window reads.
bool readStream(int fd, QByteArray& bytes, QString& reason) {
    constexpr qsizetype Limit = lw::MaxFileSize;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            reason = lw::systemErrorText(errno);
            return false;
        }
        if (n == 0)
            return true;
        if (bytes.size() + n > Limit) {
            reason = lw::tooLargeText();
            return false;
        }
        try {
            bytes.append(chunk, n);
        } catch (const std::bad_alloc&) {
            reason = u"メモリが足りません"_s;
            return false;
        }
    }
}

} // namespace

// The bytes of the listing named on the command line: "-" is standard input; an ordinary file is
// read whole; a pipe or FIFO is read to its end. A FIFO is opened without waiting for a writer
// (open() never hangs) and then waits for one, as `cat` does: a writer that comes late is read,
// and until one comes the program waits (Ctrl+C or a signal ends it). LoadListing would read
// anything unreadable as the empty listing; from the command line that is an error.
bool readListing(const QString& path, QByteArray& bytes, QString& reason) {
    if (path == u"-"_s)
        return readStream(STDIN_FILENO, bytes, reason);
    if (reason = lw::fileNameProblem(path); !reason.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = lw::systemErrorText(errno);
        return false;
    }
    struct stat st;
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        reason = lw::systemErrorText(errno);
    } else if (S_ISDIR(st.st_mode)) {
        reason = u"フォルダーです"_s;
    } else if (S_ISREG(st.st_mode) && st.st_size > lw::MaxFileSize) {
        reason = lw::tooLargeText(); // before a byte of it is read
    } else if (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        if (S_ISFIFO(st.st_mode)) {
            // Until a writer has opened the FIFO, poll() reports nothing (Linux): wait for one.
            pollfd wait{fd, POLLIN, 0};
            while (::poll(&wait, 1, -1) < 0 && errno == EINTR) {
            }
        }
        ok = readStream(fd, bytes, reason);
    } else {
        reason = u"通常のファイルではありません"_s;
    }
    ::close(fd);
    return ok;
}

void useBinaryOutput() {}

} // namespace lw
