#pragma once

#include "browserapi/BrowserSession.h"
#include "browserapi/PasteReport.h"

#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

namespace lw {

struct ProgramPaths;
class Settings;

// The browser layer (DevTools and WebDriver BiDi clients, the network and WebSocket stack) lives in
// a plugin, "lotwright-browser.so", which the window program loads on its first browser command
// (BrowserPluginLoader): none of it is needed to show the window.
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

} // namespace lw

// The interface's version: a plugin of another version does not load.
#define LotwrightBrowserPlugin_iid "org.lotwright.BrowserPlugin/3"
Q_DECLARE_INTERFACE(lw::BrowserPlugin, LotwrightBrowserPlugin_iid)
