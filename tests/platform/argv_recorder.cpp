// Stands in for the program in the file-type tests: records which executable ran and with which
// arguments, so a test can see exactly what a desktop launcher passed.
// Writes to $LOTWRIGHT_ARGV_RECORD: the real path of this executable, then every argument after
// argv[0], each followed by a NUL. The file appears whole (written aside, then renamed).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char* argv[]) {
    const char* out = std::getenv("LOTWRIGHT_ARGV_RECORD");
    if (!out)
        return 2;
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n < 0)
        return 3;
    self[n] = '\0';

    std::string record(self);
    record += '\0';
    for (int i = 1; i < argc; ++i) {
        record += argv[i];
        record += '\0';
    }
    const std::string aside = std::string(out) + ".part";
    std::FILE* f = std::fopen(aside.c_str(), "wb");
    if (!f)
        return 4;
    const bool written = std::fwrite(record.data(), 1, record.size(), f) == record.size();
    if (std::fclose(f) != 0 || !written)
        return 5;
    return std::rename(aside.c_str(), out) == 0 ? 0 : 6;
}
