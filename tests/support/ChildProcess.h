#pragma once

#include <functional>

namespace lw::test {

// Runs `body` in a forked child process and returns its result (0-255), or -1 when the child
// died of a signal. Only plain file work belongs in `body`: the child is a copy of this process.
int runInChild(const std::function<int()>& body);

// The same in two steps, for children that run at the same time: startChild() returns the
// child's process id (or -1), waitForChild() its result as runInChild() gives it. Start children
// from one thread only: a child forked while another thread forks may hang.
int startChild(const std::function<int()>& body);
int waitForChild(int pid);

// The same as an ordinary user: when this process runs as root, the child first drops to the
// user "nobody" (uid and gid 65534, no supplementary groups), so that file permissions bind it.
// Run as any other user, the child keeps that user. The files it works on must be reachable for it.
int runAsOrdinaryUser(const std::function<int()>& body);

// Whether runAsOrdinaryUser() runs as another user than this process.
bool dropsPrivileges();

} // namespace lw::test
