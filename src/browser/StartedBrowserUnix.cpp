#include "browser/StartedBrowser.h"

#include <signal.h>
#include <unistd.h>

namespace lw {

StartedBrowser holdStartedBrowser(qint64 pid) {
    if (pid <= 0)
        return {};
    const pid_t group = getpgid(static_cast<pid_t>(pid));
    return {pid, group > 0 && group != getpgrp() ? qint64(group) : 0};
}

void keepStartedBrowser(const StartedBrowser&) {}

// A launcher script that is still waiting ends before it runs the browser, and a browser that a
// launcher left running ends with the launcher's group.
void endStartedBrowser(const StartedBrowser& started) {
    if (started.group > 0)
        kill(-static_cast<pid_t>(started.group), SIGTERM);
    else if (started.pid > 0)
        kill(static_cast<pid_t>(started.pid), SIGTERM);
}

} // namespace lw
