#pragma once

#include <QString>

namespace lw {

// Where the program keeps its files, fixed once at start-up.
//
// When the executable's folder is writable (a portable install, the build tree) everything lives
// beside the executable, as sellers expect. When it is not (installed under /usr), the settings
// file goes to the per-user configuration folder and the description file and browser profile to
// the per-user data folder, both of the application "Lotwright" (QStandardPaths' AppConfigLocation
// and AppLocalDataLocation for that name, without organisation).
struct ProgramPaths {
    QString executablePath;
    QString programFolder; // ends in the folder separator; holds temp.html and the browser profile
    QString settingsPath;  // the executable's name without its last extension, then ".ini"

    // The description file that HtmlCode writes: programFolder + "temp.html".
    QString previewPath() const;
    // The browser profile folder that Lotwright's own browser runs with: programFolder +
    // "browser-profile". Not created here: whoever starts the browser creates it (mode 0700).
    QString browserProfileFolder() const;
    // The Firefox profile folder that Lotwright's own Firefox runs with: programFolder +
    // "firefox-profile". Not created here either.
    QString firefoxProfileFolder() const;

    // The folder of the form profiles that replace or add to the built-in ones: "formprofiles" in
    // the settings file's folder. Not created here.
    QString formProfilesFolder() const;

    // Never fails. In the per-user case it creates the two per-user folders, so that the first
    // settings write and the first description can succeed; it never creates the settings file.
    // What killed saves left in the settings file's folder is removed (sweepStaleTemporariesIn).
    static ProgramPaths forExecutable(const QString& executablePath);
};

} // namespace lw
