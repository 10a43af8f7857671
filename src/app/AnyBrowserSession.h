#pragma once

#include "app/FocusKeeper.h"
#include "browser/AnyBrowserDriver.h"
#include "browser/BrowserCommands.h"
#include "browserapi/BrowserPlugin.h"
#include "browserapi/BrowserSession.h"

namespace lw {

// The browser commands of one window, run in click order on whichever browser answers (the
// DevTools protocol for the Chromium family, WebDriver BiDi for Firefox: AnyBrowserDriver), with
// the window's focus kept while a Paste runs. `settings` must outlive the session.
class AnyBrowserSession final : public BrowserSession {
public:
    AnyBrowserSession(Settings& settings, const ProgramPaths& paths, BrowserPlugin::FailureHandler failed,
                      BrowserPlugin::PasteHandler pasted);

    void run(BrowserCommand command, const Listing& listing) override;

private:
    FocusKeeper m_focus;
    // The commands go before the driver they use.
    AnyBrowserDriver m_driver;
    BrowserCommands m_commands;
};

} // namespace lw
