#pragma once

#include "LotwrightConfig.h"
#include "browser/PasteReport.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include <functional>
#include <memory>

namespace lw {

struct Listing;
struct ProgramPaths;
class Settings;

// The browser commands of one run of the window program. Each returns at once; a failure the
// seller has to know about reaches the `failed` handler given to BrowserPlugin::create().
class BrowserSession {
public:
    virtual ~BrowserSession() = default;
    virtual void preview(const Listing& listing) = 0;
    virtual void paste(const Listing& listing) = 0;
    virtual void openBoothPage(const Listing& listing) = 0;
    virtual void openHomePage() = 0;
};

// The browser layer (DevTools client, network and WebSocket stack) lives in a plugin,
// "lotwright-browser.so", which the window program loads on the first browser command: none of it
// is needed to show the window. See browserPluginPaths() for where it lies.
class BrowserPlugin {
public:
    using FailureHandler = std::function<void(const QString& message)>;
    using PasteHandler = std::function<void(const PasteReport& report)>;

    virtual ~BrowserPlugin() = default;
    // `settings` must outlive the session; `failed` and `pasted` are called on the thread of the
    // session: `pasted` once at the end of every Paste, with what it did to the form.
    virtual std::unique_ptr<BrowserSession> create(Settings& settings, const ProgramPaths& paths,
                                                   FailureHandler failed, PasteHandler pasted) = 0;
};

// The places where the plugin of the program in `programFolder` may lie, in the order they are
// tried: beside the program (the build tree, a portable copy), then the installed place, the
// library folder's "lotwright/" reached from the program folder ("../lib/<triplet>/lotwright"
// under /usr/bin, fixed at build time, so any install prefix works).
inline QStringList browserPluginPaths(const QString& programFolder) {
    const QString name = QStringLiteral("/lotwright-browser.so");
    return {programFolder + name,
            QDir::cleanPath(programFolder + QStringLiteral("/" LOTWRIGHT_PLUGIN_DIR_FROM_BINDIR)) + name};
}

// The first of browserPluginPaths() that exists, or the empty text when there is none.
inline QString browserPluginPath(const QString& programFolder) {
    for (const QString& path : browserPluginPaths(programFolder)) {
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

} // namespace lw

#define LotwrightBrowserPlugin_iid "org.lotwright.BrowserPlugin/1"
Q_DECLARE_INTERFACE(lw::BrowserPlugin, LotwrightBrowserPlugin_iid)
