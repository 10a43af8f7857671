#include "storage/ReplaceFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstring>
#include <vector>

#include <windows.h>

#include <restartmanager.h>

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

// The program that has the file open, as the Restart Manager names it, or the empty text when it
// cannot tell (Wine, a program of another user).
QString holderOf(const std::wstring& file) {
    DWORD session = 0;
    wchar_t key[CCH_RM_SESSION_KEY + 1] = {};
    if (::RmStartSession(&session, 0, key) != ERROR_SUCCESS)
        return {};
    QString name;
    const wchar_t* files[] = {file.c_str()};
    if (::RmRegisterResources(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS) {
        RM_PROCESS_INFO processes[8];
        UINT needed = 0;
        UINT count = 8;
        DWORD reasons = 0;
        if (::RmGetList(session, &needed, &count, processes, &reasons) == ERROR_SUCCESS) {
            for (UINT i = 0; i < count && name.isEmpty(); ++i) {
                if (processes[i].Process.dwProcessId != ::GetCurrentProcessId())
                    name = QString::fromWCharArray(processes[i].strAppName).trimmed();
            }
        }
    }
    ::RmEndSession(session);
    return name;
}

WriteResult heldFailure(const std::wstring& file) {
    const QString holder = holderOf(file);
    if (holder.isEmpty())
        return WriteResult::failure(u"ほかのプログラムがこのファイルを開いているため保存できません。"
                                    "そのプログラムでファイルを閉じてから、もう一度保存してください。"_s);
    return WriteResult::failure(u"「%1」がこのファイルを開いているため保存できません。"
                                "「%1」でファイルを閉じてから、もう一度保存してください。"_s.arg(holder));
}

WriteResult readOnlyFailure() {
    return WriteResult::failure(u"このファイルは読み取り専用のため保存できません。ファイルのプロパティで"
                                "「読み取り専用」を外すか、別の名前で保存してください。"_s);
}

WriteResult folderFailure() {
    return WriteResult::failure(u"このフォルダーには新しいファイルを作れないため保存できません。"
                                "別のフォルダーに保存してください。"_s);
}

// Errors that another program holding the file open gives (a reader, a virus scanner, the
// search indexer): the replacement is tried again for a moment.
bool isBusy(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED || error == ERROR_USER_MAPPED_FILE;
}

// What a system without the POSIX rename of a handle answers (before Windows 10 1607, Wine 8).
bool isUnsupported(DWORD error) {
    return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED;
}

constexpr int BusyTries = 25; // 20 ms apart: half a second, long enough for a scanner's look
constexpr char16_t Letters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr qsizetype RandomLetters = 8;
const QString TemporaryMark = u".lw-"_s;

// ".<name>.lw-" of the file called `fileName`: the start of its temporaries' names.
QString temporaryPrefix(const QString& fileName) {
    return u'.' + fileName.left(200) + TemporaryMark;
}

// Whether `entry` is the name of a temporary of replaceFile (of any file when `fileName` is empty).
bool isTemporaryName(const QString& entry, const QString& fileName) {
    if (!entry.startsWith(u'.') || entry.size() < 1 + TemporaryMark.size() + RandomLetters)
        return false;
    const qsizetype mark = entry.size() - RandomLetters - TemporaryMark.size();
    if (QStringView(entry).mid(mark, TemporaryMark.size()) != TemporaryMark)
        return false;
    for (qsizetype i = entry.size() - RandomLetters; i < entry.size(); ++i) {
        if (!std::char_traits<char16_t>::find(Letters, 62, entry[i].unicode()))
            return false;
    }
    return fileName.isEmpty() || entry.startsWith(temporaryPrefix(fileName));
}

// Removes the temporaries in `folder` that no live replacement holds: a replacement keeps its
// temporary open without delete sharing, so deleting a live one fails, and a killed one's is free.
void sweep(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isTemporaryName(entry, fileName))
            ::DeleteFileW(nativeName(dir.filePath(entry)).c_str());
    }
}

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

bool setLength(HANDLE file, qint64 length) {
    LARGE_INTEGER place;
    place.QuadPart = length;
    return ::SetFilePointerEx(file, place, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

// The file's bytes overwritten where it is, for a file in a folder that refuses new files: the
// room for the new bytes is taken first, so a full disk leaves the old bytes whole.
WriteResult writeInPlace(const std::wstring& target, QByteArrayView bytes) {
    HANDLE file = ::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            return heldFailure(target);
        return error == ERROR_ACCESS_DENIED ? readOnlyFailure() : windowsFailure(error);
    }
    LARGE_INTEGER old;
    if (!::GetFileSizeEx(file, &old)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        return windowsFailure(error);
    }
    if (bytes.size() > old.QuadPart && !setLength(file, bytes.size())) {
        const DWORD error = ::GetLastError();
        setLength(file, old.QuadPart);
        ::CloseHandle(file);
        return windowsFailure(error);
    }
    // Back to the start without cutting the file; the end is set after the last byte.
    LARGE_INTEGER start;
    start.QuadPart = 0;
    const bool ok = ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && writeWhole(file, bytes) &&
                    ::SetEndOfFile(file) && ::FlushFileBuffers(file);
    const DWORD error = ok ? 0 : ::GetLastError();
    ::CloseHandle(file);
    return ok ? WriteResult::success() : windowsFailure(error);
}

// The rename of the open temporary over `target` with POSIX semantics: a program that has the old
// file open with delete sharing keeps reading the old bytes, and the name is the new file's.
DWORD renameOpenFile(HANDLE file, const std::wstring& target) {
    // FILE_RENAME_INFO with its Flags (FileRenameInfoEx, Windows 10 1607 and later).
    struct RenameInfo {
        DWORD flags;
        HANDLE rootDirectory;
        DWORD fileNameLength;
        WCHAR fileName[1];
    };
    constexpr auto FileRenameInfoExClass = FILE_INFO_BY_HANDLE_CLASS(22);
    constexpr DWORD ReplaceIfExists = 0x1, PosixSemantics = 0x2;
    const size_t nameBytes = target.size() * sizeof(wchar_t);
    std::vector<char> buffer(offsetof(RenameInfo, fileName) + nameBytes + sizeof(wchar_t), 0);
    auto* info = reinterpret_cast<RenameInfo*>(buffer.data());
    info->flags = ReplaceIfExists | PosixSemantics;
    info->fileNameLength = DWORD(nameBytes);
    std::memcpy(info->fileName, target.c_str(), nameBytes);
    if (::SetFileInformationByHandle(file, FileRenameInfoExClass, info, DWORD(buffer.size())))
        return ERROR_SUCCESS;
    return ::GetLastError();
}

} // namespace

// The new bytes go to a temporary file beside the file (".<name>.lw-<8 letters>"), held open
// without delete sharing (which marks it as live for the sweep), then renamed over the file in one
// step: through the open handle with POSIX semantics, else (older systems, Wine) by MoveFileExW once
// it is closed. Not ReplaceFileW: that one removes the old file before the new one takes its name
// (Wine), so a reader in that moment finds no file. The new file takes the old one's attributes,
// and the folder's security as any new file does. A program holding the file without delete
// sharing makes the rename fail: it is tried again for a moment, then said with its name.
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
        return readOnlyFailure();
    if (exists) {
        // A file whose security lets the user read it but not write it is read-only as well (a
        // program holding it open says so with a sharing violation, which the rename handles).
        HANDLE probe = ::CreateFileW(targetName.c_str(), FILE_WRITE_DATA,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe != INVALID_HANDLE_VALUE)
            ::CloseHandle(probe);
        else if (::GetLastError() == ERROR_ACCESS_DENIED)
            return readOnlyFailure();
    }
    sweep(info.absolutePath(), info.fileName());

    const QString prefix = info.absolutePath() + u'/' + temporaryPrefix(info.fileName());
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        QString name = prefix;
        quint64 random = QRandomGenerator::global()->generate64();
        for (int i = 0; i < RandomLetters; ++i, random /= 62)
            name += QChar(Letters[random % 62]);
        temporary = nativeName(name);
        file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_ACCESS_DENIED)
                return exists ? writeInPlace(targetName, bytes) : folderFailure();
            if (error != ERROR_FILE_EXISTS)
                return windowsFailure(error);
        }
    }
    if (file == INVALID_HANDLE_VALUE)
        return windowsFailure(ERROR_FILE_EXISTS);
    bool ok = writeWhole(file, bytes) && (durability == Durability::NotSynced || ::FlushFileBuffers(file));
    DWORD error = ok ? 0 : ::GetLastError();
    if (ok) {
        // The temporary file was hidden while it was being written; the new file takes the old
        // one's attributes (hidden, archive…).
        FILE_BASIC_INFO basic = {};
        basic.FileAttributes = exists ? attributes : FILE_ATTRIBUTE_NORMAL;
        ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
        for (int attempt = 0; attempt < BusyTries; ++attempt) {
            if (attempt > 0)
                ::Sleep(20);
            error = renameOpenFile(file, targetName);
            if (error == ERROR_SUCCESS) {
                ::CloseHandle(file);
                return WriteResult::success();
            }
            if (!isBusy(error))
                break;
        }
    }
    ::CloseHandle(file);
    if (ok && isUnsupported(error)) {
        const DWORD flags = durability == Durability::SyncedToDisk ? MOVEFILE_WRITE_THROUGH : 0;
        for (int attempt = 0; attempt < BusyTries; ++attempt) {
            if (attempt > 0)
                ::Sleep(20);
            if (::MoveFileExW(temporary.c_str(), targetName.c_str(), flags | MOVEFILE_REPLACE_EXISTING))
                return WriteResult::success();
            error = ::GetLastError();
            if (!isBusy(error))
                break;
        }
    }
    ::DeleteFileW(temporary.c_str());
    if (ok && isBusy(error))
        return heldFailure(targetName);
    return windowsFailure(error);
}

void sweepStaleTemporaries(const QString& path) {
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    sweep(info.absolutePath(), info.fileName());
}

void sweepStaleTemporariesIn(const QString& folder) {
    sweep(folder, QString());
}

// A named mutex of the session per folder (its path as Windows compares names: case-insensitive),
// which the system hands on when its owner dies.
FileUpdateLock::FileUpdateLock(const QString& path, std::chrono::milliseconds wait) {
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath()).toLower();
    const QString name =
        u"Local\\lotwright-update-"_s +
        QString::fromLatin1(QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex());
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(name.utf16()));
    if (!mutex)
        return;
    const DWORD waited = ::WaitForSingleObject(mutex, DWORD(wait.count()));
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        m_mutex = mutex;
        return;
    }
    ::CloseHandle(mutex);
    m_busy = waited == WAIT_TIMEOUT;
}

FileUpdateLock::~FileUpdateLock() {
    if (m_mutex) {
        ::ReleaseMutex(m_mutex);
        ::CloseHandle(m_mutex);
    }
}

} // namespace lw
