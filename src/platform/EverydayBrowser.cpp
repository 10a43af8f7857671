#include "platform/EverydayBrowser.h"

#include "platform/KnownBrowsers.h"

#include <QDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw {

bool isEverydayBrowserProcess(const QString& program, const QString& commandLine,
                              const QStringList& ownProfileFolders) {
    if (!isKnownBrowserProgram(program))
        return false;
    // A browser's helper processes (renderers, content processes) belong to a main one.
    const QString words = u' ' + commandLine + u' ';
    if (words.contains(u" --type="_s) || words.contains(u" -contentproc "_s))
        return false;
    return std::none_of(ownProfileFolders.begin(), ownProfileFolders.end(), [&](const QString& own) {
        return !own.isEmpty() && words.contains(QDir::cleanPath(own));
    });
}

} // namespace lw
