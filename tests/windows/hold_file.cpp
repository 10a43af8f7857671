// Another program holding a file open, for the save tests: hold_file PATH SHARING opens PATH for
// reading with the sharing SHARING names ("read", "none", "all": read, write and delete), says
// "held" on standard output, and keeps the file open until its standard input ends.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc != 3)
        return 2;
    DWORD share = 0;
    if (std::strcmp(argv[2], "read") == 0)
        share = FILE_SHARE_READ;
    else if (std::strcmp(argv[2], "all") == 0)
        share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file =
        ::CreateFileA(argv[1], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    ::CloseHandle(file);
    return 0;
}
