#include "browser/StartedBrowser.h"

#include <QDir>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace lw {

std::optional<StartedBrowser> startBrowser(const QString& program, const QStringList& arguments,
                                           const QString& folder) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    // The browser's chatter is not Lotwright's to show.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return std::nullopt;
    return holdStartedBrowser(pid);
}

QString startFailureText(const QString& program, const QString& settingsPath) {
    return u"ブラウザー「%1」を起動できませんでした。設定ファイル「%2」の BrowserPath と BrowserArguments を"
           u"確かめてください。"_s.arg(QDir::toNativeSeparators(program), settingsPath);
}

} // namespace lw
