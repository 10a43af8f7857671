// The window's file from the Windows command line, under Wine with code page 932 and 1252: the
// test starts itself with a command line of its choosing, and the child, as the window program
// does, opens a window on the file the command line names and writes back the caption and the
// title of the listing it loaded.
#include "app/ProgramArguments.h"
#include "model/Listing.h"
#include "storage/ListingFile.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "support/TempFolder.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

const char* const ChildVariable = "LOTWRIGHT_COMMAND_LINE_CHILD";

// The child: the window on the file its own command line names, as the window program makes it;
// the caption and the listing's title go to the file the variable names, in UTF-8.
int runChild(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const lw::ProgramPaths paths = lw::ProgramPaths::forExecutable(QCoreApplication::applicationFilePath());
    lw::Settings settings(paths.settingsPath);
    lw::MainWindow window(settings, paths, lw::MainWindow::argumentText(lw::programArguments(argc, argv)));
    QFile out(qEnvironmentVariable(ChildVariable));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write((window.windowTitle() + u'\n' + window.listing().title).toUtf8());
    return 0;
}

} // namespace

class TestWindowsCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qInfo("ANSI code page %u", ::GetACP()); }

    // `name` is created in the test's folder; the child is started with `tail` after its own name,
    // where "%1" stands for the file's full path with backslashes.
    void fileFromCommandLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("Japanese, quoted") << u"出品 カメラ①髙.qlx"_s << u"\"%1\""_s << true;
        QTest::newRow("emoji") << u"カメラ📷.qlx"_s << u"\"%1\""_s << true;
        QTest::newRow("two spaces, quoted") << u"two  spaces.qlx"_s << u"\"%1\""_s << true;
        // Unquoted, the words are joined by one blank each: a single blank survives.
        QTest::newRow("one space, unquoted") << u"出品 カメラ.qlx"_s << u"%1"_s << true;
        QTest::newRow("two spaces, unquoted") << u"two  spaces.qlx"_s << u"%1"_s << false;
    }

    void fileFromCommandLine() {
        QFETCH(QString, name);
        QFETCH(QString, tail);
        QFETCH(bool, loaded);
        const lw::test::TempFolder folder;
        const QString path = folder.file(name);
        lw::Listing listing;
        listing.title = u"loaded"_s;
        const lw::WriteResult saved = lw::SaveListing(listing, path);
        QVERIFY2(saved.ok, qPrintable(saved.errorString));
        const QString result = folder.file(u"result.txt"_s);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildVariable), QDir::toNativeSeparators(result));
        child.setProcessEnvironment(environment);
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setNativeArguments(tail.arg(QDir::toNativeSeparators(path)));
        child.start();
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);

        QFile out(result);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(out.readAll()).split(u'\n');
        QCOMPARE(lines.size(), 2);
        if (loaded) {
            QVERIFY2(lines[0].startsWith(name + u"[*] — "_s), qPrintable(lines[0]));
            QCOMPARE(lines[1], u"loaded"_s);
        } else {
            QCOMPARE(lines[1], QString());
        }
    }
};

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsSet(ChildVariable))
        return runChild(argc, argv);
    QApplication app(argc, argv);
    TestWindowsCommandLine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowscommandline.moc"
