/*
 * Counts steps in a process-wide atomic and kills the process when the count equals the armed
 * step; at zero or less it counts nothing.
 */
#include "storage/CrashPoint.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace lw {

namespace {

std::atomic<int> g_crashAt{0};
std::atomic<int> g_passed{0};

} // namespace

void setCrashPoint(int step) {
    g_passed = 0;
    g_crashAt = step;
}

int crashPointsPassed() {
    return g_passed;
}

void crashPoint() {
    const int at = g_crashAt.load(std::memory_order_relaxed);
    if (at <= 0)
        return;
    if (++g_passed == at)
        ::kill(::getpid(), SIGKILL);
}

} // namespace lw
