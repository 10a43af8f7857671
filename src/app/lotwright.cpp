// lotwright: the listing window.
#include "app/ExitWhenShown.h"
#include "browser/BrowserCommands.h"
#include "browser/CdpBrowserDriver.h"
#include "model/ProgramInfo.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "ui/ApplicationStyle.h"
#include "ui/Icons.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(new lw::ApplicationStyle);
    QApplication::setApplicationName(lw::programTitle());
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

    lw::ExitWhenShown exitWhenShown;
    if (qEnvironmentVariableIntValue("LOTWRIGHT_EXIT_WHEN_SHOWN") == 1 && window.windowHandle())
        window.windowHandle()->installEventFilter(&exitWhenShown);

    window.show();
    const int status = app.exec();
    // The browser objects go before the window they report to.
    browserCommands.reset();
    browserDriver.reset();
    return status;
}
