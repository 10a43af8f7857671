#include "storage/ReplaceFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The reason for the Windows error `error`, in the system's words (Japanese on a Japanese Windows).
WriteResult windowsFailure(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD size = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString reason = size > 0 ? QString::fromWCharArray(text, int(size)).trimmed() : QString();
    if (text)
        ::LocalFree(text);
    if (reason.isEmpty())
        reason = u"Windows のエラー %1"_s.arg(error);
    return WriteResult::failure(reason);
}

std::wstring nativeName(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// Errors that another program holding the file open gives (a reader, a virus scanner, the
// search indexer): the replacement is tried again for a while.
bool isBusy(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == ERROR_USER_MAPPED_FILE;
}

constexpr int BusyTries = 200; // 10 ms apart at first, then 20: about 4 s in all
constexpr char16_t Letters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool writeWhole(HANDLE file, QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(qMin<qsizetype>(left, qsizetype(1) << 30));
        if (!::WriteFile(file, p, chunk, &written, nullptr))
            return false;
        if (written == 0) {
            ::SetLastError(ERROR_DISK_FULL);
            return false;
        }
        p += written;
        left -= written;
    }
    return true;
}

} // namespace

// The new bytes go to a temporary file beside the file (".<name>.lw-<8 letters>"), which is then
// renamed over the file in one step (MoveFileExW). Not ReplaceFileW: that one removes the old file
// before the new one takes its name (Wine), so a reader in that moment finds no file; the new file
// takes the old one's attributes, and the folder's security as any new file does. A reader that
// has the file open without sharing its deletion makes Windows refuse the rename: it is tried
// again for a while, and a reader never sees part of a file.
WriteResult replaceFile(const QString& path, QByteArrayView bytes, Durability durability) {
    if (path.isEmpty())
        return WriteResult::failure(u"ファイル名がありません"_s);
    const QFileInfo info(path);
    const QString target = info.absoluteFilePath();
    const std::wstring targetName = nativeName(target);
    const DWORD attributes = ::GetFileAttributesW(targetName.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return WriteResult::failure(u"フォルダーです"_s);
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY))
        return windowsFailure(ERROR_ACCESS_DENIED);

    const QString prefix = info.absolutePath() + u"/."_s + info.fileName().left(200) + u".lw-"_s;
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        QString name = prefix;
        quint64 random = QRandomGenerator::global()->generate64();
        for (int i = 0; i < 8; ++i, random /= 62)
            name += QChar(Letters[random % 62]);
        temporary = nativeName(name);
        file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            return windowsFailure(::GetLastError());
    }
    if (file == INVALID_HANDLE_VALUE)
        return windowsFailure(ERROR_FILE_EXISTS);
    bool ok = writeWhole(file, bytes) && (durability == Durability::NotSynced || ::FlushFileBuffers(file));
    DWORD error = ok ? 0 : ::GetLastError();
    ::CloseHandle(file);
    if (!ok) {
        ::DeleteFileW(temporary.c_str());
        return windowsFailure(error);
    }
    // The temporary file was hidden while it was being written; the new file takes the old one's
    // attributes (hidden, archive…).
    ::SetFileAttributesW(temporary.c_str(), exists ? attributes : FILE_ATTRIBUTE_NORMAL);

    for (int attempt = 0; attempt < BusyTries; ++attempt) {
        if (attempt > 0)
            ::Sleep(attempt < 100 ? 10 : 20);
        const DWORD flags = durability == Durability::SyncedToDisk ? MOVEFILE_WRITE_THROUGH : 0;
        const bool replaced =
            ::MoveFileExW(temporary.c_str(), targetName.c_str(), flags | MOVEFILE_REPLACE_EXISTING);
        if (replaced)
            return WriteResult::success();
        error = ::GetLastError();
        if (!isBusy(error))
            break;
    }
    ::DeleteFileW(temporary.c_str());
    return windowsFailure(error);
}

void sweepStaleTemporaries(const QString&) {}
void sweepStaleTemporariesIn(const QString&) {}

FileUpdateLock::FileUpdateLock(const QString&, std::chrono::milliseconds) {}
FileUpdateLock::~FileUpdateLock() = default;

} // namespace lw
