#include "support/ChildProcess.h"

#include <cerrno>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lw::test {
namespace {

int runForked(const std::function<int()>& body, bool drop) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(254);
        ::_exit(body() & 0xFF);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int runInChild(const std::function<int()>& body) {
    return runForked(body, false);
}

int runAsOrdinaryUser(const std::function<int()>& body) {
    return runForked(body, dropsPrivileges());
}

bool dropsPrivileges() {
    return ::geteuid() == 0;
}

} // namespace lw::test
