// lotwright-browser.so: the browser layer of the window program, loaded on its first browser
// command (see browserapi/BrowserPlugin.h).
#include "browser/AnyBrowserDriver.h"
#include "browser/BrowserCommands.h"
#include "browserapi/BrowserPlugin.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWindow>

namespace lw {
namespace {

// Keeps the keyboard focus in the program's window while a browser command runs, where the seller
// still looks at that window: during a Paste (restoring a minimised browser window makes some
// window managers, openbox, give that window the focus), and during Preview, the booth page and
// the home page while the window stays on top (常に手前に表示): the browser window then opens
// behind it, yet the window manager gives it the keyboard, and what the seller types would go to
// a window they do not see. Without top-most mode the browser window comes in front and keeps the
// keyboard, as the seller sees it. It watches from the command's start until a moment after its
// end, and only takes back a focus that left for another program; when the program had no focus
// as the command started, it does nothing.
class FocusKeeper : public QObject {
    Q_OBJECT

public:
    FocusKeeper() {
        // None in a program without windows (the tests of the commands).
        m_application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        if (m_application)
            connect(m_application, &QGuiApplication::focusWindowChanged, this, &FocusKeeper::focusChanged);
    }

    void commandStarted(BrowserCommand command) {
        QWindow* focus = m_application ? QGuiApplication::focusWindow() : nullptr;
        const bool stays = focus && focus->flags().testFlag(Qt::WindowStaysOnTopHint);
        m_window = command == BrowserCommand::Paste || stays ? focus : nullptr;
        m_grace = QDeadlineTimer::Forever;
    }

    void commandEnded() { m_grace = QDeadlineTimer(GraceMs); }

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
        // The commands' own queue says when a command runs: the focus is watched from its start
        // until a moment after its end.
        QObject::connect(&m_commands, &BrowserCommands::started, &m_focus,
                         [this](BrowserCommand command) { m_focus.commandStarted(command); });
        QObject::connect(&m_commands, &BrowserCommands::finished, &m_focus,
                         [this](BrowserCommand) { m_focus.commandEnded(); });
    }

    void run(BrowserCommand command, const Listing& listing) override { m_commands.run(command, listing); }

private:
    FocusKeeper m_focus;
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
