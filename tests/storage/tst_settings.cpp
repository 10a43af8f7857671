/*
 * Checks the storage helpers of namespace lw with Qt Test: text trimming, Boolean parsing, the
 * settings file with its defaults, and the choice of program folders. Qt Test runs the private
 * slots one by one, and a slot with a matching _data function runs once for each row of its table.
 * Tests that need files make their own TempFolder, so settings written in one test don't reach
 * another. The last test also works in the per-user folders, which initTestCase must have
 * redirected beforehand.
 */
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "storage/TextHelpers.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the generic config and data locations at separate test folders. Without it
    // the last test would write and delete lotwright.ini in the user's real configuration. The
    // Documents location is not affected, so the default listing folder can still be compared with
    // it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test pairs the two by name: trimAtNul_data fills the table, then trimAtNul runs for each
    // row. Renaming one without the other breaks the link.
    void trimAtNul_data();
    void trimAtNul();
    void withTrailingBackslash_data();
    void withTrailingBackslash();
    void storedBooleans_data();
    void storedBooleans();

    void defaults_data();
    void defaults();
    void readsAfreshAtEveryCall();
    void sellerIdStaysInMemory();
    void siteAddresses_data();
    void siteAddresses();

    void programFolderBesideWritableExecutable_data();
    void programFolderBesideWritableExecutable();
    void perUserFoldersWhenExecutableFolderIsReadOnly();
};

void TestSettings::trimAtNul_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no NUL") << u"abc"_s << u"abc"_s;
    QTest::newRow("empty") << QString() << QString();
    // The _s literal takes its length from the array, not from a terminator, so this text really
    // holds six characters including both NULs; the cut leaves "ab".
    QTest::newRow("cut at the first NUL") << u"ab\0c\0d"_s << u"ab"_s;
    // The cut at position 0 leaves an empty text. QString compares null and empty as equal, so
    // QString() serves as the expected value.
    QTest::newRow("NUL first") << u"\0x"_s << QString();
}

void TestSettings::trimAtNul() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(lw::TrimAtNul(text), expected);
}

void TestSettings::withTrailingBackslash_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root stays") << u"/"_s << u"/"_s;
    // The separator is a forward slash, whatever the function's name says.
    QTest::newRow("separator added") << u"/opt/lotwright"_s << u"/opt/lotwright/"_s;
    QTest::newRow("final separator kept") << u"/opt/lotwright/"_s << u"/opt/lotwright/"_s;
    // An empty folder is not passed through unchanged: the result is "/", which is the root.
    QTest::newRow("empty gives the separator") << QString() << u"/"_s;
}

void TestSettings::withTrailingBackslash() {
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(lw::WithTrailingBackslash(folder), expected);
}

void TestSettings::storedBooleans_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inSettings");               // "TopMost", "Option1_n"
    QTest::addColumn<std::optional<bool>>("inListing"); // a listing file's option entry
    const std::optional<bool> none;
    QTest::newRow("True") << u"True"_s << true << std::optional<bool>(true);
    QTest::newRow("False") << u"False"_s << false << std::optional<bool>(false);
    QTest::newRow("any letter case") << u"tRUE"_s << true << std::optional<bool>(true);
    QTest::newRow("any letter case, false") << u"FALSE"_s << false << std::optional<bool>(false);
    // Numbers, as other tools and hand edits write them: true unless 0 in the settings file, no
    // Boolean at all in a listing file.
    QTest::newRow("-1") << u"-1"_s << true << none;
    QTest::newRow("1") << u"1"_s << true << none;
    QTest::newRow("2") << u"2"_s << true << none;
    // The number is compared with 0 as a fraction; cutting it to an integer first would give 0 and
    // so false.
    QTest::newRow("a fraction") << u"0.5"_s << true << none;
    QTest::newRow("0") << u"0"_s << false << none;
    QTest::newRow("0 with a point") << u"0.0"_s << false << none;
    QTest::newRow("-0") << u"-0"_s << false << none;
    // Spaces around a number are tolerated, but the next row shows that a single space before a
    // word makes it false.
    QTest::newRow("a padded number") << u" 1 "_s << true << none;
    QTest::newRow("a padded word") << u" True"_s << false << none;
    QTest::newRow("another word") << u"yes"_s << false << none;
    // The whole text has to be a number; a leading "1" is not enough.
    QTest::newRow("a number then a word") << u"1x"_s << false << none;
    QTest::newRow("full-width digit") << u"１"_s << false << none;
    QTest::newRow("the empty text") << QString() << false << none;
}

// The two readings of a stored Boolean, and the one writing: what is written reads back by both.
void TestSettings::storedBooleans() {
    QFETCH(QString, text);
    QFETCH(bool, inSettings);
    QFETCH(std::optional<bool>, inListing);
    QCOMPARE(lw::parseSettingsBoolean(text), inSettings);
    QCOMPARE(lw::parseStoredBoolean(text), inListing);
    // Only the rows with the words True or False in some letter case get here. For "tRUE" the
    // parsed true is written out again, and both readers must return true from that text.
    if (inListing) {
        QCOMPARE(lw::parseStoredBoolean(lw::storedBoolean(*inListing)), inListing);
        QCOMPARE(lw::parseSettingsBoolean(lw::storedBoolean(*inListing)), *inListing);
    }
}

// What a reader gets from a settings file that does not exist yet.
void TestSettings::defaults_data() {
    namespace K = lw::SettingsKey;
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("TopMost") << K::TopMost.toString() << u"True"_s;
    QTest::newRow("txtID") << K::SellerId.toString() << QString();
    // One element stands for the tab buttons here; the other indexes are not checked.
    QTest::newRow("tab button") << K::TabButton[3].toString() << u"False"_s;
    QTest::newRow("file-type box") << K::FileTypeBox.toString() << u"0"_s;
    QTest::newRow("table width") << K::TableWidth.toString() << QString();
#ifdef Q_OS_WIN
    QTest::newRow("listing folder is Documents")
        << K::ListingFolder.toString()
        << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/';
#else
    QTest::newRow("listing folder is home") << K::ListingFolder.toString() << QDir::homePath() + u'/';
#endif
    QTest::newRow("browser port") << K::BrowserPort.toString() << u"0"_s;
    QTest::newRow("title limit") << K::TitleLimit.toString() << u"65"_s;
    // The {category} placeholder comes back as it stands; reading the setting does not fill it in.
    QTest::newRow("listing form address")
        << K::ListingFormAddress.toString()
        << u"https://auctions.yahoo.co.jp/sell/jp/show/submit?category={category}"_s;
    QTest::newRow("category page address")
        << K::CategoryPageAddress.toString() << u"https://auctions.yahoo.co.jp/sell/jp/show/topsubmit"_s;
    QTest::newRow("recent files") << K::RecentFile[7].toString() << QString();
    // The table holds no default for this key, so a caller passes its own fallback to read(), as
    // readsAfreshAtEveryCall does with 1200.
    QTest::newRow("window place is the caller's") << K::Left.toString() << QString();
}

void TestSettings::defaults() {
    QFETCH(QString, key);
    QFETCH(QString, expected);
    lw::test::TempFolder dir;
    const lw::Settings settings(dir.file(u"lotwright.ini"_s));
    QCOMPARE(settings.value(key), expected);
    // One answer comes back per requested key, so a key asked for twice appears twice.
    QCOMPARE(settings.values({key, key}), QStringList({expected, expected}));
    // Reading must not create the file.
    QVERIFY(!QFile::exists(settings.path()));
}

void TestSettings::readsAfreshAtEveryCall() {
    lw::test::TempFolder dir;
    const lw::Settings settings(dir.file(u"lotwright.ini"_s));
    // With no file yet, the fallback passed by the caller is returned. It is not stored either, as
    // the file's bytes checked further down show.
    QCOMPARE(settings.read(lw::SettingsKey::Left, u"1200"_s), u"1200"_s);
    QVERIFY(settings.write(lw::SettingsKey::TableWidth, u"600"_s).ok);
    QCOMPARE(settings.read(lw::SettingsKey::TableWidth), u"600"_s);

    // Another writer (the options dialog's own Settings) is seen at the next read.
    const lw::Settings other(settings.path());
    // The spaces go into the file as given and are dropped on reading: " 700 " is stored, "700" is
    // read.
    QVERIFY(other.write(lw::SettingsKey::TableWidth, u" 700 "_s).ok);
    QCOMPARE(settings.read(lw::SettingsKey::TableWidth), u"700"_s);
    // Compares exact bytes: the section header, CRLF line ends and a single entry, so the second
    // write replaced 600 instead of adding a line.
    QCOMPARE(dir.read(u"lotwright.ini"_s), "[basicsetting]\r\nForm2Text1_0= 700 \r\n"_ba);

    // Several keys from one read take their table defaults and the reader's buffer.
    QVERIFY(other.write(lw::SettingsKey::SellerId, QString(300, u'x')).ok);
    // The limit of 1024 leaves room for all 300 characters. TopMost is not in the file and gives
    // its default, and the answers follow the order of the request.
    const QStringList values = settings.values(
        {lw::SettingsKey::SellerId, lw::SettingsKey::TopMost, lw::SettingsKey::TableWidth}, 1024);
    QCOMPARE(values, QStringList({QString(300, u'x'), u"True"_s, u"700"_s}));
    // Without a limit passed in, value() stops at 255 characters, so 45 of the 300 are cut off.
    QCOMPARE(settings.value(lw::SettingsKey::SellerId), QString(255, u'x'));

    // The folder "gone" does not exist. Writing does not create it, and the failure is reported
    // through ok.
    QVERIFY(!lw::Settings(dir.file(u"gone/x.ini"_s)).write(lw::SettingsKey::TopMost, u"True").ok);
}

void TestSettings::sellerIdStaysInMemory() {
    lw::test::TempFolder dir;
    lw::Settings settings(dir.file(u"lotwright.ini"_s));
    QVERIFY(settings.write(lw::SettingsKey::SellerId, u"from-file"_s).ok);
    // Setting the id changes only this object: sellerId() returns the new one while read() still
    // finds the old one in the file.
    settings.setSellerId(u"in-memory"_s);
    QCOMPARE(settings.sellerId(), u"in-memory"_s);
    QCOMPARE(settings.read(lw::SettingsKey::SellerId), u"from-file"_s);
}

void TestSettings::siteAddresses_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected"); // booth, booth banner, payment site, payment banner, home

    QTest::newRow("defaults") << QByteArray()
                              << QStringList{u"https://openuser.auctions.yahoo.co.jp/jp/booth/"_s,
                                             u"https://auctions.c.yimg.jp/banner.gif"_s,
                                             u"https://payment.yahoo.co.jp/"_s,
                                             u"https://auctions.c.yimg.jp/phtml/auc/jp/images/kantan1.gif"_s,
                                             u"https://lotwright.example/qlx/"_s};
    QTest::newRow("stored origins, trailing slashes dropped, empty gives default")
        << "[basicsetting]\r\nAuctionSiteOrigin=http://127.0.0.1:8080/\r\nImageOrigin=http://img.test//\r\n"
           "PaymentOrigin=http://pay.test\r\nHomePageOrigin=\r\n"_ba
        << QStringList{u"http://127.0.0.1:8080/jp/booth/"_s, u"http://img.test/banner.gif"_s,
                       u"http://pay.test/"_s, u"http://img.test/phtml/auc/jp/images/kantan1.gif"_s,
                       u"https://lotwright.example/qlx/"_s};
}

void TestSettings::siteAddresses() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    lw::test::TempFolder dir;
    const lw::SiteAddresses a = lw::Settings(dir.write(u"s.ini"_s, file)).siteAddresses();
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments. The order must match that of the expected column.
    QCOMPARE((QStringList{a.boothUrlPrefix, a.boothBannerImageUrl, a.paymentSiteUrl, a.paymentBannerImageUrl,
                          a.homePageUrl}),
             expected);
}

void TestSettings::programFolderBesideWritableExecutable_data() {
    QTest::addColumn<QString>("exeName");
    QTest::addColumn<QString>("settingsName");
    QTest::newRow("no extension") << u"lotwright"_s << u"lotwright.ini"_s;
    QTest::newRow("renamed executable") << u"my-tool"_s << u"my-tool.ini"_s;
    // Only the part after the last dot is replaced, so the dot inside "lot.wright" stays.
    QTest::newRow("last extension replaced") << u"lot.wright.exe"_s << u"lot.wright.ini"_s;
}

void TestSettings::programFolderBesideWritableExecutable() {
    QFETCH(QString, exeName);
    QFETCH(QString, settingsName);
    lw::test::TempFolder dir;
    // The paths are compared as text, so links in the temporary path are resolved first; the
    // expected values then hold whether or not forExecutable resolves them too.
    const QString folder = QDir(dir.path()).canonicalPath();
    // No executable is created; the folder exists and is writable, and that is enough.
    const lw::ProgramPaths p = lw::ProgramPaths::forExecutable(folder + u'/' + exeName);
    QCOMPARE(p.programFolder, folder + u'/');
    QCOMPARE(p.settingsPath, folder + u'/' + settingsName);
    QCOMPARE(p.previewPath(), folder + u"/temp.html"_s);
    QCOMPARE(p.browserProfileFolder(), folder + u"/browser-profile"_s);
    // Working out the paths leaves neither a settings file nor a profile folder behind.
    QVERIFY(!QFile::exists(p.settingsPath));
    QVERIFY(!QFile::exists(p.browserProfileFolder()));
}

void TestSettings::perUserFoldersWhenExecutableFolderIsReadOnly() {
    // /proc/self is read-only even for root (under Wine too, as Z:\proc\self, which Qt on Windows
    // calls writable); for others a folder without write permission does.
    lw::test::TempFolder dir;
    QString folder = u"/proc/self"_s;
#ifdef Q_OS_UNIX
    // Permission bits don't stop root from writing, so a folder without write permission is a
    // useful case only for other users.
    if (geteuid() != 0) {
        folder = dir.file(u"bin"_s);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
#endif
    const lw::ProgramPaths p = lw::ProgramPaths::forExecutable(folder + u"/lotwright"_s);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The settings go under the config location, the preview and browser profile under the data
    // location.
    QCOMPARE(p.settingsPath, config + u"/Lotwright/lotwright.ini"_s);
    QCOMPARE(p.previewPath(), data + u"/Lotwright/temp.html"_s);
    QCOMPARE(p.browserProfileFolder(), data + u"/Lotwright/browser-profile"_s);
    // The folder must already exist once forExecutable returns, because a settings write does not
    // create a missing one.
    QVERIFY(QFileInfo(config + u"/Lotwright"_s).isDir());
    QVERIFY(lw::Settings(p.settingsPath).write(lw::SettingsKey::TopMost, u"False").ok);
    // The test-mode folders outlive the run, so the file is removed to keep it from being found by
    // the next one.
    QFile::remove(p.settingsPath);
    // Gives back write permission so that the temporary folder can be cleared. As root no "bin"
    // was made; the call then fails and its result is ignored.
    QFile::setPermissions(dir.file(u"bin"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Supplies a main() with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
