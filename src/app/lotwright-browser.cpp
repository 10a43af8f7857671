// lotwright-browser.so: the browser layer of the window program, loaded on its first browser
// command (see BrowserPlugin.h).
#include "app/BrowserPlugin.h"
#include "browser/AnyBrowserDriver.h"
#include "browser/BrowserCommands.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWindow>

namespace lw {
namespace {

// Keeps the keyboard focus in the program's window while a Paste runs: restoring a minimised
// browser window makes some window managers (openbox) give that window the focus, which the
// window that had it when the Paste started takes back. It watches from then until a moment
// after the Paste has ended, and only takes back a focus that left for another program; when the
// program had no focus as the Paste started, it does nothing.
class FocusKeeper : public QObject {
public:
    FocusKeeper() {
        // None in a program without windows (the tests of the commands).
        m_application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (m_application)
            connect(m_application, &QGuiApplication::focusWindowChanged, this, &FocusKeeper::focusChanged);
    }

    void pasteStarted() {
        m_window = m_application ? QGuiApplication::focusWindow() : nullptr;
        m_grace = QDeadlineTimer::Forever;
    }

    void pasteEnded() { m_grace = QDeadlineTimer(GraceMs); }

private:
    static constexpr int GraceMs = 1500;

    void focusChanged(QWindow* now) {
        if (now != nullptr || !m_window || m_grace.hasExpired())
            return;
        m_window->requestActivate();
    }

    QGuiApplication* m_application = nullptr;
    QPointer<QWindow> m_window;
    QDeadlineTimer m_grace{0};
};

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
        // A command that finishes starts the next one given, straight after this.
        QObject::connect(&m_commands, &BrowserCommands::finished, &m_focus, [this] {
            if (!m_running.isEmpty() && m_running.takeFirst())
                m_focus.pasteEnded();
            if (!m_running.isEmpty() && m_running.first())
                m_focus.pasteStarted();
        });
    }

    void preview(const Listing& listing) override {
        m_running.append(false);
        m_commands.preview(listing);
    }
    void paste(const Listing& listing) override {
        m_running.append(true);
        if (m_running.size() == 1)
            m_focus.pasteStarted();
        m_commands.paste(listing);
    }
    void openBoothPage(const Listing& listing) override {
        m_running.append(false);
        m_commands.openBoothPage(listing);
    }
    void openHomePage() override {
        m_running.append(false);
        m_commands.openHomePage();
    }

private:
    FocusKeeper m_focus;
    QList<bool> m_running; // the commands given and not yet finished, in order: true for a Paste
    // The commands go before the driver they use.
    AnyBrowserDriver m_driver;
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
