#include "platform/KnownBrowsers.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace lw {

QString desktopDefaultBrowser() {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(u"xdg-settings"_s, {u"get"_s, u"default-web-browser"_s});
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput().left(256)).trimmed();
}

QString systemBrowserProgram() {
    return defaultBrowserProgram(desktopDefaultBrowser(),
                                 [](const QString& name) { return QStandardPaths::findExecutable(name); });
}

QString browserNamesToInstall(std::optional<BrowserKind> kind) {
    return kind == BrowserKind::DevTools ? u"Chromium、Google Chrome、Microsoft Edge、Brave"_s
                                         : u"Firefox、Chromium、Google Chrome、Microsoft Edge、Brave"_s;
}

} // namespace lw
