// A stand-in browser for the Windows build's tests: it starts a child of its own, writes both
// process ids to the file LOTWRIGHT_PIDS_FILE names, and then waits, never answering on any port.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        ::Sleep(120000);
        return 0;
    }
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    char command[MAX_PATH + 16];
    std::snprintf(command, sizeof command, "\"%s\" --child", self);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
        return 1;
    if (const char* file = std::getenv("LOTWRIGHT_PIDS_FILE")) {
        if (FILE* out = std::fopen(file, "w")) {
            std::fprintf(out, "%lu %lu\n", ::GetCurrentProcessId(), child.dwProcessId);
            std::fclose(out);
        }
    }
    ::Sleep(120000);
    return 0;
}
