#include "storage/OwnerLock.h"

#include <QDir>

#include <windows.h>

namespace lw {

// A handle opened with no sharing: no other handle to the file can be had while it is open, and
// the system closes it when the process ends.
OwnerLock OwnerLock::take(const QString& path) {
    OwnerLock lock;
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lock;
    lock.m_handle = reinterpret_cast<qintptr>(handle);
    lock.m_path = path;
    return lock;
}

void OwnerLock::release() {
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = -1;
    m_path.clear();
}

void OwnerLock::removeAndRelease() {
    if (m_handle == -1)
        return;
    const QString path = m_path;
    release(); // a file open without sharing cannot be removed
    QFile::remove(path);
}

} // namespace lw
