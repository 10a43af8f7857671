#include "platform/VersionProbe.h"

#include <QProcess>

using namespace Qt::StringLiterals;

namespace lw {

QByteArray programVersionText(const QString& program, std::chrono::milliseconds bound) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {u"--version"_s});
    if (!process.waitForFinished(int(bound.count()))) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return {};
    return process.readAllStandardOutput().left(4096);
}

} // namespace lw
