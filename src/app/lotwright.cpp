// lotwright: the listing window.
#include "LotwrightConfig.h"
#include "app/BrowserPluginLoader.h"
#include "app/CommandLineTranslation.h"
#include "app/ExitWhenShown.h"
#include "app/ProgramArguments.h"
#include "model/Listing.h"
#include "model/ProgramInfo.h"
#include "platform/InputModule.h"
#include "storage/Cp932Codec.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QThreadPool>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The text of `lotwright --help`; in Japanese under a Japanese locale (translations/lotwright_ja.ts).
constexpr const char* HelpText = QT_TRANSLATE_NOOP(
    "lotwright", "Usage: lotwright [LISTING]\n"
                 "       lotwright --help | --version\n"
                 "\n"
                 "Opens the Lotwright window, an editor of auction listings, with the listing file\n"
                 "LISTING (.qlx). Every word after the program name, joined by single blanks, is\n"
                 "the path: `lotwright my camera.qlx` opens \"my camera.qlx\".\n"
                 "\n"
                 "  --help     print this text and exit (only as the whole command line)\n"
                 "  --version  print the version and exit (only as the whole command line)\n"
                 "\n"
                 "The window runs on X11 (XWayland on a Wayland session) unless QT_QPA_PLATFORM\n"
                 "names another platform. See lotwright(1) for the files it keeps.\n");

// "--help" and "--version" are options only when one of them is the whole command line; any other
// command line is the path of a listing (all the words after the program name, joined by blanks).
// QCommandLineParser would take "-h", "--help" among other words, or refuse unknown "-x", so the
// two are recognised here, before the window (and its display) is set up.
bool printedInformation(int argc, char* argv[]) {
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "--help") == 0)
        lw::useParentConsole();
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("lotwright %s\n", qPrintable(lw::versionText()));
        return true;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        const lw::CommandLineTranslation translation;
        std::fputs(qPrintable(translation.text("lotwright", HelpText)), stdout);
        return true;
    }
    return false;
}

// Placement in twips and top-most mode need X11: the window uses xcb (XWayland on a Wayland
// session) unless the seller chose a platform with QT_QPA_PLATFORM. Returns whether the variable
// was set here, so that it can be taken back once Qt has read it and the browser and the other
// programs started from the window see the desktop's own environment.
bool chooseX11() {
#ifdef Q_OS_WIN
    return false; // Windows has its own platform only
#else
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return false;
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
#endif
}

// Japanese input on X11 needs a Qt input module, which Qt takes from QT_IM_MODULE alone: when the
// seller named none, the one of the input method that XMODIFIERS names (inputModuleFor). Returns
// whether the variable was set here, to be taken back as the platform's is.
bool chooseInputModule() {
    const QString module = lw::inputModuleFor(QProcessEnvironment::systemEnvironment());
    if (module.isEmpty())
        return false;
    qputenv("QT_IM_MODULE", module.toLocal8Bit());
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (printedInformation(argc, argv))
        return 0;
    // Every word after the program name belongs to the listing path, "-reverse" and "-style" as
    // much as any other: Qt is given the program name alone, so that it takes none of them as its
    // own options (which it would also strip from its list of arguments).
    const QStringList arguments = lw::programArguments(argc, argv);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};

    const bool platformChosenHere = chooseX11();
    const bool inputModuleChosenHere = chooseInputModule();
    QApplication app(qtArgc, qtArgv);
    // One helper thread, started now: it builds the code page's tables (which the status line
    // needs for the boxes' starting "　") while the window is made, and then serves Qt's raster
    // engine, which spreads a tall gradient fill (the body box's scroll bar) over Qt's global pool
    // and would otherwise start a thread per slice of it for the first frame.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->start([] { lw::Cp932Codec::encode(lw::EmptyCellText); });
    if (platformChosenHere)
        qunsetenv("QT_QPA_PLATFORM");
    if (inputModuleChosenHere)
        qunsetenv("QT_IM_MODULE");
    // The launcher entry's id, which a Wayland desktop (when the seller chooses one) matches the
    // window with; on X11 the entry's StartupWMClass matches the window class "Lotwright".
    QGuiApplication::setDesktopFileName(QStringLiteral(LOTWRIGHT_APP_ID));
    QApplication::setApplicationName(lw::programTitle());
    // The window gives the application its icon once it is first shown.
    QApplication::setFont(lw::MainWindow::windowFont());

    // Qt's own dialogs (file, colour, message box buttons) in Japanese, like the rest of the window:
    // from "translations" beside the program (the Windows zip), else from Qt's own folder.
    QTranslator qtTranslator;
    for (const QString& folder : QStringList{QCoreApplication::applicationDirPath() + u"/translations"_s,
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        if (qtTranslator.load(QLocale(QLocale::Japanese), u"qtbase"_s, u"_"_s, folder)) {
            QApplication::installTranslator(&qtTranslator);
            break;
        }
    }

    const lw::ProgramPaths paths = lw::ProgramPaths::forExecutable(QCoreApplication::applicationFilePath());
    lw::Settings settings(paths.settingsPath);

    lw::MainWindow window(settings, paths, lw::MainWindow::argumentText(arguments));

    // The browser layer is loaded on the first browser command, not at start-up: its plugin
    // brings the network stack, whose loading would lengthen the window's start-up. The commands
    // answer through the event loop; the window never waits for the browser.
    lw::BrowserPluginLoader browserPlugin(QCoreApplication::applicationDirPath());
    std::unique_ptr<lw::BrowserSession> browserSession;
    QObject::connect(
        &window, &lw::MainWindow::browserCommandRequested, &window,
        [&](lw::BrowserCommand command, const lw::Listing& listing) {
            if (!browserSession) {
                lw::BrowserPlugin* plugin = browserPlugin.plugin();
                if (!plugin) {
                    window.showBrowserError(browserPlugin.failureMessage());
                    return;
                }
                browserSession = plugin->create(
                    settings, paths, [&window](const QString& message) { window.showBrowserError(message); },
                    [&window](const lw::PasteReport& report) { window.showPasteReport(report); });
            }
            browserSession->run(command, listing);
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
