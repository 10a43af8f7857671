/*
 * Decides which open window belongs to the configured browser by comparing program paths; the
 * first match in list order wins.
 */
#include "browser/TargetWindow.h"

#include <QFileInfo>

namespace lw {

namespace {

// canonicalFilePath() is empty for a file that does not exist; the path then stands as given, so
// it can still be compared.
QString canonicalUpper(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return (canonical.isEmpty() ? path : canonical).toUpper();
}

} // namespace

bool isSameProgram(const QString& windowProgram, const QString& browserProgram) {
    // Needed before contains(), which finds an empty string in every path.
    if (windowProgram.isEmpty() || browserProgram.isEmpty())
        return false;
    const QString window = canonicalUpper(windowProgram);
    const QString browser = canonicalUpper(browserProgram);
    if (window.contains(browser))
        return true;
    const QFileInfo windowInfo(window);
    const QFileInfo browserInfo(browser);
    return windowInfo.fileName() == browserInfo.fileName() || windowInfo.path() == browserInfo.path();
}

std::optional<BrowserWindow> findTargetWindow(const QList<BrowserWindow>& windows,
                                              const QString& browserProgram) {
    for (const BrowserWindow& window : windows) {
        if (isSameProgram(window.programPath, browserProgram))
            return window;
    }
    return std::nullopt;
}

} // namespace lw
