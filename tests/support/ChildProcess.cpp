/*
 * Runs a callback in a forked child and turns its exit status into an int, with a start step and a
 * wait step that callers use together or apart.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lw::test {
namespace {

pid_t fork(const std::function<int()>& body, bool drop) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Groups and gid go before the uid, because a process that is no longer root may not
        // change them.
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(254);
        ::_exit(body() & 0xFF);
    }
    return pid;
}

int wait(pid_t pid) {
    // A failed fork's -1 must not reach waitpid(), where it means any child.
    if (pid < 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int runInChild(const std::function<int()>& body) {
    return wait(fork(body, false));
}

int startChild(const std::function<int()>& body) {
    return fork(body, false);
}

int waitForChild(int pid) {
    return wait(pid);
}

int runAsOrdinaryUser(const std::function<int()>& body) {
    return wait(fork(body, dropsPrivileges()));
}

bool dropsPrivileges() {
    return ::geteuid() == 0;
}

} // namespace lw::test
