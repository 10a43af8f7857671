// The window program as a process: the command lines that print and exit, the X11 platform it
// chooses, the window class the launcher entry names, and the two places of its browser plugin.
#include "LotwrightConfig.h"
#include "app/BrowserPluginLoader.h"
#include "support/TempFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cerrno>
#include <functional>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString buildFolder() {
    return qEnvironmentVariable("LOTWRIGHT_BUILD_DIR");
}

#ifdef Q_OS_WIN
const QString ProgramName = u"/lotwright.exe"_s;
const QString PluginName = u"/lotwright-browser.dll"_s;
#else
const QString ProgramName = u"/lotwright"_s;
const QString PluginName = u"/lotwright-browser.so"_s;
#endif

struct Run {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a copy of the built window program from `folder`, so that whatever it keeps beside itself
// stays in the test's folder.
Run runProgram(const lw::test::TempFolder& folder, const QStringList& arguments,
               const QProcessEnvironment& env) {
    const QString program = lw::test::copyProgram(u"lotwright"_s, folder.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder.path());
    process.start(program, arguments);
    Run run;
    run.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished)
        process.kill();
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
#ifdef Q_OS_WIN
    run.out.replace("\r\n", "\n"); // the C runtime's text mode on a Windows console
#endif
    run.err = process.readAllStandardError();
    return run;
}

// Also with an English locale, for the help's first line (tst_help compares the help in each
// language).
QProcessEnvironment offscreenEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"LANGUAGE"_s, u"LC_ALL"_s, u"LC_MESSAGES"_s})
        env.remove(name);
    // English by name: Wine, which takes the display language from LANG, keeps the language of
    // its prefix for "C".
    env.insert(u"LANG"_s, u"en_US.UTF-8"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"LOTWRIGHT_EXIT_WHEN_SHOWN"_s, u"1"_s);
    return env;
}

#ifdef Q_OS_LINUX
// The names of the files in `folder` that were opened while `action` ran (Linux inotify).
QStringList filesOpenedIn(const QString& folder, const std::function<void()>& action) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return {u"<no inotify>"_s};
    inotify_add_watch(fd, QFile::encodeName(folder).constData(), IN_OPEN);
    action();
    QStringList names;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0)
                names.append(QFile::decodeName(event->name));
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    close(fd);
    return names;
}
#endif

#ifndef Q_OS_WIN
// The standard output of `command`, trimmed.
QString output(const QStringList& command, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(command.first(), command.mid(1));
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Starts an X server of the test's own; it prints the display it chose on its standard output.
void startXvfb(QProcess& xvfb, const QString& size = u"1280x1024x24"_s) {
    xvfb.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s, u"-screen"_s, u"0"_s, size});
}

// Ends a program the test started, by force when it does not end within 10 s.
void end(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(10000))
        process.kill();
}

// The output of the window program's start with `environment`, run on the X server `display`
// from `folder`, with Qt reporting every library it loads.
QString libraryLog(const lw::test::TempFolder& folder, const QString& display,
                   const QStringList& environment) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.remove(u"QT_IM_MODULE"_s);
    env.remove(u"XMODIFIERS"_s);
    env.insert(u"DISPLAY"_s, display);
    env.insert(u"LOTWRIGHT_EXIT_WHEN_SHOWN"_s, u"1"_s);
    env.insert(u"QT_LOGGING_RULES"_s, u"qt.core.library.debug=true"_s);
    for (const QString& entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    const Run run = runProgram(folder, {}, env);
    if (!run.finished || !run.out.startsWith("shown\n"))
        return u"<not shown> "_s + QString::fromUtf8(run.err);
    return QString::fromUtf8(run.err);
}

// The value of `key` in the launcher entry that the package installs.
QString launcherValue(const QString& key) {
    QFile entry(qEnvironmentVariable("LOTWRIGHT_SOURCE_DIR") + u"/dist/"_s +
                QStringLiteral(LOTWRIGHT_APP_ID) + u".desktop"_s);
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key.toUtf8() + '=')))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return {};
}
#endif

} // namespace

class TestLotwright : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandLine_data();
    void commandLine();
#ifdef Q_OS_LINUX // which files the program opens: inotify
    void listingPathIsTheWholeCommandLine_data();
    void listingPathIsTheWholeCommandLine();
#endif
#ifndef Q_OS_WIN
    void x11WhenNoPlatformIsSet(); // Windows: tests/windows/window-under-wine
    void inputModuleFromXModifiers();
    void largeScaleOnASmallScreen();
#endif
    void pluginBesideTheProgramOrInstalled();
};

void TestLotwright::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("printed"); // standard output, or its start; "shown" for the window
    QTest::addColumn<bool>("whole");

    const QString version = u"lotwright "_s + QString::number(LOTWRIGHT_VERSION_MAJOR) + u'.' +
                            QString::number(LOTWRIGHT_VERSION_MINOR) + u'.' +
                            QString::number(LOTWRIGHT_VERSION_PATCH) + u'\n';
    QTest::newRow("--help alone") << QStringList{u"--help"_s} << u"Usage: lotwright [LISTING]\n"_s << false;
    QTest::newRow("--version alone") << QStringList{u"--version"_s} << version << true;
    // Any other command line is a listing path, and the window opens.
    QTest::newRow("no argument") << QStringList{} << u"shown\n"_s << false;
    QTest::newRow("--help and a word") << QStringList{u"--help"_s, u"me.qlx"_s} << u"shown\n"_s << false;
    QTest::newRow("a word and --version") << QStringList{u"my"_s, u"--version"_s} << u"shown\n"_s << false;
    QTest::newRow("--version --help") << QStringList{u"--version"_s, u"--help"_s} << u"shown\n"_s << false;
    QTest::newRow("-h") << QStringList{u"-h"_s} << u"shown\n"_s << false;
    QTest::newRow("--help with a blank") << QStringList{u"--help "_s} << u"shown\n"_s << false;
    QTest::newRow("--HELP") << QStringList{u"--HELP"_s} << u"shown\n"_s << false;
}

void TestLotwright::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, printed);
    QFETCH(bool, whole);
    lw::test::TempFolder folder;

    const Run run = runProgram(folder, arguments, offscreenEnvironment());

    QVERIFY2(run.finished, run.err.constData());
    QCOMPARE(run.exitCode, 0);
    if (whole)
        QCOMPARE(QString::fromUtf8(run.out), printed);
    else
        QVERIFY2(run.out.startsWith(printed.toUtf8()), run.out.constData());
}

#ifdef Q_OS_LINUX
void TestLotwright::listingPathIsTheWholeCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path"); // the listing file opened, in the program's folder

    QTest::newRow("a path with blanks") << QStringList{u"my"_s, u"camera.qlx"_s} << u"my camera.qlx"_s;
    QTest::newRow("an empty word keeps its blanks")
        << QStringList{u"my"_s, QString(), u"camera.qlx"_s} << u"my  camera.qlx"_s;
    QTest::newRow("Japanese") << QStringList{u"カメラ"_s, u"出品.qlx"_s} << u"カメラ 出品.qlx"_s;
    // Words that Qt would take as its own options are words of the path like any other.
    QTest::newRow("-reverse") << QStringList{u"-reverse"_s, u"a.qlx"_s} << u"-reverse a.qlx"_s;
    QTest::newRow("-reverse alone") << QStringList{u"-reverse"_s} << u"-reverse"_s;
    QTest::newRow("-platform and a value")
        << QStringList{u"-platform"_s, u"xcb"_s, u"a.qlx"_s} << u"-platform xcb a.qlx"_s;
    QTest::newRow("-style=") << QStringList{u"-style=fusion"_s, u"a.qlx"_s} << u"-style=fusion a.qlx"_s;
    QTest::newRow("-qwindowtitle and a value")
        << QStringList{u"-qwindowtitle"_s, u"t"_s, u"a.qlx"_s} << u"-qwindowtitle t a.qlx"_s;
    QTest::newRow("-session and a value")
        << QStringList{u"-session"_s, u"s1"_s, u"a.qlx"_s} << u"-session s1 a.qlx"_s;
    QTest::newRow("--") << QStringList{u"--"_s, u"a.qlx"_s} << u"-- a.qlx"_s;
    QTest::newRow("--help among other words") << QStringList{u"--help"_s, u"a.qlx"_s} << u"--help a.qlx"_s;
}

// The whole command line after the program's name is the path of the listing that start-up loads:
// every word of it is looked for as one file, and no other file of the words is opened.
void TestLotwright::listingPathIsTheWholeCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    lw::test::TempFolder folder;
    QVERIFY(QFile::copy(buildFolder() + u"/lotwright"_s, folder.file(u"lotwright"_s)));
    // The listing, and a file for each word, which a path of fewer words would open instead.
    QSet<QString> candidates{path};
    for (const QString& word : arguments) {
        if (!word.isEmpty())
            candidates.insert(word);
    }
    for (const QString& name : std::as_const(candidates))
        folder.write(name, "[basicsetting]\r\nText3=listing\r\n");

    Run run;
    const QStringList opened =
        filesOpenedIn(folder.path(), [&] { run = runProgram(folder, arguments, offscreenEnvironment()); });

    QVERIFY2(run.finished && run.out.startsWith("shown\n"), run.err.constData());
    QStringList openedCandidates;
    for (const QString& name : opened) {
        if (candidates.contains(name) && !openedCandidates.contains(name))
            openedCandidates.append(name);
    }
    QCOMPARE(openedCandidates, QStringList{path});
}

#endif

#ifndef Q_OS_WIN
void TestLotwright::x11WhenNoPlatformIsSet() {
    QProcess xvfb;
    startXvfb(xvfb);
    QVERIFY2(xvfb.waitForStarted(), "Xvfb is missing");
    QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), 20000);
    const QString display = u':' + QString::fromLatin1(xvfb.readLine().trimmed());

    // A Wayland session: without a platform chosen for it, Qt would try Wayland first.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.insert(u"DISPLAY"_s, display);
    env.insert(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
    env.insert(u"XDG_CURRENT_DESKTOP"_s, u"KDE"_s);
    env.insert(u"WAYLAND_DISPLAY"_s, u"wayland-lotwright-test"_s);
    lw::test::TempFolder folder;
    QFile::copy(buildFolder() + ProgramName, folder.path() + ProgramName);
    QProcess window;
    window.setProcessEnvironment(env);
    window.start(folder.path() + ProgramName, {});
    QVERIFY(window.waitForStarted());

    // The window appears on the X server, with the class that the launcher entry names.
    QProcessEnvironment xEnv = QProcessEnvironment::systemEnvironment();
    xEnv.insert(u"DISPLAY"_s, display);
    // Looked for until a minute has passed on the clock (a loaded machine, a sanitizer build). A
    // window the search finds may be one that Qt makes and drops again while it starts: each one
    // found is asked for its class until the program's own window answers.
    const QString expected =
        u"WM_CLASS(STRING) = \"lotwright\", \""_s + launcherValue(u"StartupWMClass"_s) + u'"';
    QStringList seen;
    const QDeadlineTimer deadline(60000);
    while (window.state() != QProcess::NotRunning && !deadline.hasExpired() && !seen.contains(expected)) {
        const QStringList ids = output({u"xdotool"_s, u"search"_s, u"--class"_s, u"^Lotwright$"_s}, xEnv)
                                    .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& id : ids)
            seen.append(output({u"xprop"_s, u"-id"_s, id, u"WM_CLASS"_s}, xEnv));
        if (!seen.contains(expected))
            QTest::qWait(100);
    }
    QVERIFY2(!seen.isEmpty(), window.readAllStandardError().constData());
    QVERIFY2(seen.contains(expected), qPrintable(seen.join(u'\n')));

    end(window);
    // Qt was never asked for its Wayland platform (it says so when it falls back from one).
    const QByteArray errors = window.readAllStandardError();
    QVERIFY2(!errors.toLower().contains("wayland"), errors.constData());
    end(xvfb);

    // A platform the seller set is kept: offscreen, with the X server still named in DISPLAY.
    QProcessEnvironment chosen = offscreenEnvironment();
    chosen.insert(u"DISPLAY"_s, u":9999"_s);
    const Run run = runProgram(folder, {}, chosen);
    QVERIFY2(run.finished && run.out.startsWith("shown\n"), run.err.constData());
}

// On X11 without QT_IM_MODULE, the input method that XMODIFIERS names gets its Qt module: Qt
// loads it as the platform starts. The seller's own QT_IM_MODULE and the absence of XMODIFIERS
// leave Qt's default.
void TestLotwright::inputModuleFromXModifiers() {
    QProcess xvfb;
    startXvfb(xvfb);
    QVERIFY2(xvfb.waitForStarted(), "Xvfb is missing");
    QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), 20000);
    const QString display = u':' + QString::fromLatin1(xvfb.readLine().trimmed());
    lw::test::TempFolder folder;
    const QString ibusModule = u"libibusplatforminputcontextplugin.so\" loaded library"_s;

    const QString withIbus = libraryLog(folder, display, {u"XMODIFIERS=@im=ibus"_s});
    QVERIFY2(withIbus.contains(ibusModule), qPrintable(withIbus));
    const QString without = libraryLog(folder, display, {});
    QVERIFY2(without.contains(u"platforminputcontextplugin.so\" loaded library"_s), qPrintable(without));
    QVERIFY2(!without.contains(ibusModule), qPrintable(without));
    const QString chosen = libraryLog(folder, display, {u"XMODIFIERS=@im=ibus"_s, u"QT_IM_MODULE=compose"_s});
    QVERIFY2(!chosen.contains(ibusModule), qPrintable(chosen));

    end(xvfb);
}
#endif

#ifndef Q_OS_WIN
// At twice the scale on a 1280 x 800 screen the window (1042 x 1006 pixels with its frame) is
// larger than the screen: it comes up whole on it, title bar and status line included, with its
// client area scrolled.
void TestLotwright::largeScaleOnASmallScreen() {
    QProcess xvfb;
    startXvfb(xvfb, u"1280x800x24"_s);
    QVERIFY2(xvfb.waitForStarted(), "Xvfb is missing");
    QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), 20000);
    const QString display = u':' + QString::fromLatin1(xvfb.readLine().trimmed());
    QProcessEnvironment xEnv = QProcessEnvironment::systemEnvironment();
    xEnv.insert(u"DISPLAY"_s, display);
    QProcess windowManager;
    windowManager.setProcessEnvironment(xEnv);
    windowManager.start(u"openbox"_s, {});
    QVERIFY(QTest::qWaitFor(
        [&] {
            return output({u"xprop"_s, u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}, xEnv)
                .contains(u"window id"_s);
        },
        30000));

    lw::test::TempFolder folder;
    QProcessEnvironment env = xEnv;
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"QT_SCALE_FACTOR"_s, u"2"_s);
    env.insert(u"XDG_DATA_HOME"_s, folder.file(u"data"_s));
    const QString program = lw::test::copyProgram(u"lotwright"_s, folder.path());
    QProcess window;
    window.setProcessEnvironment(env);
    window.start(program, {});
    QVERIFY(window.waitForStarted());

    // The frame's place and size once the window manager has framed the window (its frame
    // extents set) and the window has settled.
    QString id;
    QList<int> extents;
    QRect client;
    QRect last;
    const QDeadlineTimer deadline(60000);
    while (window.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        if (id.isEmpty())
            id = output({u"xdotool"_s, u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"^Lotwright$"_s}, xEnv)
                     .section(u'\n', 0, 0);
        if (!id.isEmpty()) {
            extents.clear();
            const QString frame = output({u"xprop"_s, u"-id"_s, id, u"_NET_FRAME_EXTENTS"_s}, xEnv);
            for (const QString& number : frame.section(u'=', 1).split(u',', Qt::SkipEmptyParts))
                extents.append(number.trimmed().toInt());
            QRect now;
            for (const QString& line : output({u"xwininfo"_s, u"-id"_s, id}, xEnv).split(u'\n')) {
                const QString value = line.section(u':', 1).trimmed();
                if (line.contains(u"Absolute upper-left X"_s))
                    now.moveLeft(value.toInt());
                else if (line.contains(u"Absolute upper-left Y"_s))
                    now.moveTop(value.toInt());
                else if (line.trimmed().startsWith(u"Width:"_s))
                    now.setWidth(value.toInt());
                else if (line.trimmed().startsWith(u"Height:"_s))
                    now.setHeight(value.toInt());
            }
            if (extents.size() == 4 && now == last && now.isValid()) {
                client = now;
                break;
            }
            last = now;
        }
        QTest::qWait(500);
    }
    QVERIFY2(client.isValid(), window.readAllStandardError().constData());
    const QRect outer = client.adjusted(-extents[0], -extents[2], extents[1], extents[3]);
    QVERIFY2(outer.top() >= 0 && outer.left() >= 0,
             qPrintable(u"%1,%2"_s.arg(outer.left()).arg(outer.top())));
    QVERIFY2(
        outer.bottom() < 800 && outer.right() < 1280,
        qPrintable(
            u"%1 x %2 at %3,%4"_s.arg(outer.width()).arg(outer.height()).arg(outer.left()).arg(outer.top())));
    QVERIFY(client.height() < 1006 - extents[2] - extents[3]); // the client area scrolls
    end(window);
    end(windowManager);
    end(xvfb);
}
#endif

void TestLotwright::pluginBesideTheProgramOrInstalled() {
    const QString built = buildFolder() + PluginName;
    lw::test::TempFolder root;
    const QString bin = root.file(u"usr/bin"_s);
    QVERIFY(QDir().mkpath(bin));
    const QString installed =
        QDir::cleanPath(bin + u"/"_s + QStringLiteral(LOTWRIGHT_PLUGIN_DIR_FROM_BINDIR));
    QVERIFY(QDir().mkpath(installed));
    const QStringList places{bin + PluginName, installed + PluginName};
    {
        lw::BrowserPluginLoader loader(bin);
        QCOMPARE(loader.candidatePaths(), places);
        QCOMPARE(loader.foundPath(), QString());
        // None there: the seller is told where it should be.
        QVERIFY(!loader.plugin());
        QVERIFY2(loader.failureMessage().contains(places.join(u'\n')), qPrintable(loader.failureMessage()));
        QCOMPARE(loader.loaderReason(), QString());
    }
    {
        // A file of that name that is no plugin: the file is named, with the loader's reason.
        QFile broken(installed + PluginName);
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a library") > 0);
        broken.close();
        lw::BrowserPluginLoader loader(bin);
        QVERIFY(!loader.plugin());
        QVERIFY2(loader.failureMessage().contains(broken.fileName()), qPrintable(loader.failureMessage()));
        QVERIFY(!loader.loaderReason().isEmpty());
        QVERIFY(broken.remove());
    }
#ifdef LOTWRIGHT_HAS_BROWSER_PLUGIN
    {
        // Installed: <prefix>/bin/../lib/<triplet>/lotwright/, as the package puts it.
        QVERIFY(QFile::copy(built, places[1]));
        lw::BrowserPluginLoader loader(bin);
        QCOMPARE(loader.foundPath(), places[1]);
        QVERIFY2(loader.plugin(), qPrintable(loader.loaderReason()));
        QCOMPARE(loader.failureMessage(), QString());
    }
    // Beside the program (the build tree, a portable copy) comes first.
    QVERIFY(QFile::copy(built, places[0]));
    lw::BrowserPluginLoader loader(bin);
    QCOMPARE(loader.foundPath(), places[0]);
    QVERIFY2(loader.plugin(), qPrintable(loader.loaderReason()));
#endif
}

QTEST_GUILESS_MAIN(TestLotwright)
#include "tst_lotwright.moc"
