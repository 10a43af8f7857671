#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <functional>
#include <optional>

namespace lw {

// How Lotwright drives a browser.
enum class BrowserKind {
    DevTools, // the Chrome DevTools Protocol: Chromium and the browsers built on it
    Bidi,     // WebDriver BiDi: Firefox
};

// One browser Lotwright can drive, as the desktop knows it.
struct KnownBrowser {
    QStringView name; // as the seller reads it: "Firefox", "Chromium", …
    BrowserKind kind;
    QList<QStringView> programs;   // program names on PATH, the usual first
    QList<QStringView> desktopIds; // desktop entries without ".desktop", in lower case
};

// Firefox, Chromium, Google Chrome, Microsoft Edge, Brave: the order in which they are tried when
// the desktop names no default browser Lotwright can drive.
const QList<KnownBrowser>& knownBrowsers();

// Looks a program name up on PATH; an absolute path, or empty when it is not there.
using FindProgram = std::function<QString(const QString& name)>;

// One browser found on the machine.
struct FoundBrowser {
    QString name;
    QString program; // absolute path
    BrowserKind kind;
};

// The known browsers that `find` finds, in the order of knownBrowsers(), each once. Pure.
QList<FoundBrowser> foundBrowsers(const FindProgram& find);

// The browser to use when "BrowserPath" is empty: the desktop's default browser
// (`defaultDesktopId`, the answer of `xdg-settings get default-web-browser`) when it is a known
// one found by `find`, else the first known browser found. Empty when none is found. Pure.
QString defaultBrowserProgram(const QString& defaultDesktopId, const FindProgram& find);

// The desktop's answer to `xdg-settings get default-web-browser` (e.g. "firefox-esr.desktop"),
// empty when xdg-settings is missing, fails or takes longer than a moment. Not on Windows.
QString desktopDefaultBrowser();

// The browser to use when "BrowserPath" is empty, as this platform finds it; empty when none is.
// - Unix: defaultBrowserProgram with the desktop's default browser and PATH.
// - Windows: the user's default browser (the https UserChoice's ProgId, its shell\open\command)
//   when it is one Lotwright can drive; else Chrome, Edge, Brave, Chromium (chrome.exe too),
//   Firefox, each by its App Paths entry or its usual folder (Program Files, LocalAppData), Firefox
//   from the Microsoft Store by its alias in LocalAppData\Microsoft\WindowsApps; else PATH.
QString systemBrowserProgram();

// The browsers the message "no browser found" suggests installing, on this platform, joined by
// "、": those of `kind` only when given.
QString browserNamesToInstall(std::optional<BrowserKind> kind = std::nullopt);

// The kind of the known browser whose program is `program` (its name, or the name of the file a
// link leads to); `fallback` when the name is not one of them.
BrowserKind browserKindByName(const QString& program, BrowserKind fallback);
// Whether the name of `program` (or of the file a link leads to) is one of a known browser.
bool isKnownBrowserProgram(const QString& program);

// How long a launcher's "--version" is waited for.
inline constexpr std::chrono::milliseconds VersionBound{1000};

// The kind of browser `program` starts: by its name when it is a known one, else (a launcher of
// the seller's own) by what its "--version" prints, waited for VersionBound at most, whatever it
// started ended after it (programVersionText); DevTools when that does not name Firefox. Blocks:
// the window uses browserKindOfLater().
BrowserKind browserKindOf(const QString& program);
// The same without blocking the calling thread: `done` is called with the kind, on the thread of
// the application object, unless `context` is gone by then; at once for a known browser's name.
void browserKindOfLater(const QString& program, QObject* context, std::function<void(BrowserKind)> done);

} // namespace lw
