// lotwright: the listing window.
#include "app/BrowserPlugin.h"
#include "app/ExitWhenShown.h"
#include "model/ProgramInfo.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "ui/ApplicationStyle.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPluginLoader>
#include <QTranslator>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setStyle(new lw::ApplicationStyle);
    QApplication::setApplicationName(lw::programTitle());
    QApplication::setWindowIcon(QIcon(u":/icons/lotwright.svg"_s));
    QApplication::setFont(lw::MainWindow::windowFont());

    // Qt's own dialogs (file, colour, message box buttons) in Japanese, like the rest of the window.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Japanese), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    const lw::ProgramPaths paths = lw::ProgramPaths::forExecutable(QCoreApplication::applicationFilePath());
    lw::Settings settings(paths.settingsPath);

    lw::MainWindow window(settings, paths, lw::MainWindow::argumentText(QCoreApplication::arguments()));

    // The browser layer is loaded on the first browser command, not at start-up: its plugin
    // brings the network stack, which takes longer to load than the window takes to show. The
    // commands answer through the event loop; the window never waits for the browser.
    std::unique_ptr<lw::BrowserSession> browserSession;
    const auto browser = [&]() -> lw::BrowserSession* {
        if (!browserSession) {
            const QString path = lw::browserPluginPath(QCoreApplication::applicationDirPath());
            QPluginLoader loader(path);
            auto* plugin = qobject_cast<lw::BrowserPlugin*>(loader.instance());
            if (!plugin) {
                // The loader's reason is in English: on standard error for whoever looks into it.
                qWarning("lotwright: %s", qPrintable(loader.errorString()));
                window.showBrowserError(
                    u"ブラウザーを操作する部品を読み込めませんでした。\n"_s + path +
                    u"\n\nこのファイルがプログラムと同じフォルダーにあるか確かめてください。"_s);
                return nullptr;
            }
            browserSession = plugin->create(
                settings, paths, [&window](const QString& message) { window.showBrowserError(message); },
                [&window](const lw::PasteReport& report) { window.showPasteReport(report); });
        }
        return browserSession.get();
    };
    QObject::connect(&window, &lw::MainWindow::previewRequested, &window, [&](const lw::Listing& listing) {
        if (lw::BrowserSession* session = browser())
            session->preview(listing);
    });
    QObject::connect(&window, &lw::MainWindow::pasteRequested, &window, [&](const lw::Listing& listing) {
        if (lw::BrowserSession* session = browser())
            session->paste(listing);
    });
    QObject::connect(&window, &lw::MainWindow::boothPageRequested, &window, [&](const lw::Listing& listing) {
        if (lw::BrowserSession* session = browser())
            session->openBoothPage(listing);
    });
    QObject::connect(&window, &lw::MainWindow::homePageRequested, &window, [&] {
        if (lw::BrowserSession* session = browser())
            session->openHomePage();
    });

    lw::ExitWhenShown exitWhenShown;
    if (qEnvironmentVariableIntValue("LOTWRIGHT_EXIT_WHEN_SHOWN") == 1 && window.windowHandle())
        window.windowHandle()->installEventFilter(&exitWhenShown);

    window.show();
    const int status = app.exec();
    // The browser session goes before the window it reports to (the plugin stays loaded).
    browserSession.reset();
    return status;
}
