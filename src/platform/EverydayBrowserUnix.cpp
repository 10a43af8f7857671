#include "platform/EverydayBrowser.h"

#include "platform/KnownBrowsers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace lw {

bool everydayBrowserRuns(const QStringList& ownProfileFolders) {
    const QDir proc(u"/proc"_s);
    const uint me = uint(::getuid());
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        pid.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        const QString folder = proc.filePath(pid);
        const QFileInfo info(folder);
        if (info.ownerId() != me)
            continue;
        const QString program = QFileInfo(folder + u"/exe"_s).symLinkTarget();
        if (program.isEmpty() || !isKnownBrowserProgram(program))
            continue;
        QFile cmdline(folder + u"/cmdline"_s);
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QString words = QString::fromLocal8Bit(cmdline.read(256 * 1024)).replace(QChar(0), u' ');
        if (isEverydayBrowserProcess(program, words, ownProfileFolders))
            return true;
    }
    return false;
}

} // namespace lw
