/*
 * Keeps the table of browsers the program can drive and answers from it which are installed, which
 * one to start and which protocol a given program speaks. The table is read in two directions:
 * from an entry to an installed program, through the caller's `find`, and from a program's file
 * name back to its entry. Its order is also the order of preference. A program is run to learn its
 * kind only when neither its name nor its link target is in the table.
 */
#include "platform/KnownBrowsers.h"

#include "platform/VersionProbe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QThreadPool>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace lw {

// Built on the first call and shared afterwards, also by the pool thread of browserKindOfLater.
// The views point at string literals, so copies of an entry stay valid.
const QList<KnownBrowser>& knownBrowsers() {
    using K = BrowserKind;
    static const QList<KnownBrowser> browsers{
        {u"Firefox",
         K::Bidi,
         {u"firefox-esr", u"firefox"},
         {u"firefox-esr", u"firefox", u"org.mozilla.firefox"}},
        {u"Chromium",
         K::DevTools,
         {u"chromium", u"chromium-browser"},
         {u"chromium", u"chromium-browser", u"org.chromium.chromium"}},
        {u"Google Chrome",
         K::DevTools,
         {u"google-chrome", u"google-chrome-stable", u"chrome"},
         {u"google-chrome", u"google-chrome-stable", u"com.google.chrome"}},
        {u"Microsoft Edge",
         K::DevTools,
         {u"microsoft-edge", u"microsoft-edge-stable", u"msedge"},
         {u"microsoft-edge", u"microsoft-edge-stable", u"com.microsoft.edge"}},
        {u"Brave", K::DevTools, {u"brave-browser", u"brave"}, {u"brave-browser", u"com.brave.browser"}},
    };
    return browsers;
}

namespace {

QString firstProgram(const KnownBrowser& browser, const FindProgram& find) {
    for (const QStringView program : browser.programs) {
        const QString found = find(program.toString());
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

std::optional<KnownBrowser> browserNamed(const QString& fileName) {
    // A Windows program is known by its name without ".exe", in any case.
    QString name = fileName;
    // "Firefox.EXE" becomes "firefox". Without the suffix the case is kept, so a plain "Firefox"
    // matches no entry.
    if (name.endsWith(u".exe"_s, Qt::CaseInsensitive)) {
        name.chop(4);
        name = name.toLower();
    }
    for (const KnownBrowser& browser : knownBrowsers()) {
        if (std::any_of(browser.programs.begin(), browser.programs.end(),
                        [&](QStringView program) { return name == program; }))
            return browser;
    }
    return std::nullopt;
}

std::optional<KnownBrowser> browserOfProgram(const QString& program) {
    if (const std::optional<KnownBrowser> named = browserNamed(QFileInfo(program).fileName()))
        return named;
    // The given name goes first, so a link called "google-chrome" is recognised whatever its
    // target is called. Otherwise all links are resolved: "my-browser" leading to "firefox-esr"
    // counts as Firefox. The path is empty when the file does not exist.
    const QString target = QFileInfo(program).canonicalFilePath();
    return target.isEmpty() ? std::nullopt : browserNamed(QFileInfo(target).fileName());
}

} // namespace

QList<FoundBrowser> foundBrowsers(const FindProgram& find) {
    QList<FoundBrowser> found;
    for (const KnownBrowser& browser : knownBrowsers()) {
        const QString program = firstProgram(browser, find);
        if (!program.isEmpty())
            found.append({browser.name.toString(), program, browser.kind});
    }
    return found;
}

QString defaultBrowserProgram(const QString& defaultDesktopId, const FindProgram& find) {
    // Lower case has to come before the suffix test, which is case-sensitive:
    // "Firefox-ESR.desktop" with a line break after it gives "firefox-esr".
    QString id = defaultDesktopId.trimmed().toLower();
    if (id.endsWith(u".desktop"_s))
        id.chop(8);
    for (const KnownBrowser& browser : knownBrowsers()) {
        if (id.isEmpty() || !std::any_of(browser.desktopIds.begin(), browser.desktopIds.end(),
                                         [&](QStringView known) { return id == known; }))
            continue;
        const QString program = firstProgram(browser, find);
        if (!program.isEmpty())
            return program;
    }
    // Reached for an empty or unknown id, and also when the default browser is known but `find`
    // has none of its programs.
    const QList<FoundBrowser> found = foundBrowsers(find);
    return found.isEmpty() ? QString() : found.first().program;
}

BrowserKind browserKindByName(const QString& program, BrowserKind fallback) {
    const std::optional<KnownBrowser> browser = browserOfProgram(program);
    return browser ? browser->kind : fallback;
}

bool isKnownBrowserProgram(const QString& program) {
    return browserOfProgram(program).has_value();
}

BrowserKind browserKindOf(const QString& program) {
    if (const std::optional<KnownBrowser> browser = browserOfProgram(program))
        return browser->kind;
    // The search is case-sensitive, and empty output counts as DevTools.
    return programVersionText(program, VersionBound).contains("Firefox") ? BrowserKind::Bidi
                                                                         : BrowserKind::DevTools;
}

void browserKindOfLater(const QString& program, QObject* context, std::function<void(BrowserKind)> done) {
    if (const std::optional<KnownBrowser> browser = browserOfProgram(program)) {
        // Here `done` runs before this function returns, on the caller's thread, so the caller
        // must be ready for it.
        done(browser->kind);
        return;
    }
    // The answer goes through the application object, which outlives the pool's threads (its
    // end waits for them), and reaches `done` only while `context` is there.
    QThreadPool::globalInstance()->start(
        [program, guard = QPointer<QObject>(context), done = std::move(done)] {
            const BrowserKind kind = browserKindOf(program);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, done, kind] {
                    // Tested on the application object's thread, not in the pool, so a context
                    // living on that thread cannot be destroyed between the test and the call.
                    if (guard)
                        done(kind);
                },
                Qt::QueuedConnection);
        });
}

} // namespace lw
