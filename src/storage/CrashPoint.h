#pragma once

namespace lw {

// A way for the crash tests to stop a save at one of its steps, as a kill at that moment would.
// The writers call crashPoint() after each system call that changes a file or a folder; it does
// nothing until a test calls setCrashPoint(n), after which the n-th step reached in the process
// kills it (SIGKILL: no destructor, flush or clean-up runs). A function, not an environment
// variable: nothing in a seller's environment can make a save stop half-way, and the tests set it
// in a forked child, whose parent looks at what the kill left.
void setCrashPoint(int step);
// The steps counted since setCrashPoint(), for a test that learns how many steps a save takes.
int crashPointsPassed();
void crashPoint();

} // namespace lw
