#include "platform/VersionProbe.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace lw {

// The program leads a process group of its own, so that one signal ends it and its children.
QByteArray programVersionText(const QString& program, std::chrono::milliseconds bound) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, {u"--version"_s});
    if (!process.waitForStarted(int(bound.count())))
        return {};
    const pid_t group = pid_t(process.processId());
    const bool finished = process.waitForFinished(int(bound.count()));
    ::kill(-group, SIGKILL); // what it left running, and the program itself when it is still there
    if (!finished) {
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return {};
    return process.readAllStandardOutput().left(4096);
}

} // namespace lw
