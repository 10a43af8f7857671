/*
 * Decides where the program's files live by testing whether files can be created beside the
 * executable. forExecutable makes that choice once and fills in the paths. The accessors only join
 * fixed names to them, without touching the disk.
 */
#include "storage/ProgramPaths.h"

#include "storage/FolderAccess.h"
#include "storage/ReplaceFile.h"
#include "storage/TextHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace lw {

// Derived from settingsPath, not programFolder: in the per-user case the two can lie in different
// folders.
QString ProgramPaths::formProfilesFolder() const {
    return QFileInfo(settingsPath).absolutePath() + u"/formprofiles"_s;
}

QString ProgramPaths::previewPath() const {
    return programFolder + u"temp.html"_s;
}

QString ProgramPaths::browserProfileFolder() const {
    return programFolder + u"browser-profile"_s;
}

QString ProgramPaths::firefoxProfileFolder() const {
    return programFolder + u"firefox-profile"_s;
}

ProgramPaths ProgramPaths::forExecutable(const QString& executablePath) {
    const QFileInfo exe(executablePath);
    const QString exeFolder = exe.absolutePath();
    // Only the last suffix is dropped: "lot.v2.exe" gives "lot.v2.ini".
    const QString settingsName = exe.completeBaseName() + u".ini"_s;

    ProgramPaths paths;
    paths.executablePath = exe.absoluteFilePath();
    if (canCreateFilesIn(exeFolder)) {
        paths.programFolder = WithTrailingBackslash(exeFolder);
        paths.settingsPath = paths.programFolder + settingsName;
        sweepStaleTemporariesIn(exeFolder);
        return paths;
    }

    // The per-user folders of the application "Lotwright" (no organisation), whatever name the
    // running QCoreApplication has.
    const QString configFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Lotwright"_s;
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Lotwright"_s;
    // mkpath also creates missing parents and accepts a folder that already exists; its result is
    // not checked, so a failure shows only at a later write.
    QDir().mkpath(configFolder);
    QDir().mkpath(dataFolder);
    paths.programFolder = WithTrailingBackslash(dataFolder);
    paths.settingsPath = WithTrailingBackslash(configFolder) + settingsName;
    sweepStaleTemporariesIn(configFolder);
    return paths;
}

} // namespace lw
