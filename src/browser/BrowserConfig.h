#pragma once

#include <QString>
#include <QStringList>

namespace lw {

class Settings;
struct ProgramPaths;

// How Lotwright finds and starts its browser, read from the settings file at every use.
struct BrowserConfig {
    QString programSetting; // "BrowserPath": a path or a program name; empty: look on PATH
    int port = 0;           // "BrowserPort": 0 lets the browser choose and report it
    QString arguments;      // "BrowserArguments": extra words for the browser's command line
    QString profileFolder;  // the browser profile Lotwright starts its browser with
    QString settingsPath;   // named in the messages that tell the seller what to fix (native separators)

    // The profile Lotwright starts its Firefox with, which keeps profiles of its own form.
    QString firefoxProfileFolder;

    // Reads "BrowserPath", "BrowserPort" and "BrowserArguments"; a port that is not a number in
    // 1-65535 counts as 0. Never fails.
    static BrowserConfig read(const Settings& settings, const ProgramPaths& paths);
};

// The absolute path of the browser program: the setting itself when it is a path, a program name
// looked up on PATH, or with an empty setting the desktop's default browser when Lotwright can
// drive it, else the first known browser on PATH (platform/KnownBrowsers.h). Empty when nothing
// executable is found.
QString resolveBrowserProgram(const QString& programSetting);

// The command line (without the program) that starts the browser at `address` on the profile
// folder with the debugging port of `config`. `asRoot` adds --no-sandbox, which Chromium needs
// when run by root. `address` may be empty.
QStringList launchArguments(const BrowserConfig& config, const QString& address, bool asRoot);

} // namespace lw
