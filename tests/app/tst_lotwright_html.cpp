/*
 * Runs the built lotwright-html program as a child process and checks its exit code, both output
 * streams and the files it leaves behind against the fixture folders. The program is found through
 * LOTWRIGHT_BUILD_DIR, which must be set before the tests start. Tests that need only arguments go
 * through run(), which gathers the outcome in a Run; those that need a working directory, the
 * child's input or a signal drive a QProcess themselves. A slot ending in _data supplies the rows
 * for the slot of the same name. Files that a test makes go into a TempFolder of its own.
 */
#include "LotwrightConfig.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <thread>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace lw;

namespace {

// The outcome of one child process. exitCode stays -1 and both byte arrays stay empty when the
// program did not start, ran too long or crashed, so an empty err proves nothing until the exit
// code has been compared too.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The variable is read again on each call. When it is not set, the path shrinks to the bare file
// name under the root folder, which initTestCase then reports.
QString program() {
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(qgetenv("LOTWRIGHT_BUILD_DIR")) + u"/lotwright-html.exe"_s;
#else
    return QString::fromLocal8Bit(qgetenv("LOTWRIGHT_BUILD_DIR")) + u"/lotwright-html"_s;
#endif
}

// The environment with an English locale, for the checks of the usage text (tst_help compares the
// help in each language).
QProcessEnvironment englishEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each of these takes precedence over LANG for the language of messages, so setting LANG alone
    // would leave the usage text in the language of the machine.
    for (const QString& name : {u"LANGUAGE"_s, u"LC_ALL"_s, u"LC_MESSAGES"_s})
        env.remove(name);
    // English by name: Wine, which takes the display language from LANG, keeps the language of
    // its prefix for "C".
    env.insert(u"LANG"_s, u"en_US.UTF-8"_s);
    return env;
}

// Blocks until the program ends, for 30 seconds at most. With stdoutFile given, the child writes
// straight to that file and Run::out stays empty whatever the program prints.
Run run(const QStringList& arguments, const QString& executable = program(), const QString& stdoutFile = {},
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(executable, arguments);
    Run result;
    // waitForFinished() is also false when the program could not be started. After a crash the
    // exit code has no meaning, so it is not copied. A child still running here is killed when
    // process goes out of scope.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The program run as an ordinary user: through runuser as "nobody" when the tests run as root.
Run runAsOrdinaryUser(const QStringList& arguments) {
#ifdef Q_OS_UNIX
    // Root reads files whatever their mode, so a test with an unreadable file would not fail as it
    // should under root. Elsewhere than on Unix the condition drops out and the plain run is the
    // only path.
    if (::geteuid() != 0)
#endif
        return run(arguments);
    // The "--" ends the options of runuser itself; without it, --settings and the like could be
    // taken as its own. The account "nobody" must be able to reach the program and the files named
    // in the arguments.
    return run(QStringList{u"-u"_s, u"nobody"_s, u"--"_s, program()} + arguments, u"/usr/sbin/runuser"_s);
}

// A fixture is a folder under html with settings.ini and listing.qlx as input and expected.html as
// the bytes they must give.
QString fixtureFolder(const QString& name) {
    return test::fixturePath(u"html/"_s + name);
}

QByteArray expectedHtml(const QString& name) {
    return test::fixture(u"html/"_s + name + u"/expected.html"_s);
}

} // namespace

// Qt Test calls the private slots as tests in the order of declaration, initTestCase first, and
// runs a test once for each row of its _data slot.
class TestLotwrightHtml : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fixtures_data();
    void fixtures();
    void sellerIdOption_data();
    void sellerIdOption();
    void defaultSettingsBesideTheWindow();
    void foreignFileIsTheEmptyListing();
    void failures_data();
    void failures();
    void usage_data();
    void usage();
    void versionAndHelp();
    void listingFromAStream_data();
    void listingFromAStream();
#ifdef Q_OS_UNIX
    void fifoWithoutWriterWaitsLikeCat();
#endif
    void badSettingsFile_data();
    void badSettingsFile();
};

// A failure here keeps the other tests from running, so a wrong build folder gives one message
// with the path in it instead of a failure in each test.
void TestLotwrightHtml::initTestCase() {
    QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
}

void TestLotwrightHtml::fixtures_data() {
    QTest::addColumn<QString>("name");
    // The rows come from the folder names, so a new fixture folder is tested without a change
    // here.
    const QStringList cases =
        QDir(test::fixturePath(u"html"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A wrong fixture path also gives an empty list, which must fail instead of leaving fixtures()
    // without a row to check.
    QVERIFY(!cases.isEmpty());
    for (const QString& name : cases)
        QTest::newRow(qPrintable(name)) << name;
}

// The same bytes as the window's description, to standard output and to OUTPUT.
void TestLotwrightHtml::fixtures() {
    QFETCH(QString, name);
    const QString folder = fixtureFolder(name);
    const QString settings = folder + u"/settings.ini"_s;
    const QString listing = folder + u"/listing.qlx"_s;

    const Run toStdout = run({u"--settings"_s, settings, listing});
    // Compared ahead of the exit code, so that a failing run shows the program's own message and
    // not just a number.
    QCOMPARE(toStdout.err, QByteArray());
    QCOMPARE(toStdout.exitCode, 0);
    QCOMPARE(toStdout.out, expectedHtml(name));

    const test::TempFolder temp;
    // The output file exists beforehand with 50000 bytes of filler. If the program wrote a shorter
    // description over it without cutting the file, the rest of the filler would make the
    // comparison below fail.
    const QString output = temp.write(u"out.html"_s, QByteArray(50000, 'x'));
    // The options come after the file names here and before them in the first run; both orders
    // must work.
    const Run toFile = run({listing, output, u"--settings"_s, settings});
    QCOMPARE(toFile.err, QByteArray());
    QCOMPARE(toFile.exitCode, 0);
    QCOMPARE(toFile.out, QByteArray());
    QCOMPARE(temp.read(u"out.html"_s), expectedHtml(name));
    // A helper file left beside the output would appear in this list, unless it were hidden.
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList{u"out.html"_s});
}

void TestLotwrightHtml::sellerIdOption_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("link");

    QTest::newRow("from the settings file")
        << QStringList() << QByteArray("<a href=https://booth.example.jp/jp/booth/seller_2026><img src=");
    QTest::newRow("--seller-id overrides")
        << QStringList{u"--seller-id"_s, u"other.id"_s}
        << QByteArray("<a href=https://booth.example.jp/jp/booth/other.id><img src=");
    // An empty value counts as given: the link ends right after "booth/" and does not fall back on
    // the seller_2026 of the settings file.
    QTest::newRow("--seller-id= leaves the prefix alone")
        << QStringList{u"--seller-id="_s}
        << QByteArray("<a href=https://booth.example.jp/jp/booth/><img src=https");
}

void TestLotwrightHtml::sellerIdOption() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, link);

    const QString folder = fixtureFolder(u"full"_s);
    const Run result =
        run(options + QStringList{u"--settings"_s, folder + u"/settings.ini"_s, folder + u"/listing.qlx"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains(link), result.out.constData());
    // With the option given, the seller from the settings file must not turn up elsewhere in the
    // page either. The row without options is left out because it expects that very name.
    if (!options.isEmpty())
        QVERIFY(!result.out.contains("seller_2026"));
}

// Without --settings the command reads lotwright.ini beside it, the window's settings file.
void TestLotwrightHtml::defaultSettingsBesideTheWindow() {
    const test::TempFolder temp;
    // The settings file is looked for beside the executable, so the test needs a copy in a folder
    // where it can put one.
    const QString copy = test::copyProgram(u"lotwright-html"_s, temp.path());
    QVERIFY(!copy.isEmpty());
    // Sets the owner's right to execute, without which the copy could not be started.
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString folder = fixtureFolder(u"full"_s);
    QVERIFY(QFile::copy(folder + u"/settings.ini"_s, temp.file(u"lotwright.ini"_s)));

    const Run result = run({folder + u"/listing.qlx"_s}, copy);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expectedHtml(u"full"_s));
}

// A text file that is no listing is not an error: it must give the same page as the minimal
// fixture. Its Text3 line stands in the section [other] and must not be picked up.
void TestLotwrightHtml::foreignFileIsTheEmptyListing() {
    const test::TempFolder temp;
    const QString foreign = temp.write(u"notes.txt"_s, "just some text\r\n[other]\r\nText3=x\r\n");
    const Run result = run({u"--settings"_s, fixtureFolder(u"minimal"_s) + u"/settings.ini"_s, foreign});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expectedHtml(u"minimal"_s));
}

void TestLotwrightHtml::failures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named"); // the file the message must name, relative to the temp folder

    QTest::newRow("missing listing") << u"missing"_s << u"no-such.qlx"_s;
#ifdef Q_OS_UNIX // symbolic links, devices, file modes and /dev/full
    QTest::newRow("listing is a symbolic link loop") << u"loop"_s << u"loop.qlx"_s;
    // An empty name skips the check that the message names a file in the temp folder, since
    // /dev/zero lies outside it.
    QTest::newRow("listing is a device") << u"device"_s << QString();
#endif
    QTest::newRow("listing is a folder") << u"folder"_s << u"afolder.qlx"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("unreadable listing") << u"unreadable"_s << u"locked.qlx"_s;
    QTest::newRow("listing of 64 GB, sparse") << u"huge"_s << u"huge.qlx"_s;
#endif
    // Two folder levels are missing; failures() checks at the end that not even the first, "no",
    // was made.
    QTest::newRow("output folder missing") << u"output"_s << u"no/such/out.html"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("standard output full") << u"stdout"_s << QString();
#endif
}

// Exit 1, one line on standard error naming the file, nothing on standard output, no file left.
void TestLotwrightHtml::failures() {
    QFETCH(QString, kind);
    QFETCH(QString, named);

    const test::TempFolder temp;
    const QString listing = test::fixturePath(u"html/full/listing.qlx"_s);
    const QString settings = test::fixturePath(u"html/full/settings.ini"_s);
    QStringList arguments{u"--settings"_s, settings};
    QString stdoutFile;
    if (kind == u"missing"_s) {
        arguments << temp.file(named);
    } else if (kind == u"loop"_s) {
        // Two links that point at each other. The first is made while its target does not exist
        // yet, which a symbolic link allows.
        QVERIFY(QFile::link(temp.file(u"other.qlx"_s), temp.file(named)));
        QVERIFY(QFile::link(temp.file(named), temp.file(u"other.qlx"_s)));
        arguments << temp.file(named);
    } else if (kind == u"device"_s) {
        // This device never reaches an end, so a program that tried to read it whole would run
        // into the time limit of run() and give -1 instead of 1.
        arguments << u"/dev/zero"_s;
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir().mkpath(temp.file(named)));
        arguments << temp.file(named);
    } else if (kind == u"unreadable"_s) {
        const QString locked = temp.write(named, test::fixture(u"html/full/listing.qlx"_s));
        QVERIFY(QFile::setPermissions(locked, {}));
        // When the tests run as root, the program runs as "nobody" and must be able to enter the
        // folder. Otherwise the folder, and not the mode of the file, would cause the error.
        QVERIFY(QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadOther | QFile::ExeOther));
        arguments << locked;
    } else if (kind == u"huge"_s) {
        const QString huge = temp.write(named, test::fixture(u"html/full/listing.qlx"_s));
        // 64 << 30 is 68719476736 bytes, too much for an int, hence the qint64. Growing the file
        // this way writes no data, so it takes up little room where the file system keeps sparse
        // files.
        QVERIFY(QFile::resize(huge, qint64(64) << 30));
        arguments << huge;
    } else if (kind == u"output"_s) {
        arguments << listing << temp.file(named);
    } else {
        arguments << listing;
        // Every write to /dev/full fails for lack of space, so the program must notice a failed
        // write to standard output and not report success.
        stdoutFile = u"/dev/full"_s;
    }

    // Only the unreadable file depends on who runs the program. The other kinds use run(), which
    // also takes the redirected output.
    const Run result =
        kind == u"unreadable"_s ? runAsOrdinaryUser(arguments) : run(arguments, program(), stdoutFile);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY(result.err.endsWith('\n'));
    QVERIFY2(result.err.startsWith("lotwright-html: "), result.err.constData());
    if (!named.isEmpty())
        QVERIFY2(result.err.contains(temp.file(named).toLocal8Bit()), result.err.constData());
    if (kind == u"loop"_s)
        QVERIFY2(result.err.contains(u"シンボリックリンクが循環しています"_s.toUtf8()),
                 result.err.constData());
    if (kind == u"huge"_s) // refused before reading: never 64 GB of memory
        QVERIFY2(result.err.contains(u"大きすぎます"_s.toUtf8()), result.err.constData());
    // The listing's own texts never go to standard error.
    QVERIFY(!result.err.contains("seller_2026") && !result.err.contains("<"));
    QVERIFY(!QFileInfo::exists(temp.file(u"no"_s)));
}

void TestLotwrightHtml::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    const QString listing = test::fixturePath(u"html/full/listing.qlx"_s);
    QTest::newRow("no arguments") << QStringList() << QByteArray("missing LISTING");
    // The x is used up as the value of --seller-id, so no argument is left to be the listing.
    QTest::newRow("only options") << QStringList{u"--seller-id"_s, u"x"_s} << QByteArray("missing LISTING");
    QTest::newRow("unknown option") << QStringList{u"--colour"_s, listing} << QByteArray("colour");
    QTest::newRow("option without its value")
        << QStringList{listing, u"--settings"_s} << QByteArray("settings");
    QTest::newRow("three arguments") << QStringList{listing, u"a.html"_s, u"b.html"_s}
                                     << QByteArray("too many arguments");
}

void TestLotwrightHtml::usage() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);

    // The relative names a.html and b.html would land in this folder, so the check for files at
    // the end would see them.
    const test::TempFolder temp;
    QProcess process;
    process.setWorkingDirectory(temp.path());
    process.setProcessEnvironment(englishEnvironment());
    process.start(program(), arguments);
    QVERIFY(process.waitForFinished(30000));
    // Wrong usage gives 2, while a file that cannot be read or written gives 1.
    QCOMPARE(process.exitCode(), 2);
    const QByteArray err = process.readAllStandardError();
    QVERIFY2(err.startsWith("lotwright-html: ") && err.contains(message), err.constData());
    QVERIFY(err.contains("Usage: "));
    QVERIFY(err.contains("--seller-id"));
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList()); // nothing written
}

void TestLotwrightHtml::versionAndHelp() {
    const QByteArray version = QByteArray::number(LOTWRIGHT_VERSION_MAJOR) + '.' +
                               QByteArray::number(LOTWRIGHT_VERSION_MINOR) + '.' +
                               QByteArray::number(LOTWRIGHT_VERSION_PATCH);
    // Run in the machine's own environment, so this line must be the same in every language.
    const Run v = run({u"--version"_s});
    QCOMPARE(v.exitCode, 0);
    QCOMPARE(v.out, "lotwright-html " + version + '\n');

    // Help that was asked for goes to standard output with exit code 0; the same usage text after
    // a mistake goes to standard error with 2.
    for (const QString& option : {u"--help"_s, u"-h"_s, u"--help-all"_s}) {
        const Run h = run({option}, program(), {}, englishEnvironment());
        QCOMPARE(h.exitCode, 0);
        QVERIFY(h.out.contains("Usage: "));
        for (const char* word : {"--settings", "--seller-id", "LISTING", "[OUTPUT]", "--version"})
            QVERIFY2(h.out.contains(word), word);
        QCOMPARE(h.err, QByteArray());
    }
}

void TestLotwrightHtml::listingFromAStream_data() {
    QTest::addColumn<QString>("form");
    QTest::newRow("standard input as -") << u"stdin"_s;
#ifdef Q_OS_UNIX
    QTest::newRow("process substitution") << u"substitution"_s;
    QTest::newRow("FIFO whose writer comes late") << u"fifo"_s;
#endif
}

// A listing that is not an ordinary file is read once, whole: the same description as from the file.
void TestLotwrightHtml::listingFromAStream() {
    QFETCH(QString, form);
    const QString settings = fixtureFolder(u"full"_s) + u"/settings.ini"_s;
    const QString listing = fixtureFolder(u"full"_s) + u"/listing.qlx"_s;
    const test::TempFolder temp;

    QProcess process;
    if (form == u"stdin"_s) {
        process.start(program(), {u"--settings"_s, settings, u"-"_s});
        QVERIFY(process.waitForStarted());
        process.write(test::fixture(u"html/full/listing.qlx"_s));
        // Gives the program its end of input once the written bytes are through. Without it the
        // program would go on waiting for more until the time limit.
        process.closeWriteChannel();
    } else if (form == u"substitution"_s) {
        // The paths go in as the script's own arguments, never into its text.
        process.start(u"bash"_s, {u"-c"_s, u"exec \"$0\" --settings \"$1\" <(cat \"$2\")"_s, program(),
                                  settings, listing});
    } else {
#ifdef Q_OS_UNIX
        const QString fifo = temp.file(u"listing.fifo"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        process.start(program(), {u"--settings"_s, settings, fifo});
        QVERIFY(process.waitForStarted());
        QVERIFY(!process.waitForFinished(700)); // waiting for its writer
        QFile writer(fifo);
        // Opening a FIFO for writing blocks until a reader has it open, so this relies on the
        // program already holding its end.
        QVERIFY(writer.open(QIODevice::WriteOnly));
        const QByteArray bytes = test::fixture(u"html/full/listing.qlx"_s);
        // Only the first 100 bytes, which the flush below pushes out of the buffer of QFile.
        // Without the flush both pieces could arrive together and the pause would test nothing.
        QCOMPARE(writer.write(bytes.first(100)), 100);
        writer.flush();
        QTest::qWait(200); // the rest after a pause: read to the end, not to the first piece
        QCOMPARE(writer.write(bytes.sliced(100)), bytes.size() - 100);
        // The reader sees the end of the file only when the last writer has closed the FIFO.
        writer.close();
#endif
    }
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), expectedHtml(u"full"_s));
}

// A FIFO that no program ever writes to: open() does not hang, the program waits for a writer as
// cat does, writes nothing meanwhile, and a signal ends it at once.
#ifdef Q_OS_UNIX
void TestLotwrightHtml::fifoWithoutWriterWaitsLikeCat() {
    const test::TempFolder temp;
    const QString fifo = temp.file(u"listing.fifo"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess process;
    process.start(program(), {u"--settings"_s, fixtureFolder(u"full"_s) + u"/settings.ini"_s, fifo,
                              temp.file(u"out.html"_s)});
    QVERIFY(process.waitForStarted());
    QVERIFY(!process.waitForFinished(1000));
    // The output must not be created, not even empty, before the listing has been read.
    QVERIFY(!QFile::exists(temp.file(u"out.html"_s)));
    process.terminate();
    QVERIFY(process.waitForFinished(2000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit); // ended by the signal, nothing written
    // QDir::Files alone leaves a FIFO out of the list; QDir::System brings it in.
    QCOMPARE(QDir(temp.path()).entryList(QDir::Files | QDir::System), QStringList{u"listing.fifo"_s});
}
#endif

void TestLotwrightHtml::badSettingsFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("reason");
    // This kind has no branch in badSettingsFile(): the file is simply never made.
    QTest::newRow("missing") << u"missing"_s << u"見つかりません"_s.toUtf8();
    QTest::newRow("a folder") << u"folder"_s << u"フォルダーです"_s.toUtf8();
#ifdef Q_OS_UNIX // file modes and symbolic links
    QTest::newRow("unreadable") << u"unreadable"_s << u"アクセスが拒否されました"_s.toUtf8();
    QTest::newRow("symbolic link loop") << u"loop"_s << u"シンボリックリンクが循環しています"_s.toUtf8();
#endif
}

// A --settings file that cannot be read is an error, not a description with every default.
void TestLotwrightHtml::badSettingsFile() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, reason);

    const test::TempFolder temp;
    const QString settings = temp.file(u"lotwright.ini"_s);
    if (kind == u"folder"_s) {
        QVERIFY(QDir().mkpath(settings));
    } else if (kind == u"unreadable"_s) {
        temp.write(u"lotwright.ini"_s, test::fixture(u"html/full/settings.ini"_s));
        // With no rights at all, even the owner is refused.
        QVERIFY(QFile::setPermissions(settings, {}));
    } else if (kind == u"loop"_s) {
        QVERIFY(QFile::link(temp.file(u"other.ini"_s), settings));
        QVERIFY(QFile::link(settings, temp.file(u"other.ini"_s)));
    }
    // Done for every kind, because each runs through runAsOrdinaryUser() and "nobody" has to get
    // as far as the settings file for the expected reason to appear.
    QVERIFY(QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadOther | QFile::ExeOther));
    const QString output = temp.file(u"out.html"_s);
    const Run result =
        runAsOrdinaryUser({u"--settings"_s, settings, fixtureFolder(u"full"_s) + u"/listing.qlx"_s, output});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY2(result.err.startsWith("lotwright-html: "), result.err.constData());
    // Messages are in the system's code page (UTF-8 on Linux, 932 on a Japanese Windows).
    QVERIFY2(result.err.contains(settings.toLocal8Bit()) &&
                 result.err.contains(QString::fromUtf8(reason).toLocal8Bit()),
             result.err.constData());
    // The settings must be found wanting before the output file is created.
    QVERIFY(!QFile::exists(output));
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestLotwrightHtml)
#include "tst_lotwright_html.moc"
