#pragma once

#include "browser/PasteReport.h"

#include <QString>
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

// The browser layer (DevTools client, network and WebSocket stack) lives in a plugin next to
// the program, "lotwright-browser.so", which the window program loads on the first browser
// command: none of it is needed to show the window.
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

// Where the plugin of the program in `programFolder` lies.
inline QString browserPluginPath(const QString& programFolder) {
    return programFolder + QStringLiteral("/lotwright-browser.so");
}

} // namespace lw

#define LotwrightBrowserPlugin_iid "org.lotwright.BrowserPlugin/1"
Q_DECLARE_INTERFACE(lw::BrowserPlugin, LotwrightBrowserPlugin_iid)
