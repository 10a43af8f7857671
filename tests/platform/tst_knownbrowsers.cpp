// Which browser Lotwright uses with an empty "BrowserPath", and which kind of browser a program
// starts: over a table of desktop answers and installed programs, the real xdg-settings, and
// launchers of the seller's own.
#include "platform/EverydayBrowser.h"
#include "platform/KnownBrowsers.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A PATH lookup that finds exactly `installed`, under /opt/bin.
lw::FindProgram installedOnly(const QStringList& installed) {
    // The list is captured by copy, so the lookup stays valid after the caller's list is gone. A
    // name not in it gives a null string, which is how a program that is not installed looks here.
    return [installed](const QString& name) {
        return installed.contains(name) ? u"/opt/bin/"_s + name : QString();
    };
}

QString launcher(lw::test::TempFolder& folder, const QString& name, const QByteArray& program) {
    // The program goes into the script unquoted, so it has to be a path without spaces or shell
    // characters. With exec the shell is replaced by the browser instead of staying as its parent,
    // and "$@" hands on each argument unchanged.
    const QString path = folder.write(name, "#!/bin/sh\nexec " + program + " \"$@\"\n");
    // setPermissions replaces the whole set, so read and write are named again beside the execute
    // bit that starting the script needs.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. QFETCH looks a column up by name, so variable names and types there must
// match the addColumn calls.
class KnownBrowsersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which processes count as the seller's everyday browser (Paste does not look there).
    void everydayBrowserProcess_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("everyday");
        // This has to stay equal to the first folder passed in everydayBrowserProcess, because the
        // next but one row is told apart by it.
        const QString own = u"/home/s/.local/share/Lotwright/firefox-profile"_s;
        QTest::newRow("Firefox on the seller's own profile")
            << u"/usr/lib/firefox-esr/firefox-esr"_s << u"/usr/lib/firefox-esr/firefox-esr"_s << true;
        // The program is the same as in the row before. The profile folder on the command line is
        // what turns the verdict to false.
        QTest::newRow("Lotwright's Firefox")
            << u"/usr/lib/firefox-esr/firefox-esr"_s
            << u"firefox-esr --profile "_s + own + u" --remote-debugging-port 0"_s << false;
        QTest::newRow("a content process")
            << u"/usr/lib/firefox-esr/firefox-esr"_s
            << u"/usr/lib/firefox-esr/firefox-esr -contentproc -childID 3"_s << false;
        QTest::newRow("Chromium") << u"/usr/lib/chromium/chromium"_s << u"/usr/lib/chromium/chromium"_s
                                  << true;
        QTest::newRow("a Chromium renderer")
            << u"/usr/lib/chromium/chromium"_s << u"/usr/lib/chromium/chromium --type=renderer"_s << false;
        QTest::newRow("no browser") << u"/usr/bin/sleep"_s << u"sleep 60"_s << false;
    }

    void everydayBrowserProcess() {
        QFETCH(QString, program);
        QFETCH(QString, commandLine);
        QFETCH(bool, everyday);
        // The list holds the profile folders that count as Lotwright's own.
        QCOMPARE(lw::isEverydayBrowserProcess(program, commandLine,
                                              {u"/home/s/.local/share/Lotwright/firefox-profile"_s,
                                               u"/home/s/.local/share/Lotwright/browser-profile"_s}),
                 everyday);
    }

#ifndef Q_OS_WIN
    // A running program of a browser's name is seen through /proc.
    void everydayBrowserRunsIsSeen() {
        lw::test::TempFolder folder;
        const QString fake = folder.file(u"firefox"_s);
        // A copy of a real binary is used because a script would show its interpreter as the
        // running executable in /proc.
        QVERIFY(QFile::copy(u"/bin/sleep"_s, fake));
        QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess browser;
        browser.start(fake, {u"60"_s});
        QVERIFY(browser.waitForStarted());
        // The command line is just the copied program and "60", so the folder given here does not
        // occur in it and the process is not taken for Lotwright's own.
        QVERIFY(lw::everydayBrowserRuns({folder.file(u"firefox-profile"_s)}));
        // The process is ended and waited for while its folder still exists. After a failed check
        // above, the QProcess destructor does this, as it runs before that of the folder declared
        // earlier.
        browser.kill();
        browser.waitForFinished();
    }
#endif

    void defaultBrowser_data() {
        QTest::addColumn<QString>("answer"); // of xdg-settings get default-web-browser
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("expected");
        const QStringList both{u"chromium"_s, u"firefox-esr"_s};
        QTest::newRow("Firefox ESR is the default") << u"firefox-esr.desktop"_s << both << u"firefox-esr"_s;
        QTest::newRow("Chromium is the default") << u"chromium.desktop"_s << both << u"chromium"_s;
        QTest::newRow("letter case and a line end") << u"Chromium.desktop\n"_s << both << u"chromium"_s;
        QTest::newRow("Firefox's flatpak-style name")
            << u"org.mozilla.firefox.desktop"_s << QStringList{u"firefox"_s, u"chromium"_s} << u"firefox"_s;
        // The desktop name and the program name differ: google-chrome is not in the installed
        // list, so the lookup has to go on to google-chrome-stable.
        QTest::newRow("Chrome by its stable program")
            << u"google-chrome.desktop"_s << QStringList{u"google-chrome-stable"_s, u"firefox-esr"_s}
            << u"google-chrome-stable"_s;
        QTest::newRow("Edge") << u"microsoft-edge.desktop"_s
                              << QStringList{u"firefox"_s, u"microsoft-edge-stable"_s}
                              << u"microsoft-edge-stable"_s;
        QTest::newRow("Brave") << u"brave-browser.desktop"_s << QStringList{u"firefox"_s, u"brave-browser"_s}
                               << u"brave-browser"_s;
        // With an unusable default the fixed order decides, not the order of this list: chromium
        // wins although brave-browser stands first.
        QTest::newRow("a default Lotwright cannot drive")
            << u"opera.desktop"_s << QStringList{u"brave-browser"_s, u"chromium"_s} << u"chromium"_s;
        QTest::newRow("the default is not installed")
            << u"firefox.desktop"_s << QStringList{u"brave-browser"_s} << u"brave-browser"_s;
        QTest::newRow("no answer: Firefox comes first") << QString() << both << u"firefox-esr"_s;
        QTest::newRow("no answer, Edge and Brave")
            << QString() << QStringList{u"brave-browser"_s, u"microsoft-edge"_s} << u"microsoft-edge"_s;
        QTest::newRow("nothing installed") << u"firefox-esr.desktop"_s << QStringList{} << QString();
    }

    void defaultBrowser() {
        QFETCH(QString, answer);
        QFETCH(QStringList, installed);
        QFETCH(QString, expected);
        // An empty expectation must stay empty. With the prefix it would become "/opt/bin/", which
        // no lookup returns.
        QCOMPARE(lw::defaultBrowserProgram(answer, installedOnly(installed)),
                 expected.isEmpty() ? QString() : u"/opt/bin/"_s + expected);
    }

    void foundBrowsersAreNamedOnceInOrder() {
        const QList<lw::FoundBrowser> found = lw::foundBrowsers(
            installedOnly({u"brave-browser"_s, u"firefox"_s, u"firefox-esr"_s, u"chromium"_s}));
        QStringList names;
        for (const lw::FoundBrowser& browser : found)
            names.append(browser.name);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments. Four installed programs give three names, since firefox and firefox-esr are
        // both Firefox.
        QCOMPARE(names, (QStringList{u"Firefox"_s, u"Chromium"_s, u"Brave"_s}));
        // Of the two Firefox programs the ESR one is kept. A mismatch of the names above has
        // already left the test, so both indexes exist here.
        QCOMPARE(found.at(0).program, u"/opt/bin/firefox-esr"_s);
        QCOMPARE(found.at(0).kind, lw::BrowserKind::Bidi);
        QCOMPARE(found.at(1).kind, lw::BrowserKind::DevTools);
    }

#ifndef Q_OS_WIN // xdg-settings and shell launchers are the Linux desktop's
    void desktopAnswerFromTheRealXdgSettings() {
        lw::test::TempFolder home;
        home.write(u"config/mimeapps.list"_s,
                   "[Default Applications]\nx-scheme-handler/http=chromium.desktop\n"
                   "x-scheme-handler/https=chromium.desktop\ntext/html=chromium.desktop\n");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toLocal8Bit());
        // xdg-settings chooses a desktop's own way of asking by variables such as these. Without
        // them the session running the test does not steer it away from the file written above.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        QCOMPARE(lw::desktopDefaultBrowser(), u"chromium.desktop"_s);
    }
#endif

    void kindOfAProgram_data() {
        QTest::addColumn<QString>("program"); // LAUNCHER:<program>: a script of the seller's own
        QTest::addColumn<lw::BrowserKind>("kind");
        QTest::newRow("firefox-esr") << u"/usr/bin/firefox-esr"_s << lw::BrowserKind::Bidi;
        QTest::newRow("chromium") << u"/usr/bin/chromium"_s << lw::BrowserKind::DevTools;
#ifndef Q_OS_WIN
        QTest::newRow("a launcher of Firefox") << u"LAUNCHER:/usr/bin/firefox-esr"_s << lw::BrowserKind::Bidi;
        QTest::newRow("a launcher of Chromium")
            << u"LAUNCHER:/usr/bin/chromium"_s << lw::BrowserKind::DevTools;
        QTest::newRow("a link to Firefox") << u"LINK:/usr/bin/firefox-esr"_s << lw::BrowserKind::Bidi;
#endif
    }

    void kindOfAProgram() {
        QFETCH(QString, program);
        QFETCH(lw::BrowserKind, kind);
        lw::test::TempFolder folder;
        if (program.startsWith(u"LAUNCHER:"_s)) {
            // The prefix "LAUNCHER:" is 9 characters long, so mid(9) leaves the path alone.
            program = launcher(folder, u"my browser"_s, program.mid(9).toUtf8());
            // If the launcher's name were a known one, the kind could be told from that name and
            // the row would prove nothing about launchers.
            QVERIFY(!lw::isKnownBrowserProgram(program));
        } else if (program.startsWith(u"LINK:"_s)) {
            QVERIFY(QFile::link(program.mid(5), folder.file(u"web"_s)));
            program = folder.file(u"web"_s);
        }
        QCOMPARE(lw::browserKindOf(program), kind);
    }

#ifndef Q_OS_WIN
    // A launcher that starts something and never answers "--version": asked off the caller's
    // thread, given up on after a moment, and ended with what it started.
    void unansweringLauncherEnded() {
        lw::test::TempFolder folder;
        const QString childFile = folder.file(u"child"_s);
        // Two processes result: a background sleep, whose id $! goes to the file, and the script
        // itself, which exec turns into a second sleep. Ending the launcher alone would leave the
        // first one running.
        const QString program = folder.write(u"my browser"_s, "#!/bin/sh\nsleep 300 &\necho $! > '" +
                                                                  childFile.toUtf8() + "'\nexec sleep 300\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QObject context;
        std::optional<lw::BrowserKind> answer;
        lw::browserKindOfLater(program, &context, [&](lw::BrowserKind kind) { answer = kind; });
        QVERIFY(!answer); // the caller goes on meanwhile
        // Waiting here runs the event loop, which lets the callback arrive. The limit of 20
        // seconds is far below the 300 of the sleeps, so an answer cannot come from their ending
        // by themselves.
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
        QCOMPARE(*answer, lw::BrowserKind::DevTools);

        QFile child(childFile);
        QVERIFY(child.open(QIODevice::ReadOnly));
        // echo ends the id with a newline, which would spoil the /proc path below.
        const QByteArray pid = child.readAll().trimmed();
        QVERIFY(!pid.isEmpty());
        // Gone, or a zombie waiting for whoever adopted it.
        const auto ended = [&] {
            // A file that cannot be opened means the process is gone. Otherwise the state follows
            // the name in parentheses, so a zombie reads like "4711 (sleep) Z 1".
            QFile stat(u"/proc/"_s + QString::fromLatin1(pid) + u"/stat"_s);
            return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        };
        QTRY_VERIFY(ended());
    }
#endif
};

// No GUI application is created, so the test needs no display, yet there is still an event loop
// for the waits above.
QTEST_GUILESS_MAIN(KnownBrowsersTest)
#include "tst_knownbrowsers.moc"
