#pragma once

// What the file-based fuzz targets share: a scratch file of their own and a broken promise.
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzz {

// A file name of this process in shared memory (or /tmp), so that inputs are not slowed by a disk.
inline QString scratch(const char* name) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return QString::fromLatin1(base) + QStringLiteral("/lotwright-fuzz-") + QString::number(getpid()) + u'-' +
           QString::fromLatin1(name);
}

// Stops the fuzzer with `what` when an invariant does not hold.
inline void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
