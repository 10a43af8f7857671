#include "platform/FileTypeAssociationWindows.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The root every key below lives under: the per-user part of HKEY_CLASSES_ROOT, which a user
// without administrator rights can write.
const wchar_t ClassesRoot[] = L"Software\\Classes\\";

std::wstring classesKey(const QString& subKey) {
    return std::wstring(ClassesRoot) + subKey.toStdWString();
}

// Opens or creates `subKey` (and its missing parents), sets its default value to `value` as
// REG_SZ, and closes it. A key that cannot be opened is neither written nor closed.
WriteResult setDefaultValue(const QString& subKey, const QString& value) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    const std::wstring path = classesKey(subKey);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key, &disposition) != ERROR_SUCCESS)
        return WriteResult::failure(u"cannot open the registry key "_s + subKey);

    // The data is the whole string and its terminating NUL; the size counts bytes.
    const std::wstring data = value.toStdWString();
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    const LSTATUS status =
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return WriteResult::failure(u"cannot set the registry value of "_s + subKey);
    return WriteResult::success();
}

// Deletes `subKey` with its subkeys (OpenWithProgids, shell\open\command…), which a plain
// RegDeleteKey refuses. A missing key is no failure.
WriteResult deleteTree(const QString& subKey) {
    const std::wstring path = classesKey(subKey);
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return WriteResult::failure(u"cannot delete the registry key "_s + subKey);
    return WriteResult::success();
}

// The program folder with exactly one "\" before the executable's name, and ".exe" always.
QString programFile(const QString& executablePath) {
    const QFileInfo info(executablePath);
    return QDir::toNativeSeparators(QDir(info.absolutePath()).filePath(info.completeBaseName() + u".exe"_s));
}

} // namespace

std::unique_ptr<FileTypeAssociation> FileTypeAssociation::forProgram(const QString& executablePath,
                                                                     const QString& iconSource) {
    Q_UNUSED(iconSource);
    return std::make_unique<FileTypeAssociationWindows>(executablePath);
}

FileTypeAssociationWindows::FileTypeAssociationWindows(QString executablePath)
    : m_executablePath(std::move(executablePath)) {}

QString FileTypeAssociationWindows::openCommand(const QString& executablePath) {
    return u"\""_s + programFile(executablePath) + u"\" \"%1\""_s;
}

QString FileTypeAssociationWindows::typeName() {
    return u"Lotwright 出品データ"_s;
}

QString FileTypeAssociationWindows::iconSource(const QString& executablePath) {
    return programFile(executablePath);
}

bool FileTypeAssociationWindows::opensListings() const {
    const std::wstring path = classesKey(u".qlx"_s);
    wchar_t value[64] = {};
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return false;
    return QString::fromWCharArray(value) == u"qlxfile"_s;
}

WriteResult FileTypeAssociationWindows::apply(FileTypeAction action) {
    WriteResult result;
    auto keep = [&result](const WriteResult& next) {
        if (result.ok && !next.ok)
            result = next;
    };

    switch (action) {
    case FileTypeAction::Register:
        keep(setDefaultValue(u".qlx"_s, u"qlxfile"_s));
        keep(setDefaultValue(u"qlxfile"_s, typeName()));
        keep(setDefaultValue(u"qlxfile\\shell\\open\\command"_s, openCommand(m_executablePath)));
        keep(setDefaultValue(u"qlxfile\\DefaultIcon"_s, iconSource(m_executablePath)));
        break;
    case FileTypeAction::Remove:
        keep(deleteTree(u".qlx"_s));
        keep(deleteTree(u"qlxfile"_s));
        break;
    case FileTypeAction::LeaveAlone:
        break;
    }

    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return result;
}

} // namespace lw
