#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace lw;

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QString program() {
    return QString::fromLocal8Bit(qgetenv("LOTWRIGHT_BUILD_DIR")) + u"/lotwright-html"_s;
}

Run run(const QStringList& arguments, const QString& executable = program(), const QString& stdoutFile = {}) {
    QProcess process;
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start(executable, arguments);
    Run result;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString fixtureFolder(const QString& name) {
    return test::fixturePath(u"html/"_s + name);
}

QByteArray expectedHtml(const QString& name) {
    return test::fixture(u"html/"_s + name + u"/expected.html"_s);
}

} // namespace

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
};

void TestLotwrightHtml::initTestCase() {
    QVERIFY2(QFileInfo(program()).isExecutable(), qPrintable(program()));
}

void TestLotwrightHtml::fixtures_data() {
    QTest::addColumn<QString>("name");
    const QStringList cases =
        QDir(test::fixturePath(u"html"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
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
    QCOMPARE(toStdout.err, QByteArray());
    QCOMPARE(toStdout.exitCode, 0);
    QCOMPARE(toStdout.out, expectedHtml(name));

    const test::TempFolder temp;
    const QString output = temp.write(u"out.html"_s, QByteArray(50000, 'x'));
    const Run toFile = run({listing, output, u"--settings"_s, settings});
    QCOMPARE(toFile.err, QByteArray());
    QCOMPARE(toFile.exitCode, 0);
    QCOMPARE(toFile.out, QByteArray());
    QCOMPARE(temp.read(u"out.html"_s), expectedHtml(name));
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
    if (!options.isEmpty())
        QVERIFY(!result.out.contains("seller_2026"));
}

// Without --settings the command reads lotwright.ini beside it, the window's settings file.
void TestLotwrightHtml::defaultSettingsBesideTheWindow() {
    const test::TempFolder temp;
    const QString copy = temp.file(u"lotwright-html"_s);
    QVERIFY(QFile::copy(program(), copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString folder = fixtureFolder(u"full"_s);
    QVERIFY(QFile::copy(folder + u"/settings.ini"_s, temp.file(u"lotwright.ini"_s)));

    const Run result = run({folder + u"/listing.qlx"_s}, copy);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expectedHtml(u"full"_s));
}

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
    QTest::newRow("listing is a folder") << u"folder"_s << u"afolder.qlx"_s;
    QTest::newRow("unreadable listing") << u"unreadable"_s << u"locked.qlx"_s;
    QTest::newRow("output folder missing") << u"output"_s << u"no/such/out.html"_s;
    QTest::newRow("standard output full") << u"stdout"_s << QString();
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
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir().mkpath(temp.file(named)));
        arguments << temp.file(named);
    } else if (kind == u"unreadable"_s) {
        if (::geteuid() == 0)
            QSKIP("root reads files without read permission");
        const QString locked = temp.write(named, test::fixture(u"html/full/listing.qlx"_s));
        QVERIFY(QFile::setPermissions(locked, {}));
        arguments << locked;
    } else if (kind == u"output"_s) {
        arguments << listing << temp.file(named);
    } else {
        arguments << listing;
        stdoutFile = u"/dev/full"_s;
    }

    const Run result = run(arguments, program(), stdoutFile);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(result.err.count('\n'), 1);
    QVERIFY(result.err.endsWith('\n'));
    QVERIFY2(result.err.startsWith("lotwright-html: "), result.err.constData());
    if (!named.isEmpty())
        QVERIFY2(result.err.contains(temp.file(named).toLocal8Bit()), result.err.constData());
    // The listing's own texts never go to standard error.
    QVERIFY(!result.err.contains("seller_2026") && !result.err.contains("<"));
    QVERIFY(!QFileInfo::exists(temp.file(u"no"_s)));
}

void TestLotwrightHtml::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    const QString listing = test::fixturePath(u"html/full/listing.qlx"_s);
    QTest::newRow("no arguments") << QStringList() << QByteArray("missing LISTING");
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

    const test::TempFolder temp;
    QProcess process;
    process.setWorkingDirectory(temp.path());
    process.start(program(), arguments);
    QVERIFY(process.waitForFinished(30000));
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
    const Run v = run({u"--version"_s});
    QCOMPARE(v.exitCode, 0);
    QCOMPARE(v.out, "lotwright-html " + version + '\n');

    for (const QString& option : {u"--help"_s, u"-h"_s, u"--help-all"_s}) {
        const Run h = run({option});
        QCOMPARE(h.exitCode, 0);
        QVERIFY(h.out.contains("Usage: "));
        for (const char* word : {"--settings", "--seller-id", "LISTING", "[OUTPUT]", "--version"})
            QVERIFY2(h.out.contains(word), word);
        QCOMPARE(h.err, QByteArray());
    }
}

QTEST_GUILESS_MAIN(TestLotwrightHtml)
#include "tst_lotwright_html.moc"
