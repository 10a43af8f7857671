// A stand-in for the window program on a real X display, for tst_browserplugin: it shows a window
// with a text box that has the keyboard focus, loads the built browser plugin and, on the line
// "paste" on its standard input, runs one Paste. It prints "ready" once its window has the focus,
// and, a moment after the Paste has reported, "focus 1" when its window has the focus again (else
// "focus 0"). The line "preview" runs a Preview; "focus?" prints "focus 1" or "focus 0" at once;
// "text?" prints "text " and what the box holds. With the argument "topmost" the window stays on
// top, as the window program in top-most mode. It ends at the end of its standard input.
// Arguments: the build folder (where the plugin is), the program folder of the run, and
// optionally "topmost".
#include "app/BrowserPluginLoader.h"
#include "model/Listing.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return 2;
    lw::BrowserPluginLoader loader(QString::fromLocal8Bit(argv[1]));
    lw::BrowserPlugin* plugin = loader.plugin();
    if (!plugin) {
        std::fprintf(stderr, "%s\n", qPrintable(loader.failureMessage()));
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    lw::ProgramPaths paths;
    paths.executablePath = folder + u"/lotwright"_s;
    paths.programFolder = folder + u"/"_s;
    paths.settingsPath = folder + u"/lotwright.ini"_s;
    lw::Settings settings(paths.settingsPath);

    QWidget window;
    window.setWindowTitle(u"lotwright focus probe"_s);
    window.resize(300, 200);
    if (argc == 4 && QByteArray(argv[3]) == "topmost")
        window.setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* box = new QLineEdit(&window);
    box->setGeometry(10, 10, 280, 30);
    window.show();
    box->setFocus();
    window.activateWindow();
    const QDeadlineTimer patience(20000);
    while (!window.isActiveWindow() && !patience.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!window.isActiveWindow())
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);

    std::unique_ptr<lw::BrowserSession> session = plugin->create(
        settings, paths, [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); },
        [&](const lw::PasteReport& report) {
            std::printf("pasted %d\n", report.filled);
            std::fflush(stdout);
            QTimer::singleShot(2000, &app, [&] {
                std::printf("focus %d\n", window.isActiveWindow() ? 1 : 0);
                std::fflush(stdout);
            });
        });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64] = {};
        if (::read(STDIN_FILENO, line, sizeof line - 1) <= 0) {
            app.quit();
            return;
        }
        const QByteArray said(line);
        if (said.startsWith("paste")) {
            lw::Listing listing;
            listing.city = u"横浜市 中区"_s;
            session->run(lw::BrowserCommand::Paste, listing);
        } else if (said.startsWith("preview")) {
            session->run(lw::BrowserCommand::Preview, lw::Listing());
        } else if (said.startsWith("focus?")) {
            std::printf("focus %d\n", window.isActiveWindow() ? 1 : 0);
        } else if (said.startsWith("text?")) {
            std::printf("text %s\n", box->text().toUtf8().constData());
        }
        std::fflush(stdout);
    });
    return app.exec();
}
