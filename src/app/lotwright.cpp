// lotwright: the listing window.
#include "browser/BrowserCommands.h"
#include "browser/CdpBrowserDriver.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "ui/ApplicationStyle.h"
#include "ui/Icons.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// With LOTWRIGHT_EXIT_WHEN_SHOWN=1 in the environment (the start-up benchmark), the program
// prints its resident memory ("VmRSS: … kB") once the window is first exposed, and exits without
// closing the window (so without the shutdown question).
class ExitWhenShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            QFile status(u"/proc/self/status"_s);
            if (status.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : status.readAll().split('\n')) {
                    if (line.startsWith("VmRSS:"))
                        std::printf("%s\n", line.constData());
                }
            }
            std::fflush(stdout);
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(new lw::ApplicationStyle);
    QApplication::setApplicationName(u"Lotwright"_s);
    QApplication::setWindowIcon(lw::Icons::program());
    QApplication::setFont(lw::MainWindow::windowFont());

    // Qt's own dialogs (file, colour, message box buttons) in Japanese, like the rest of the window.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Japanese), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    const lw::ProgramPaths paths = lw::ProgramPaths::forExecutable(QCoreApplication::applicationFilePath());
    lw::Settings settings(paths.settingsPath);

    lw::MainWindow window(settings, paths, lw::MainWindow::argumentText(QCoreApplication::arguments()));

    // The browser layer is made on the first browser command, not at start-up (its network
    // stack takes longer to set up than the window). The commands answer through the event loop;
    // the window never waits for the browser.
    std::unique_ptr<lw::CdpBrowserDriver> browserDriver;
    std::unique_ptr<lw::BrowserCommands> browserCommands;
    const auto browser = [&]() -> lw::BrowserCommands& {
        if (!browserCommands) {
            browserDriver = std::make_unique<lw::CdpBrowserDriver>(settings, paths);
            browserCommands = std::make_unique<lw::BrowserCommands>(settings, paths, *browserDriver);
            QObject::connect(browserCommands.get(), &lw::BrowserCommands::failed, &window,
                             &lw::MainWindow::showBrowserError);
        }
        return *browserCommands;
    };
    QObject::connect(&window, &lw::MainWindow::previewRequested, &window,
                     [&](const lw::Listing& listing) { browser().preview(listing); });
    QObject::connect(&window, &lw::MainWindow::pasteRequested, &window,
                     [&](const lw::Listing& listing) { browser().paste(listing); });
    QObject::connect(&window, &lw::MainWindow::boothPageRequested, &window,
                     [&](const lw::Listing& listing) { browser().openBoothPage(listing); });
    QObject::connect(&window, &lw::MainWindow::homePageRequested, &window, [&] { browser().openHomePage(); });

    ExitWhenShown exitWhenShown;
    if (qEnvironmentVariableIntValue("LOTWRIGHT_EXIT_WHEN_SHOWN") == 1 && window.windowHandle())
        window.windowHandle()->installEventFilter(&exitWhenShown);

    window.show();
    const int status = app.exec();
    // The browser objects go before the window they report to.
    browserCommands.reset();
    browserDriver.reset();
    return status;
}
