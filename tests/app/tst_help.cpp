// `lotwright --help` and `lotwright-html --help` in the language of the locale: the built programs
// run with each locale, their output compared with the texts in tests/fixtures/help/.
#include "support/TempFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString programPath(const QString& name) {
#ifdef Q_OS_WIN
    return qEnvironmentVariable("LOTWRIGHT_BUILD_DIR") + u'/' + name + u".exe"_s;
#else
    return qEnvironmentVariable("LOTWRIGHT_BUILD_DIR") + u'/' + name;
#endif
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void help_data();
    void help();
};

void TestHelp::help_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("locale"); // the locale variables set, every other one unset
    QTest::addColumn<QString>("language"); // the expected text: tests/fixtures/help/<program>.<language>.txt

    for (const QString& program : {u"lotwright"_s, u"lotwright-html"_s}) {
        const auto row = [&program](const char* name) {
            return &QTest::newRow(qPrintable(program + u": "_s + QString::fromUtf8(name)));
        };
#ifdef Q_OS_WIN
        // Wine takes the display language and the code page from LANG. The help is Japanese on a
        // Japanese Windows whose code page is 932; on a code page without Japanese (Wine without
        // the machine's ja_JP.UTF-8 locale gives 1252) it stays English, as no question marks.
        const QString japanese = u"使い方"_s;
        const bool codePageHasJapanese = QString::fromLocal8Bit(japanese.toLocal8Bit()) == japanese;
        *row("Japanese Windows") << program << QStringList{u"LANG=ja_JP.UTF-8"_s}
                                 << (codePageHasJapanese ? u"ja"_s : u"en"_s);
        *row("English Windows") << program << QStringList{u"LANG=en_US.UTF-8"_s} << u"en"_s;
#else
        *row("LANG Japanese") << program << QStringList{u"LANG=ja_JP.UTF-8"_s} << u"ja"_s;
        *row("LC_ALL Japanese over LANG C")
            << program << QStringList{u"LANG=C"_s, u"LC_ALL=ja_JP.UTF-8"_s} << u"ja"_s;
        *row("LC_MESSAGES Japanese") << program << QStringList{u"LC_MESSAGES=ja_JP.UTF-8"_s} << u"ja"_s;
        *row("no locale") << program << QStringList() << u"en"_s;
        *row("LANG C.UTF-8") << program << QStringList{u"LANG=C.UTF-8"_s} << u"en"_s;
        *row("LANG English") << program << QStringList{u"LANG=en_US.UTF-8"_s} << u"en"_s;
        *row("LC_ALL C over LANG Japanese")
            << program << QStringList{u"LANG=ja_JP.UTF-8"_s, u"LC_ALL=C"_s} << u"en"_s;
        *row("LC_MESSAGES English over LANG Japanese")
            << program << QStringList{u"LANG=ja_JP.UTF-8"_s, u"LC_MESSAGES=en_GB.UTF-8"_s} << u"en"_s;
#endif
    }
}

void TestHelp::help() {
    QFETCH(QString, program);
    QFETCH(QStringList, locale);
    QFETCH(QString, language);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"LANGUAGE"_s, u"LC_ALL"_s, u"LC_MESSAGES"_s, u"LANG"_s})
        env.remove(name);
    for (const QString& entry : locale)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(programPath(program), {u"--help"_s});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardError(), QByteArray());

    QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    out.replace(u"\r\n"_s, u"\n"_s);
    // QCommandLineParser names the program as it was started.
    out.replace(QRegularExpression(u"^(Usage: |使い方: )\\S+"_s), u"\\1"_s + program);
    // On Windows it also takes "-?" for help.
    out.replace(u"  -?, -h, --help      "_s, u"  -h, --help          "_s);
    const QString expected =
        QString::fromUtf8(lw::test::fixture(u"help/"_s + program + u'.' + language + u".txt"_s));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(out, expected);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
