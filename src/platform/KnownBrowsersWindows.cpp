#include "platform/KnownBrowsers.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// Where the browsers install on Windows: the program's name, registered under App Paths, and its
// folder under Program Files (a machine-wide install) or the user's LocalAppData (a per-user one).
// Chromium's program is chrome.exe too.
struct WindowsBrowser {
    QStringView program;
    QStringView folder;
};
constexpr WindowsBrowser WindowsBrowsers[] = {
    {u"chrome.exe", u"Google/Chrome/Application"},
    {u"msedge.exe", u"Microsoft/Edge/Application"},
    {u"brave.exe", u"BraveSoftware/Brave-Browser/Application"},
    {u"chrome.exe", u"Chromium/Application"},
    {u"firefox.exe", u"Mozilla Firefox"},
};

bool isProgramFile(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile();
}

QString findWindowsBrowser(const WindowsBrowser& browser) {
    for (const QString& root : {u"HKEY_CURRENT_USER"_s, u"HKEY_LOCAL_MACHINE"_s}) {
        const QSettings appPath(root + u"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\"_s +
                                    browser.program.toString(),
                                QSettings::NativeFormat);
        QString path = appPath.value(u"Default"_s).toString().trimmed();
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

// A program of the Microsoft Store by its alias in LocalAppData\Microsoft\WindowsApps (Firefox from
// the Store lives in a folder of the system's). The alias is a reparse point only the system
// follows: that it is there is enough.
QString storeAlias(QStringView program) {
    const QString folder = qEnvironmentVariable("LOCALAPPDATA");
    if (folder.isEmpty())
        return QString();
    const QString path = QDir::fromNativeSeparators(folder) + u"/Microsoft/WindowsApps/"_s + program;
    const DWORD attributes =
        ::GetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? path
                                                                                             : QString();
}

// The program a shell command starts: its first word in quotation marks, else everything up to the
// first ".exe", else its first word.
QString commandProgram(const QString& command) {
    const QString text = command.trimmed();
    if (text.startsWith(u'"')) {
        const qsizetype end = text.indexOf(u'"', 1);
        return end > 1 ? text.mid(1, end - 1) : QString();
    }
    const qsizetype exe = text.indexOf(u".exe"_s, 0, Qt::CaseInsensitive);
    return exe > 0 ? text.left(exe + 4) : text.section(u' ', 0, 0);
}

// The user's default browser for https addresses, when it is one Lotwright can drive.
QString defaultWindowsBrowser() {
    const QSettings choice(
        u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\https\\UserChoice"_s,
        QSettings::NativeFormat);
    const QString progId = choice.value(u"ProgId"_s).toString().trimmed();
    if (progId.isEmpty() || progId.contains(u'\\') || progId.contains(u'/'))
        return QString();
    for (const QString& root :
         {u"HKEY_CURRENT_USER\\Software\\Classes\\"_s, u"HKEY_LOCAL_MACHINE\\Software\\Classes\\"_s}) {
        const QSettings command(root + progId + u"\\shell\\open\\command"_s, QSettings::NativeFormat);
        const QString text = command.value(u"Default"_s).toString();
        if (text.trimmed().isEmpty())
            continue;
        const QString program = commandProgram(text);
        if (isKnownBrowserProgram(program) && isProgramFile(program))
            return QDir::fromNativeSeparators(program);
        return QString();
    }
    return QString();
}

} // namespace

QString systemBrowserProgram() {
    if (const QString found = defaultWindowsBrowser(); !found.isEmpty())
        return found;
    for (const WindowsBrowser& browser : WindowsBrowsers) {
        if (const QString found = findWindowsBrowser(browser); !found.isEmpty())
            return found;
    }
    if (const QString found = storeAlias(u"firefox.exe"); !found.isEmpty())
        return found;
    return defaultBrowserProgram(QString(),
                                 [](const QString& name) { return QStandardPaths::findExecutable(name); });
}

QString browserNamesToInstall(std::optional<BrowserKind> kind) {
    return kind == BrowserKind::DevTools ? u"Microsoft Edge、Google Chrome、Brave、Chromium"_s
                                         : u"Microsoft Edge、Google Chrome、Firefox、Brave、Chromium"_s;
}

} // namespace lw
