// The window program's stand-in for the recovery test: it shows a MainWindow on a listing, types a
// text at the end of its title and waits until the window has written its recovery copy, then
// prints "written" and runs on until it is killed.
// Arguments: the program folder (holding lotwright.ini), the listing's path, the text to type.
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QStandardPaths>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    lw::ProgramPaths paths;
    paths.executablePath = folder + u"/lotwright"_s;
    paths.programFolder = folder + u"/"_s;
    paths.settingsPath = folder + u"/lotwright.ini"_s;
    lw::Settings settings(paths.settingsPath);
    lw::MainWindow window(settings, paths, QString::fromLocal8Bit(argv[2]));
    window.show();
    auto* title = window.findChild<QLineEdit*>(u"Text3"_s);
    if (!title)
        return 2;
    title->setText(title->text() + QString::fromLocal8Bit(argv[3]));

    const QDir copies(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                      u"/Lotwright/recovery"_s);
    const QStringList copy{u"*.recovery"_s};
    const QDeadlineTimer patience(20000);
    while (copies.entryList(copy, QDir::Files).isEmpty() && !patience.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (copies.entryList(copy, QDir::Files).isEmpty())
        return 3;
    std::printf("written\n");
    std::fflush(stdout);
    return QApplication::exec();
}
