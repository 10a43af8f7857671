// lotwright-browser.so: the browser layer of the window program, loaded on its first browser
// command (see browserapi/BrowserPlugin.h).
#include "app/AnyBrowserSession.h"
#include "browserapi/BrowserPlugin.h"

#include <QObject>

namespace lw {

// Makes the sessions of the window program: each drives whichever browser answers.
class AnyBrowserPlugin : public QObject, public BrowserPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LotwrightBrowserPlugin_iid)
    Q_INTERFACES(lw::BrowserPlugin)
public:
    std::unique_ptr<BrowserSession> create(Settings& settings, const ProgramPaths& paths,
                                           FailureHandler failed, PasteHandler pasted) override {
        return std::make_unique<AnyBrowserSession>(settings, paths, std::move(failed), std::move(pasted));
    }
};

} // namespace lw

#include "lotwright-browser.moc"
