// lotwright-browser.so: the browser layer of the window program, loaded on its first browser
// command (see BrowserPlugin.h).
#include "app/BrowserPlugin.h"
#include "browser/BrowserCommands.h"
#include "browser/CdpBrowserDriver.h"

#include <QObject>

namespace lw {
namespace {

class CdpBrowserSession final : public BrowserSession {
public:
    CdpBrowserSession(Settings& settings, const ProgramPaths& paths, BrowserPlugin::FailureHandler failed,
                      BrowserPlugin::PasteHandler pasted)
        : m_driver(settings, paths)
        , m_commands(settings, paths, m_driver) {
        QObject::connect(&m_commands, &BrowserCommands::failed, &m_commands,
                         [failed = std::move(failed)](const QString& message) {
                             if (failed)
                                 failed(message);
                         });
        QObject::connect(&m_commands, &BrowserCommands::pasted, &m_commands,
                         [pasted = std::move(pasted)](const PasteReport& report) {
                             if (pasted)
                                 pasted(report);
                         });
    }

    void preview(const Listing& listing) override { m_commands.preview(listing); }
    void paste(const Listing& listing) override { m_commands.paste(listing); }
    void openBoothPage(const Listing& listing) override { m_commands.openBoothPage(listing); }
    void openHomePage() override { m_commands.openHomePage(); }

private:
    // The commands go before the driver they use.
    CdpBrowserDriver m_driver;
    BrowserCommands m_commands;
};

} // namespace

class CdpBrowserPlugin : public QObject, public BrowserPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LotwrightBrowserPlugin_iid)
    Q_INTERFACES(lw::BrowserPlugin)
public:
    std::unique_ptr<BrowserSession> create(Settings& settings, const ProgramPaths& paths,
                                           FailureHandler failed, PasteHandler pasted) override {
        return std::make_unique<CdpBrowserSession>(settings, paths, std::move(failed), std::move(pasted));
    }
};

} // namespace lw

#include "lotwright-browser.moc"
