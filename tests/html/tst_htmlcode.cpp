/*
 * Runs HtmlCode against real files in a temporary folder and compares the bytes it leaves on disk.
 * Each test builds its own Settings over an ini file and a Listing, passes both with a preview
 * path to HtmlCode, then reads the preview back. The fixture test covers whole descriptions, while
 * the others isolate one rule each: when settings are read, how long values are cut, where the
 * seller ID comes from, and what happens to a file that already exists or can't be written.
 * Failures are expected as a WriteResult with ok false and a non-empty errorString.
 */
#include "html/HtmlCode.h"
#include "storage/ListingFile.h"
#include "storage/SettingsKeys.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace lw;

namespace {

// The first line where two descriptions differ, for a readable failure.
QByteArray firstDifference(const QByteArray& actual, const QByteArray& expected) {
    // Splitting at LF alone keeps each CR at the end of its line, so a line that differs only in
    // its line ending still counts as different.
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    for (qsizetype i = 0; i < qMax(a.size(), e.size()); ++i) {
        const QByteArray left = a.value(i, "<none>");
        const QByteArray right = e.value(i, "<none>");
        if (left != right)
            return "line " + QByteArray::number(i + 1) + "\n actual:   " + left + "\n expected: " + right;
    }
    // Reached only when no line differs, which means that the texts are equal.
    return {};
}

// The longest kind of description: all rows, images and banners are ticked, and the bodies and
// title hold text that needs double-byte encoding. The body's CR LF also exercises the change to
// <br>.
Listing fullListing() {
    Listing l;
    l.title = u"タイトル"_s;
    for (int i = 0; i < Listing::RowCount; ++i)
        l.rows[i] = {u"項目"_s, 0xFFFFFF, u"本文\r\n二行目"_s, 0xEEEEEE, Ticked};
    for (ImageLine& image : l.images)
        image = {u"http://x.test/a.jpg"_s, Ticked};
    l.showBoothBanner = Ticked;
    l.showPaymentBanner = Ticked;
    return l;
}

} // namespace

class TestHtmlCode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fixtures_data();
    void fixtures();
    void readsDimensionsAtEveryRun();
    void dimensionsUseTheLongBuffer();
    void sellerIdFromMemory();
    void replacesTheWholeFile();
    void unwritable_data();
    void unwritable();
};

// Makes one test row for each subfolder, so a new case needs only a new folder with its three
// files. The row is named after the folder, and sorting by name keeps the order stable.
void TestHtmlCode::fixtures_data() {
    QTest::addColumn<QString>("folder");
    const QDir root(test::fixturePath(u"html"_s));
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Without this check a wrong fixture path would produce no rows, and the comparison would
    // never run.
    QVERIFY2(!cases.isEmpty(), "no fixtures under tests/fixtures/html");
    for (const QString& name : cases)
        QTest::newRow(qPrintable(name)) << root.filePath(name);
}

// listing.qlx and settings.ini in, expected.html out, byte for byte. The seller ID is the
// settings file's "txtID", as the window reads it at start-up.
void TestHtmlCode::fixtures() {
    QFETCH(QString, folder);
    const test::TempFolder temp;
    Settings settings(folder + u"/settings.ini"_s);
    // HtmlCode takes the seller ID from the value set here, not from the file; sellerIdFromMemory
    // checks that separately.
    settings.setSellerId(settings.value(lw::SettingsKey::SellerId));
    const QString preview = temp.file(u"temp.html"_s);

    const WriteResult written = HtmlCode(LoadListing(folder + u"/listing.qlx"_s), settings, preview);
    QVERIFY2(written.ok, qPrintable(written.errorString));

    QFile expectedFile(folder + u"/expected.html"_s);
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    const QByteArray expected = expectedFile.readAll();
    const QByteArray actual = temp.read(u"temp.html"_s);
    QVERIFY2(actual == expected, firstDifference(actual, expected).constData());
}

// Three runs share one Settings object. The file is absent at first, then written through the
// object, then replaced from outside, and each run must show the state of that moment.
void TestHtmlCode::readsDimensionsAtEveryRun() {
    const test::TempFolder temp;
    const Settings settings(temp.file(u"lotwright.ini"_s));
    const QString preview = temp.file(u"temp.html"_s);

    QVERIFY(HtmlCode(Listing(), settings, preview).ok);
    // Keys that aren't stored give empty attributes, not a default number.
    QVERIFY(temp.read(u"temp.html"_s).contains("<table width= border=0 cellspacing=1 cellpadding= bgcolor"));

    QVERIFY(settings.write(u"Form2Text1_0", u"600").ok);
    QVERIFY(settings.write(u"Form2Text1_1", u"150").ok);
    QVERIFY(settings.write(u"Form2Text1_2", u"5").ok);
    Listing l;
    // The item width appears only in the caption cell of an included row, so one row must be
    // ticked for "width=150" to show.
    l.rows[4].included = Ticked;
    QVERIFY(HtmlCode(l, settings, preview).ok);
    QByteArray html = temp.read(u"temp.html"_s);
    QVERIFY(html.contains("<table width=600 border=0 cellspacing=1 cellpadding=5 bgcolor=#000000>\r\n"));
    QVERIFY(html.contains("<tr><td width=150 align=center"));

    // The same Settings object sees what another program stored in the file meanwhile.
    temp.write(u"lotwright.ini"_s, "[basicsetting]\r\nForm2Text1_0=700\r\n");
    // The replaced file holds only the table width. The padding and item width must therefore turn
    // empty again, which would fail if the earlier 5 and 150 were remembered.
    QVERIFY(HtmlCode(l, settings, preview).ok);
    html = temp.read(u"temp.html"_s);
    QVERIFY(html.contains("<table width=700 border=0 cellspacing=1 cellpadding= bgcolor"));
    QVERIFY(html.contains("<tr><td width= align=center"));
}

// A width of 300 digits must arrive whole, and a padding of 1100 digits must be cut to its first
// 1023. The different digits, 9 and 8, keep the two values apart in the output.
void TestHtmlCode::dimensionsUseTheLongBuffer() {
    const test::TempFolder temp;
    const QString width300(300, u'9');
    const QString width1100(1100, u'8');
    temp.write(u"lotwright.ini"_s, "[basicsetting]\r\nForm2Text1_0=" + width300.toLatin1() +
                                       "\r\nForm2Text1_2=" + width1100.toLatin1() + "\r\n");
    const Settings settings(temp.file(u"lotwright.ini"_s));

    QVERIFY(HtmlCode(Listing(), settings, temp.file(u"temp.html"_s)).ok);
    const QByteArray html = temp.read(u"temp.html"_s);
    const QByteArray table = "<table width=" + width300.toLatin1() +
                             " border=0 cellspacing=1 cellpadding=" + width1100.left(1023).toLatin1() +
                             " bgcolor=#000000>\r\n";
    QVERIFY(html.contains(table));
}

// The file and the object hold different IDs, so the output shows which one was used.
void TestHtmlCode::sellerIdFromMemory() {
    const test::TempFolder temp;
    temp.write(u"lotwright.ini"_s, "[basicsetting]\r\ntxtID=fromfile\r\n");
    Settings settings(temp.file(u"lotwright.ini"_s));
    settings.setSellerId(u"frommemory"_s);
    Listing l;
    l.showBoothBanner = Ticked;

    QVERIFY(HtmlCode(l, settings, temp.file(u"temp.html"_s)).ok);
    const QByteArray html = temp.read(u"temp.html"_s);
    QVERIFY(html.contains("/jp/booth/frommemory><img src="));
    QVERIFY(!html.contains("fromfile"));
}

void TestHtmlCode::replacesTheWholeFile() {
    const test::TempFolder temp;
    const Settings settings(temp.file(u"lotwright.ini"_s));
    // The old content is far longer than any description here, so a write without truncation would
    // leave a tail of x.
    const QString preview = temp.write(u"temp.html"_s, QByteArray(100000, 'x'));

    QVERIFY(HtmlCode(fullListing(), settings, preview).ok);
    // A second run over its own output shows that the text is replaced and not appended; appending
    // would make two "<center>" tags.
    QVERIFY(HtmlCode(fullListing(), settings, preview).ok);
    const QByteArray html = temp.read(u"temp.html"_s);
    QCOMPARE(html, htmlBytes(fullListing(), readHtmlSettings(settings)));
    QCOMPARE(html.count("<center>"), 1);

    // A shorter description leaves nothing of the longer one behind.
    QVERIFY(HtmlCode(Listing(), settings, preview).ok);
    QCOMPARE(temp.read(u"temp.html"_s), htmlBytes(Listing(), readHtmlSettings(settings)));
    // An empty listing gives eight lines, each ended by CR LF.
    QCOMPARE(temp.read(u"temp.html"_s).count("\r\n"), 8);
}

void TestHtmlCode::unwritable_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder missing") << u"missing"_s;
    QTest::newRow("path is a folder") << u"folder"_s;
#ifdef Q_OS_UNIX // POSIX folder and file modes
    QTest::newRow("read-only folder and file, old file kept") << u"readonly"_s;
#endif
}

void TestHtmlCode::unwritable() {
    QFETCH(QString, kind);
    const test::TempFolder temp;
    const Settings settings(temp.file(u"lotwright.ini"_s));
#ifdef Q_OS_UNIX
    if (kind == u"readonly"_s) {
        // Root writes into read-only folders and files: the description is written by an ordinary
        // user, to whom the temporary folder is open and the old description and its folder are
        // read-only (a writable file would be written in place).
        const QString preview = temp.write(u"ro/temp.html"_s, "old description");
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto enterable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        const auto writable = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        QVERIFY(QFile::setPermissions(temp.path(), readOnly | enterable | writable));
        QVERIFY(QFile::setPermissions(temp.file(u"ro"_s), readOnly | enterable));
        QVERIFY(QFile::setPermissions(preview, readOnly));
        // The result comes back as a number because a QVERIFY inside the callback would not end
        // this test function.
        const int outcome = test::runAsOrdinaryUser([&] {
            const WriteResult written = HtmlCode(fullListing(), settings, preview);
            return written.ok ? 1 : written.errorString.isEmpty() ? 2 : 0;
        });
        // The modes are restored before the comparisons, since a failing QCOMPARE returns at once
        // and would leave the folders read-only.
        QFile::setPermissions(temp.file(u"ro"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(outcome, 0); // 1: written, 2: failed without a reason, -1: the child died
        QCOMPARE(temp.read(u"ro/temp.html"_s), QByteArray("old description"));
        // Hidden files are listed too, so a leftover helper file from the failed write would be
        // noticed.
        QCOMPARE(QDir(temp.file(u"ro"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"temp.html"_s});
        return;
    }
#endif

    QString preview;
    if (kind == u"missing"_s) {
        preview = temp.file(u"no/such/folder/temp.html"_s);
    } else {
        preview = temp.file(u"temp.html"_s);
        // Creating a subfolder makes the preview path itself a folder that isn't empty. The check
        // at the end shows that the failed write didn't clear it away.
        QVERIFY(QDir().mkpath(preview + u"/inside"_s));
    }
    const WriteResult written = HtmlCode(fullListing(), settings, preview);
    QVERIFY(!written.ok);
    QVERIFY(!written.errorString.isEmpty());
    if (kind == u"folder"_s)
        QVERIFY(QFileInfo(preview + u"/inside"_s).isDir());
}

QTEST_GUILESS_MAIN(TestHtmlCode)
#include "tst_htmlcode.moc"
