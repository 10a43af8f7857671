/*
 * Gets the command line and the parent's console from Win32, leaving argc and argv unread.
 */
#include "app/ProgramArguments.h"

#include <cstdio>

#include <windows.h>

#include <shellapi.h>

namespace lw {

QStringList programArguments(int, char*[]) {
    QStringList arguments;
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!words)
        return arguments;
    // fromWCharArray copies each word, so the single block that holds them can be freed after the
    // loop.
    for (int i = 0; i < count; ++i)
        arguments.append(QString::fromWCharArray(words[i]));
    ::LocalFree(words);
    return arguments;
}

void useParentConsole() {
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    // A redirected output already has a valid handle and is kept.
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS))
        std::freopen("CONOUT$", "w", stdout);
}

} // namespace lw
