#pragma once

#include <QString>

namespace lw {

// Where the program keeps its files, fixed once at start-up.
//
// When the executable's folder is writable (a portable install, the build tree) everything lives
// beside the executable, as sellers expect. When it is not (installed under /usr), the settings
// file goes to the per-user configuration folder and the description file and browser profile to
// the per-user data folder.
struct ProgramPaths {
    QString executablePath;
    QString programFolder; // ends in the folder separator; holds temp.html and the browser profile
    QString settingsPath;  // the executable's name without extension, then ".ini"

    // The description file that HtmlCode writes: programFolder + "temp.html".
    QString previewPath() const;
    // The browser profile folder that Lotwright's own browser runs with.
    QString browserProfileFolder() const;

    static ProgramPaths forExecutable(const QString& executablePath);
};

} // namespace lw
