// lotwright: the listing window.
#include "browser/BrowserCommands.h"
#include "browser/CdpBrowserDriver.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWindow>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The whole argument text: the words after the program's name, joined by single blanks. The
// window takes it unchanged as the listing file's path, quotation marks included.
QString argumentText(const QStringList& arguments) {
    return arguments.mid(1).join(u' ');
}

// With LOTWRIGHT_EXIT_WHEN_SHOWN=1 in the environment (the start-up benchmark), the program
// prints its resident memory ("VmRSS: … kB") once the window is first exposed, and quits.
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
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Lotwright"_s);
    QApplication::setWindowIcon(QIcon(u":/icons/lotwright.svg"_s));
    QFont font(u"Noto Sans CJK JP"_s);
    font.setPointSize(9);
    QApplication::setFont(font);

    // Qt's own dialogs (file, colour, message box buttons) in Japanese, like the rest of the window.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Japanese), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    const lw::ProgramPaths paths = lw::ProgramPaths::forExecutable(QCoreApplication::applicationFilePath());
    lw::Settings settings(paths.settingsPath);

    lw::MainWindow window(settings, paths, argumentText(QCoreApplication::arguments()));

    // The browser commands answer through the event loop; the window never waits for the browser.
    lw::CdpBrowserDriver browserDriver(settings, paths);
    lw::BrowserCommands browser(settings, paths, browserDriver);
    QObject::connect(&window, &lw::MainWindow::previewRequested, &browser, &lw::BrowserCommands::preview);
    QObject::connect(&window, &lw::MainWindow::pasteRequested, &browser, &lw::BrowserCommands::paste);
    QObject::connect(&window, &lw::MainWindow::boothPageRequested, &browser,
                     &lw::BrowserCommands::openBoothPage);
    QObject::connect(&window, &lw::MainWindow::homePageRequested, &browser,
                     &lw::BrowserCommands::openHomePage);
    QObject::connect(&browser, &lw::BrowserCommands::failed, &window, &lw::MainWindow::showBrowserError);

    ExitWhenShown exitWhenShown;
    if (qEnvironmentVariableIntValue("LOTWRIGHT_EXIT_WHEN_SHOWN") == 1 && window.windowHandle())
        window.windowHandle()->installEventFilter(&exitWhenShown);

    window.show();
    return app.exec();
}
