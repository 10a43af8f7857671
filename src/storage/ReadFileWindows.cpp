#include "storage/ReadFile.h"

#include "storage/FileName.h"
#include "storage/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace lw {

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

} // namespace lw
