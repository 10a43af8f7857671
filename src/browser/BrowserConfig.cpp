/*
 * Reads the browser settings into one BrowserConfig, finds the program to start and builds its
 * command line. read() takes the values from the settings and paths; its programSetting is meant
 * for resolveBrowserProgram(), where an empty text means searching for a browser, and the whole
 * config goes to launchArguments(). A problem is reported by value, not by exception: port 0 for
 * an unusable port, an empty string for a program that was not found.
 */
#include "browser/BrowserConfig.h"

#include "platform/KnownBrowsers.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <QDir>
#include <QSettings>
#endif

using namespace Qt::StringLiterals;

namespace lw {

BrowserConfig BrowserConfig::read(const Settings& settings, const ProgramPaths& paths) {
    // One reading of the file, each key with the default of the settings table.
    const QStringList values = settings.values(QList<Settings::KeyRead>{
        {SettingsKey::BrowserPath}, {SettingsKey::BrowserPort}, {SettingsKey::BrowserArguments, 1024}});
    // The values come back in the order of the keys above, so the indexes below must change
    // together with that list.
    BrowserConfig config;
    config.programSetting = values.at(0).trimmed();
    bool isNumber = false;
    const int port = values.at(1).trimmed().toInt(&isNumber);
    // Anything but a whole number from 1 to 65535 becomes 0: "9222" gives 9222, while "abc", "-1"
    // and "70000" give 0.
    config.port = isNumber && port > 0 && port <= 65535 ? port : 0;
    config.arguments = values.at(2);
    config.profileFolder = paths.browserProfileFolder();
    config.firefoxProfileFolder = paths.firefoxProfileFolder();
    config.settingsPath = settings.path();
    return config;
}

#ifdef Q_OS_WIN
namespace {

// Where the browsers install on Windows: the program's name, registered under App Paths, and its
// folder under Program Files (a machine-wide install) or the user's LocalAppData (a per-user one).
struct WindowsBrowser {
    QStringView program;
    QStringView folder;
};
constexpr WindowsBrowser WindowsBrowsers[] = {
    {u"chrome.exe", u"Google/Chrome/Application"},
    {u"msedge.exe", u"Microsoft/Edge/Application"},
    {u"brave.exe", u"BraveSoftware/Brave-Browser/Application"},
    {u"chromium.exe", u"Chromium/Application"},
    {u"firefox.exe", u"Mozilla Firefox"},
};

bool isProgramFile(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile();
}

// A registered path counts only if the file exists, so an entry left behind by an uninstalled
// browser falls through to the next place.
QString findWindowsBrowser(const WindowsBrowser& browser) {
    for (const QString& root : {u"HKEY_CURRENT_USER"_s, u"HKEY_LOCAL_MACHINE"_s}) {
        const QSettings appPath(root + u"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\"_s +
                                    browser.program.toString(),
                                QSettings::NativeFormat);
        // With the native format, QSettings reads a registry key's unnamed value under the name
        // "Default".
        QString path = appPath.value(u"Default"_s).toString().trimmed();
        // Registered paths may be quoted. The size test keeps a lone quote, which both starts and
        // ends the text, from giving sliced() a negative length.
        if (path.size() > 1 && path.startsWith(u'"') && path.endsWith(u'"'))
            path = path.sliced(1, path.size() - 2);
        if (isProgramFile(path))
            return QDir::fromNativeSeparators(path);
    }
    for (const char* variable : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "LOCALAPPDATA"}) {
        const QString folder = qEnvironmentVariable(variable);
        if (folder.isEmpty())
            continue;
        const QString path =
            QDir::fromNativeSeparators(folder) + u'/' + browser.folder + u'/' + browser.program;
        if (isProgramFile(path))
            return path;
    }
    return QString();
}

} // namespace
#endif

QString resolveBrowserProgram(const QString& programSetting) {
    if (programSetting.isEmpty()) {
#ifdef Q_OS_WIN
        // The table order is the order of preference: the first browser found wins, whichever is
        // the system's default.
        for (const WindowsBrowser& browser : WindowsBrowsers) {
            const QString found = findWindowsBrowser(browser);
            if (!found.isEmpty())
                return found;
        }
#endif
        return defaultBrowserProgram(desktopDefaultBrowser(), [](const QString& name) {
            return QStandardPaths::findExecutable(name);
        });
    }
#ifdef Q_OS_WIN
    const bool isPath = programSetting.contains(u'/') || programSetting.contains(u'\\');
#else
    const bool isPath = programSetting.contains(u'/');
#endif
    // A path is taken as it is or refused; it is not searched for elsewhere. A bare name goes to
    // the search path below.
    if (isPath) {
        const QFileInfo info(programSetting);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(programSetting);
}

QStringList launchArguments(const BrowserConfig& config, const QString& address, bool asRoot) {
    QStringList arguments{u"--remote-debugging-port=%1"_s.arg(config.port),
                          u"--user-data-dir=%1"_s.arg(config.profileFolder), u"--no-first-run"_s,
                          u"--no-default-browser-check"_s};
    // splitCommand() respects double quotes, so an argument with spaces stays whole: --a "b c"
    // gives two arguments.
    arguments += QProcess::splitCommand(config.arguments);
    // Chromium refuses to start as root while its sandbox is on.
    if (asRoot)
        arguments.append(u"--no-sandbox"_s);
    if (!address.isEmpty())
        arguments.append(address);
    return arguments;
}

} // namespace lw
