// Linked into every test program of a sanitizer build. LeakSanitizer checks for leaks when the
// program exits. QtTest's watchdog thread has been joined by then, but it drops its last hold on
// its thread data only after the join has returned. A busy machine can run the leak check in that
// gap, and the check then reports the data (152 bytes allocated inside Qt Core) as leaked. This
// handler runs before the check: the sanitizer registers its check at start-up, before any handler
// of the program, and handlers run in reverse order. It waits until that thread is gone.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr char WatchdogName[] = "QtTest Watchdog";
constexpr int MaxWaitMs = 2000;

bool watchdogRuns() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        char path[320]; // d_name holds at most 255 bytes
        std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue; // that thread has just ended
        char name[32] = {};
        const ssize_t n = ::read(fd, name, sizeof name - 1);
        ::close(fd);
        if (n > 0 && std::strncmp(name, WatchdogName, sizeof WatchdogName - 1) == 0)
            found = true;
    }
    ::closedir(tasks);
    return found;
}

void waitForTheWatchdog() {
    const timespec step{0, 1000000};
    for (int waited = 0; waited < MaxWaitMs && watchdogRuns(); ++waited)
        ::nanosleep(&step, nullptr);
}

[[maybe_unused]] const int registered = std::atexit(waitForTheWatchdog);

} // namespace
