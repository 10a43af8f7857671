#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace lw {

// What `program --version` prints on its standard output (its first 4 KiB), waited for at most
// `bound`; empty when it cannot be started, fails to finish in time or is killed. Whatever the
// program started is ended with it (its process group on Unix), so that a launcher that starts a
// browser instead of answering leaves nothing running. Blocks the calling thread for up to `bound`
// and a moment: call it off the window's thread.
QByteArray programVersionText(const QString& program, std::chrono::milliseconds bound);

} // namespace lw
