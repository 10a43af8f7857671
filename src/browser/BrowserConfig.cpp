/*
 * Turns the stored browser settings into a checked BrowserConfig, finds the program to run and
 * builds its command line. read() does no looking up; its programSetting is in the form
 * resolveBrowserProgram() expects, and its port and profile folder go into launchArguments().
 */
#include "browser/BrowserConfig.h"

#include "platform/KnownBrowsers.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace lw {

BrowserConfig BrowserConfig::read(const Settings& settings, const ProgramPaths& paths) {
    // One reading of the file, each key with the default of the settings table.
    const QStringList values = settings.values(QList<Settings::KeyRead>{
        {SettingsKey::BrowserPath}, {SettingsKey::BrowserPort}, {SettingsKey::BrowserArguments, 1024}});
    BrowserConfig config;
    config.programSetting = values.at(0).trimmed();
    bool isNumber = false;
    const int port = values.at(1).trimmed().toInt(&isNumber);
    // "9222" gives 9222; "abc", "-1" and "70000" all give 0.
    config.port = isNumber && port > 0 && port <= 65535 ? port : 0;
    config.arguments = values.at(2);
    config.profileFolder = paths.browserProfileFolder();
    config.firefoxProfileFolder = paths.firefoxProfileFolder();
    config.settingsPath = QDir::toNativeSeparators(settings.path());
    return config;
}

QString resolveBrowserProgram(const QString& programSetting) {
    if (programSetting.isEmpty())
        return systemBrowserProgram();
#ifdef Q_OS_WIN
    const bool isPath = programSetting.contains(u'/') || programSetting.contains(u'\\');
#else
    const bool isPath = programSetting.contains(u'/');
#endif
    // A path is checked where it stands and never looked up on PATH, so a wrong one gives an empty
    // result instead of another browser.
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
    // Splits at spaces outside double quotes: --a "--b=c d" becomes two words.
    arguments += QProcess::splitCommand(config.arguments);
    if (asRoot)
        arguments.append(u"--no-sandbox"_s);
    // The address goes last, after the switches, and an empty one adds no word.
    if (!address.isEmpty())
        arguments.append(address);
    return arguments;
}

} // namespace lw
