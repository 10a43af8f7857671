// The browser commands' own logic against a driver with a page held in memory: which window Paste
// fills, the order and the guarding of its writes, and what the seller is told.
#include "FakeBrowserDriver.h"
#include "browser/BrowserCommands.h"
#include "browser/FillTable.h"
#include "storage/Cp932Codec.h"
#include "storage/FormProfile.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "storage/TextHelpers.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using lw::test::FakeBrowserDriver;

namespace {

// A window of the fake browser showing the page `targetId` at `url`.
lw::BrowserWindow windowOf(const QString& targetId, int windowId, const QString& url = QString()) {
    // The title and the shown state keep their defaults, so a test that depends on either must
    // append its own BrowserWindow instead.
    lw::BrowserWindow window;
    window.targetId = targetId;
    window.windowId = windowId;
    window.url = url;
    return window;
}

// Every element of the auction form, a radio pair for the two option rows.
QMap<QString, QList<FakeBrowserDriver::Element>> wholeForm() {
    // Built from the same profile rows Paste reads, so an element added to the built-in table
    // appears here too. Tests that want a damaged form start from this page and take things away.
    QMap<QString, QList<FakeBrowserDriver::Element>> page;
    for (const lw::ProfileRow& row : lw::builtInProfile(u"classic")->rows) {
        page[row.element.key].append(FakeBrowserDriver::Element{});
        // A radio row picks one of several elements with the same name by position, so it needs
        // two here. With the sample listing, payer 1 writes shipping#1 and ship time 0 writes
        // shiptime#0.
        if (row.action == lw::ProfileAction::Radio)
            page[row.element.key].append(FakeBrowserDriver::Element{});
    }
    return page;
}

// Filled so that every kind of row leaves a trace. The first title character is outside code page
// 932, which tells text typed into the form from text read back out of the file. The empty second
// amount must still be written, as an empty BidOrBuyPrice. The three ticked flags each end in a
// write of true, and the two greyed ones do not.
lw::Listing sampleListing() {
    lw::Listing listing;
    listing.title = u"𠮷の<b>タイトル</b>"_s;
    listing.amounts = {u"1000"_s, QString(), u"300"_s, u"5000"_s, u"800"_s};
    listing.city = u"横浜市 中区"_s;
    listing.choices = {2, 5, 23, 3, 47, 8, 0};
    listing.flags[0] = lw::Ticked;
    listing.flags[1] = lw::Greyed;
    listing.flags[2] = lw::Ticked;
    listing.flags[24] = lw::Ticked;
    listing.flags[25] = lw::Greyed;
    listing.shippingPayer = 1;
    listing.shipTiming = 0;
    listing.rows[0].included = lw::Ticked;
    listing.rows[0].body = u"𠮷野家\r\n二行目"_s;
    return listing;
}

// Keeps the log lines that change the page, in the order they happened. The lines for listing,
// opening, showing, taking and releasing are dropped, so an empty result means the form was left
// alone.
QStringList writesOf(const QStringList& log) {
    QStringList writes;
    for (const QString& line : log) {
        if (line.startsWith(u"value "_s) || line.startsWith(u"checked "_s))
            writes.append(line);
    }
    return writes;
}

} // namespace

// Each test drives a real BrowserCommands over real settings and files in a temporary folder; only
// the driver is a fake. Results are read in three places: the signals the commands emit, the
// driver's log and page, and the description file on disk.
class BrowserCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<lw::test::TempFolder> m_folder;
    // The commands are built on the settings and the driver, so they are declared after both.
    // Members are destroyed in reverse order, which lets the commands go first even without
    // cleanup().
    std::unique_ptr<lw::Settings> m_settings;
    std::unique_ptr<FakeBrowserDriver> m_driver;
    std::unique_ptr<lw::BrowserCommands> m_commands;
    lw::ProgramPaths m_paths;
    QString m_browser; // the browser program named in the settings

    // Gives the settings a browser path that really exists: a shell script that does nothing.
    QString makeProgram(const QString& relativePath) {
        const QString path = m_folder->write(relativePath, "#!/bin/sh\n");
        // setPermissions replaces the whole set, so read and write are named again beside the
        // execute bit.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Runs one command to its end; false when it did not finish.
    bool run(const std::function<void()>& command) {
        // The spy has to be listening before the command is called, because finished may be
        // emitted while the call is still on the stack.
        QSignalSpy finished(m_commands.get(), &lw::BrowserCommands::finished);
        command();
        // The count is looked at first: wait() reacts only to a further signal and would sit out
        // its 5 seconds if the command had already ended.
        return finished.count() == 1 || finished.wait(5000);
    }

    // Reads the description back as text: the bytes are decoded from code page 932 and cut at the
    // first NUL. A file that cannot be opened gives an empty string, so a test that needs the file
    // to exist must check that separately.
    QString descriptionInFile() const {
        QFile file(m_paths.previewPath());
        return file.open(QIODevice::ReadOnly) ? lw::TrimAtNul(lw::Cp932Codec::decode(file.readAll()))
                                              : QString();
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees the page, log or settings left by another.
    void init() {
        m_folder = std::make_unique<lw::test::TempFolder>();
        m_paths.executablePath = m_folder->file(u"lotwright"_s);
        // The trailing slash belongs to the value. A test that points the program folder elsewhere
        // has to add it as well.
        m_paths.programFolder = m_folder->path() + u"/"_s;
        m_paths.settingsPath = m_folder->file(u"lotwright.ini"_s);
        m_settings = std::make_unique<lw::Settings>(m_paths.settingsPath);
        m_browser = makeProgram(u"bin/chromium"_s);
        m_settings->write(lw::SettingsKey::BrowserPath, m_browser);
        m_driver = std::make_unique<FakeBrowserDriver>();
        // One page stands behind all the fake windows. A test makes a window lack the form by
        // putting its target id into formless, not by giving it a page of its own.
        m_driver->page = wholeForm();
        m_commands = std::make_unique<lw::BrowserCommands>(*m_settings, m_paths, *m_driver);
    }

    // Taken down against the order of building: the commands go before the driver and settings
    // they were given, and the folder goes last because the settings file lies in it.
    void cleanup() {
        m_commands.reset();
        m_driver.reset();
        m_settings.reset();
        m_folder.reset();
    }

    void pasteChoosesTheTarget_data() {
        QTest::addColumn<int>("windows");            // listed as the browser gives them, last used first
        QTest::addColumn<QList<int>>("withoutForm"); // of those, the ones whose page holds no form
        QTest::addColumn<int>("target");             // -1: none
        QTest::newRow("first window, though another follows") << 2 << QList<int>{} << 0;
        QTest::newRow("one window") << 1 << QList<int>{} << 0;
        QTest::newRow("no window") << 0 << QList<int>{} << -1;
        // Window 0 is looked at and has no form, so the search goes on and window 1 is filled: two
        // documents taken, one window shown.
        QTest::newRow("a preview used last, the form behind it") << 2 << QList<int>{0} << 1;
        // Windows 0 and 1 are passed over and window 2 is filled. The fourth window also has the
        // form but must not be asked at all, so three documents are expected, not four.
        QTest::newRow("the form third, behind two other pages") << 4 << QList<int>{0, 1} << 2;
        QTest::newRow("three windows, none with the form") << 3 << QList<int>{0, 1, 2} << -1;
    }

    // Checks the search through the driver's log: which documents were taken and in what order,
    // which window was brought forward, and that the report agrees with both.
    void pasteChoosesTheTarget() {
        QFETCH(int, windows);
        QFETCH(QList<int>, withoutForm);
        QFETCH(int, target);
        // The window ids fall from 10 while the list goes forward, so a choice made by lowest id
        // instead of list order would pick a different window. Only a fourth window has no title.
        for (int i = 0; i < windows; ++i)
            m_driver->windows.append({u"window%1"_s.arg(i), 10 - i, u"https://example.test/%1"_s.arg(i),
                                      i == 3 ? QString() : u"ページ%1"_s.arg(i)});
        for (int i : withoutForm)
            m_driver->formless.insert(u"window%1"_s.arg(i));

        QSignalSpy failed(m_commands.get(), &lw::BrowserCommands::failed);
        QSignalSpy pasted(m_commands.get(), &lw::BrowserCommands::pasted);
        QVERIFY(run([&] { m_commands->paste(sampleListing()); }));

        // Finding no window with the form is not a failure. The command still ends with one
        // report, and formFound tells the two outcomes apart.
        QCOMPARE(failed.count(), 0);
        QCOMPARE(pasted.count(), 1);
        // The description is written whether or not a form turns up, so this holds for the rows
        // without a target too.
        QVERIFY(QFile::exists(m_paths.previewPath()));
        const auto report = pasted.at(0).at(0).value<lw::PasteReport>();
        // Each window up to the target is looked at in the order listed, none after it; each
        // document taken is let go.
        const int lookedAt = target < 0 ? windows : target + 1;
        QStringList documents;
        QStringList released;
        for (int i = 0; i < lookedAt; ++i) {
            documents.append(u"document window%1"_s.arg(i));
            released.append(u"release window%1"_s.arg(i));
        }
        // Comparing whole lists checks order and number together: a window asked twice, or one
        // asked after the target, would make them differ.
        QCOMPARE(m_driver->log.filter(u"document "_s), documents);
        QCOMPARE(m_driver->log.filter(u"release "_s), released);
        QCOMPARE(report.windowsLookedAt, lookedAt);
        // With no target no window may be brought forward either, and the title in the report
        // stays empty because no page was filled.
        if (target < 0) {
            QVERIFY(writesOf(m_driver->log).isEmpty());
            QVERIFY(m_driver->log.filter(u"show "_s).isEmpty());
            QVERIFY(!report.formFound);
            QCOMPARE(report.windowTitle, QString());
        } else {
            QCOMPARE(m_driver->log.filter(u"show "_s), QStringList{u"show window%1"_s.arg(target)});
            // There are 42 rows but 45 writes: each of the three ticked flags is first written
            // false and then true, and every other row takes one write.
            QCOMPARE(writesOf(m_driver->log).size(), 45);
            QVERIFY(report.formFound);
            QCOMPARE(report.filled, 42);
            QCOMPARE(report.windowTitle, u"ページ%1"_s.arg(target));
        }
    }

    // The report has to name the filled window somehow, so the address stands in when the title is
    // empty.
    void windowWithoutATitleIsNamedByItsAddress() {
        // Listed as shown: there is nothing to restore.
        m_driver->windows.append({u"form"_s, 1, u"https://example.test/sell"_s, QString(), true});
        QSignalSpy pasted(m_commands.get(), &lw::BrowserCommands::pasted);
        QVERIFY(run([&] { m_commands->paste(sampleListing()); }));
        QCOMPARE(pasted.count(), 1);
        QCOMPARE(pasted.at(0).at(0).value<lw::PasteReport>().windowTitle, u"https://example.test/sell"_s);
        QCOMPARE(pasted.at(0).at(0).value<lw::PasteReport>().filled, 42);
        // In pasteChoosesTheTarget the target, not listed as shown, gets one show line. Here the
        // fifth member is true, so there must be none.
        QVERIFY(m_driver->log.filter(u"show "_s).isEmpty());
    }

    void pasteWritesTheFormInOrder() {
        m_driver->windows.append(windowOf(u"form"_s, 1, u"https://example.test/sell"_s));
        QVERIFY(run([&] { m_commands->paste(sampleListing()); }));

        // Taken from the file after the Paste, so the expected Description below is compared with
        // what the file really holds, not with a second rendering of the listing.
        const QString description = descriptionInFile();
        QVERIFY(description.startsWith(
            u"<META http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">\r\n"_s));
        // The character outside code page 932 has become a question mark and the line break in the
        // body has become a br tag. The Title field below still gets that character unchanged.
        QVERIFY(description.contains(u"?野家<br>二行目"_s)); // as the file holds it, not as typed

        // The full sequence in table order. Choices are written as position plus the row's offset:
        // Quantity 2 + 1 = 3, Duration 5 + 2 = 7, loc_cd 47 + 1 = 48, while ClosingTime stays 23.
        // A row added to, removed from or moved in the profile has to be changed here as well.
        const QStringList expected{
            u"value Title#0=𠮷の<b>タイトル</b>"_s,
            u"value Description#0="_s + description,
            u"value Quantity#0=3"_s,
            u"value StartPrice#0=1000"_s,
            u"value Duration#0=7"_s,
            u"checked minBidRating#0=false"_s,
            u"checked minBidRating#0=true"_s,
            u"checked AutoExtension#0=false"_s,
            u"value BidOrBuyPrice#0="_s,
            u"value numResubmit#0=3"_s,
            u"value ClosingTime#0=23"_s,
            u"value loc_cd#0=48"_s,
            u"value city#0=横浜市 中区"_s,
            u"checked ypmOK#0=false"_s,
            u"checked ypmOK#0=true"_s,
            u"checked aspj1#0=false"_s,
            u"checked aspj14#0=false"_s,
            u"checked aspj14#0=true"_s,
            u"checked aspj8#0=false"_s,
            u"checked aspj9#0=false"_s,
            u"checked aspj10#0=false"_s,
            u"checked aspj11#0=false"_s,
            u"checked aspj2#0=false"_s,
            u"checked aspj3#0=false"_s,
            u"checked aspj4#0=false"_s,
            u"checked ycc#0=false"_s,
            u"checked aspj7#0=false"_s,
            u"checked shipping#1=true"_s,
            u"checked shiptime#0=true"_s,
            u"checked intlOK#0=false"_s,
            u"checked ypkOK#0=false"_s,
            u"checked escj1#0=false"_s,
            u"checked escj6#0=false"_s,
            u"checked showCase1#0=false"_s,
            u"checked showCase2#0=false"_s,
            u"checked showCase3#0=false"_s,
            u"checked boldSelected#0=false"_s,
            u"checked highlightlistingSelected#0=false"_s,
            u"checked postagefreeSelected#0=false"_s,
            u"checked wrappingSelected#0=false"_s,
            u"checked affiliate#0=false"_s,
            u"value giftSelected#0=8"_s,
            u"value featuredAmount#0=300"_s,
            u"value JpBuyNowPrice#0=5000"_s,
            u"value ReservePrice#0=800"_s,
        };
        QCOMPARE(writesOf(m_driver->log), expected);
        // The document is let go exactly once, after a Paste that went well.
        QCOMPARE(m_driver->log.filter(u"release "_s), QStringList{u"release form"_s});
    }

    // The value left in each field when nothing is chosen. The numbers follow from adding the
    // row's offset to -1: offset 1 gives 0 for Quantity and loc_cd, offset 2 gives 1 for Duration,
    // and offset 0 leaves -1.
    void unselectedChoicesAndOptions_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("value");
        QTest::newRow("Quantity") << u"Quantity"_s << u"0"_s;
        QTest::newRow("Duration") << u"Duration"_s << u"1"_s;
        QTest::newRow("numResubmit") << u"numResubmit"_s << u"-1"_s;
        QTest::newRow("ClosingTime") << u"ClosingTime"_s << u"-1"_s;
        QTest::newRow("loc_cd") << u"loc_cd"_s << u"0"_s;
        QTest::newRow("giftSelected") << u"giftSelected"_s << u"-1"_s;
    }

    void unselectedChoicesAndOptions() {
        QFETCH(QString, element);
        QFETCH(QString, value);
        lw::Listing listing;
        // Set explicitly, so the test does not depend on what a new Listing holds. The remaining
        // fields keep their defaults, among them the two option rows checked at the end.
        listing.choices.fill(lw::NoChoice);
        m_driver->windows.append(windowOf(u"form"_s, 1));
        QVERIFY(run([&] { m_commands->paste(listing); }));

        // Read from the page and not from the log, so this is the state after the last write to
        // the element.
        QCOMPARE(m_driver->page.value(element).at(0).value, value);
        // Neither option button selected: the radio groups are not touched.
        QVERIFY(writesOf(m_driver->log).filter(u"shipping"_s).isEmpty());
        QVERIFY(writesOf(m_driver->log).filter(u"shiptime"_s).isEmpty());
    }

    // Breaks five rows, each in a different way, and checks that every other row is still filled.
    // A failed write may cost its own row only.
    void eachWriteIsGuardedOnItsOwn() {
        m_driver->windows.append(windowOf(u"form"_s, 1));
        m_driver->page[u"Title"_s][0].hasValue = false;   // does not take a value
        m_driver->failingLookups.insert(u"StartPrice"_s); // the lookup itself fails
        m_driver->page.remove(u"city"_s);                 // no such element
        m_driver->page[u"ypmOK"_s][0].hasChecked = false; // does not take a checked state
        m_driver->page[u"shipping"_s].removeLast();       // fewer elements than the position
        // Starts out ticked, the opposite of an untouched element. Its row writes false and then
        // true, so it has to end ticked, which is checked last.
        m_driver->page[u"aspj14"_s][0].checked = true;

        QSignalSpy failed(m_commands.get(), &lw::BrowserCommands::failed);
        QSignalSpy pasted(m_commands.get(), &lw::BrowserCommands::pasted);
        QVERIFY(run([&] { m_commands->paste(sampleListing()); }));

        QCOMPARE(failed.count(), 0);
        QCOMPARE(pasted.count(), 1);
        const auto report = pasted.at(0).at(0).value<lw::PasteReport>();
        QVERIFY(report.formFound);
        QCOMPARE(report.rows, 42);
        // 42 rows less the five broken ones.
        QCOMPARE(report.filled, 37);
        // The names are the profile's field names, not the page's element names: the element ypmOK
        // is reported as easyPayment.
        QCOMPARE(report.missed,
                 (QStringList{u"title"_s, u"startPrice"_s, u"city"_s, u"easyPayment"_s, u"shippingPayer"_s}));
        // The element that is not there is missed for that reason; the others took no write.
        QCOMPARE(report.absent, (QStringList{u"startPrice"_s, u"city"_s}));
        // The # in the names below ends the element name in a log line, so a longer name that
        // merely begins the same way does not match.
        const QStringList writes = writesOf(m_driver->log);
        for (const QString& skipped :
             {u"Title#"_s, u"StartPrice#"_s, u"city#"_s, u"ypmOK#"_s, u"shipping#"_s})
            QVERIFY2(writes.filter(skipped).isEmpty(), qPrintable(skipped));
        // Five rows are lost but six writes, since ypmOK belongs to a ticked flag and would have
        // been written twice.
        QCOMPARE(writes.size(), 45 - 6);
        // Title takes no value, so Description moves up to first place. The page still counts as
        // the form, because its Title element is there.
        QCOMPARE(writes.first(), u"value Description#0="_s + descriptionInFile());
        // The last row of the table is reached, so none of the earlier failures ended the run.
        QCOMPARE(writes.last(), u"value ReservePrice#0=800"_s);
        QCOMPARE(m_driver->page.value(u"aspj14"_s).at(0).checked, true);
    }

    void pasteReportsEachRow_data() {
        QTest::addColumn<QStringList>("refused"); // element names whose every write fails
        QTest::addColumn<int>("filled");
        QTest::addColumn<QStringList>("missed");
        QTest::newRow("whole form") << QStringList{} << 42 << QStringList{};
        // The flag is ticked and would take two writes, yet it counts as one missed row: 42 - 1 =
        // 41.
        QTest::newRow("one write of a flag fails")
            << QStringList{u"minBidRating"_s} << 41 << QStringList{u"bidderRatingLimit"_s};
        // Four rows refused leave 38. The elements are given out of order on purpose; the report
        // must list them as the table does, with quantity first and reservePrice last.
        QTest::newRow("names in table order, not in the order missed")
            << QStringList{u"ReservePrice"_s, u"Quantity"_s, u"affiliate"_s, u"loc_cd"_s} << 38
            << QStringList{u"quantity"_s, u"prefecture"_s, u"affiliate"_s, u"reservePrice"_s};
        // Refusing every element includes Title, by which the form is recognised. The page is then
        // passed over as a whole, so missed is empty instead of holding 42 names.
        QTest::newRow("a page without the form") << [] {
            QStringList all;
            for (const lw::ProfileRow& row : lw::builtInProfile(u"classic")->rows)
                all.append(row.element.key);
            return all;
        }() << 0 << QStringList{};
    }

    void pasteReportsEachRow() {
        QFETCH(QStringList, refused);
        QFETCH(int, filled);
        QFETCH(QStringList, missed);
        m_driver->windows.append(windowOf(u"form"_s, 1));
        for (const QString& name : refused)
            m_driver->failingLookups.insert(name);
        QSignalSpy pasted(m_commands.get(), &lw::BrowserCommands::pasted);
        QVERIFY(run([&] { m_commands->paste(sampleListing()); }));
        QCOMPARE(pasted.count(), 1);
        const auto report = pasted.at(0).at(0).value<lw::PasteReport>();
        // Without its Title element the page is not the form: nothing is written.
        QCOMPARE(report.formFound, filled > 0);
        QCOMPARE(report.windowsLookedAt, 1);
        QCOMPARE(report.filled, filled);
        QCOMPARE(report.missed, missed);
        if (!report.formFound)
            QVERIFY(writesOf(m_driver->log).isEmpty());
        // Every row ends up either filled or missed, never both and never neither.
        if (report.formFound)
            QCOMPARE(report.filled + report.missed.size(), report.rows);
    }

    void profileFileRenamingAnElementIsFollowed() {
        // The site renamed "city": a copy of the classic profile with the new name, in the
        // configuration folder, is used from the next Paste on, without a new build.
        m_driver->windows.append(windowOf(u"form"_s, 1));
        // take() removes the old name and hands over its elements, so a lookup of "city" now finds
        // nothing.
        m_driver->page[u"cityName"_s] = m_driver->page.take(u"city"_s);
        // The folder has to be made first, because QFile creates a file but not the folders above
        // it.
        QDir().mkpath(m_paths.formProfilesFolder());
        QFile file(m_paths.formProfilesFolder() + u"/classic.json"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QJsonObject profile{{u"version"_s, 1},
                            {u"name"_s, u"classic"_s},
                            {u"title"_s, u"従来のフォーム"_s},
                            {u"signature"_s, QJsonArray{QJsonObject{{u"name"_s, u"Title"_s}}}}};
        QJsonArray rows;
        // Copies the built-in table row by row with only the one name changed, so a count of 42 at
        // the end can be put down to the rename alone.
        for (const lw::ProfileRow& row : lw::builtInProfile(u"classic")->rows) {
            QJsonObject object{
                {u"field"_s, row.field},
                {u"element"_s,
                 QJsonObject{{u"name"_s, row.field == u"city"_s ? u"cityName"_s : row.element.key}}},
                {u"action"_s, row.action == lw::ProfileAction::Tick    ? u"tick"_s
                              : row.action == lw::ProfileAction::Radio ? u"radio"_s
                                                                       : u"value"_s}};
            // Rows written by position need their offset in the file too. Without it the Quantity
            // position 2 would no longer be turned into 3.
            if (row.byPosition) {
                object.insert(u"value"_s, u"position"_s);
                object.insert(u"offset"_s, row.offset);
            }
            rows.append(object);
        }
        // The array is stored by value, so it goes in only once all the rows are in it.
        profile.insert(u"rows"_s, rows);
        file.write(QJsonDocument(profile).toJson());
        // Closing flushes the text to disk before Paste reads it, and lets the same QFile be
        // opened again further down.
        file.close();

        QSignalSpy pasted(m_commands.get(), &lw::BrowserCommands::pasted);
        QVERIFY(run([&] { m_commands->paste(sampleListing()); }));
        const auto report = pasted.at(0).at(0).value<lw::PasteReport>();
        // All 42 can be filled only if cityName was looked up; with the built-in table the city
        // row would be missed.
        QCOMPARE(report.filled, 42);
        QCOMPARE(m_driver->page.value(u"cityName"_s).at(0).value, u"横浜市 中区"_s);
        QVERIFY(report.profileProblems.isEmpty());

        // A broken file leaves the built-in in place, and the report names the file.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"version\": 9}");
        file.close();
        QVERIFY(run([&] { m_commands->paste(sampleListing()); }));
        // The spy has collected both reports, so the second Paste is at index 1.
        const auto second = pasted.at(1).at(0).value<lw::PasteReport>();
        // Back on the built-in table, Paste looks for "city", which this page no longer has. That
        // the same BrowserCommands object noticed the change shows the profile is read again for
        // each Paste.
        QCOMPARE(second.missed, QStringList{u"city"_s});
        QCOMPARE(second.profileProblems.size(), 1);
        QVERIFY(second.profileProblems.first().contains(u"classic.json"_s));
    }

    // Runs the same search as Paste but stops short of the page and the file. One element is
    // removed so that the report has something to tell.
    void formCheckWritesNothing() {
        m_driver->windows.append(windowOf(u"form"_s, 1));
        m_driver->page.remove(u"city"_s);
        QSignalSpy pasted(m_commands.get(), &lw::BrowserCommands::pasted);
        QVERIFY(run([&] { m_commands->run(lw::BrowserCommand::CheckForm, sampleListing()); }));
        const auto report = pasted.at(0).at(0).value<lw::PasteReport>();
        QVERIFY(report.formFound && report.checkOnly);
        QCOMPARE(report.profileTitle, u"従来のフォーム"_s);
        QCOMPARE(report.rows, 42);
        // Nothing is written in a check, so filled counts the rows whose element is usable: 42
        // less the missing city.
        QCOMPARE(report.filled, 41);
        QCOMPARE(report.absent, QStringList{u"city"_s});
        QVERIFY(writesOf(m_driver->log).isEmpty());
        QVERIFY(!QFile::exists(m_paths.previewPath())); // nor the description written
    }

    void openListingFormAddress_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("address");
        QTest::newRow("a category")
            << u" 2084005223 "_s << u"https://auctions.yahoo.co.jp/sell/jp/show/submit?category=2084005223"_s;
        QTest::newRow("none: the category page")
            << QString() << u"https://auctions.yahoo.co.jp/sell/jp/show/topsubmit"_s;
        // The category goes into the query part of the address, so text such as this could add a
        // parameter of its own. Anything but digits leads to the category page instead.
        QTest::newRow("not digits: the category page")
            << u"1&x=2"_s << u"https://auctions.yahoo.co.jp/sell/jp/show/topsubmit"_s;
    }

    void openListingFormAddress() {
        QFETCH(QString, category);
        QFETCH(QString, address);
        lw::Listing listing;
        listing.site.categoryId = category;
        QVERIFY(run([&] { m_commands->run(lw::BrowserCommand::OpenForm, listing); }));
        QCOMPARE(m_driver->opened, QStringList{address});
        // The address is a setting.
        m_settings->write(lw::SettingsKey::ListingFormAddress, u"http://127.0.0.1:9/new?c={category}"_s);
        // The commands object is the one built before the setting was changed, so the address must
        // be read when the command runs. The spaces around the number are gone here as well.
        QVERIFY(run([&] { m_commands->run(lw::BrowserCommand::OpenForm, listing); }));
        if (address.contains(u"category="_s))
            QCOMPARE(m_driver->opened.last(), u"http://127.0.0.1:9/new?c=2084005223"_s);
    }

    // Profile rows are told apart by these names, on the page and in the report's lists. A set
    // drops duplicates, so two rows sharing a name would bring the count below 42.
    void fillRowsHaveNamesAndFieldsOfTheirOwn() {
        QSet<QString> names;
        QSet<QString> fields;
        for (const lw::ProfileRow& row : lw::builtInProfile(u"classic")->rows) {
            names.insert(row.element.key);
            fields.insert(row.field);
        }
        QCOMPARE(names.size(), 42);
        QCOMPARE(fields.size(), 42);
    }

    void commandsRunOneAtATimeInClickOrder() {
        m_driver->windows.append(windowOf(u"form"_s, 1));
        lw::Listing first = sampleListing();
        first.title = u"一件目"_s;
        lw::Listing second = sampleListing();
        second.title = u"二件目"_s;
        // Each command starts once the one before it has finished, and says which it is.
        QStringList steps;
        // Makes one recorder for started and one for finished. Both append to the same list, so
        // the order between the two signals is kept.
        const auto note = [&steps](const char* what) {
            return [&steps, what](lw::BrowserCommand command) {
                steps.append(QString::fromLatin1(what) + QString::number(int(command)));
            };
        };
        connect(m_commands.get(), &lw::BrowserCommands::started, this, note("start "));
        connect(m_commands.get(), &lw::BrowserCommands::finished, this, note("end "));
        QSignalSpy finished(m_commands.get(), &lw::BrowserCommands::finished);
        // All four are asked for without waiting, so the later ones arrive while the first may
        // still be running. run() is not used because it waits for a single finish.
        m_commands->preview(first);
        m_commands->paste(second);
        m_commands->run(lw::BrowserCommand::Preview, second);
        m_commands->run(lw::BrowserCommand::HomePage, lw::Listing());
        QTRY_COMPARE(finished.count(), 4);
        // A start directly followed by its own end is the pattern of commands that do not overlap.
        // Two starts in a row would break the comparison.
        const auto both = [](lw::BrowserCommand command) {
            return QStringList{u"start %1"_s.arg(int(command)), u"end %1"_s.arg(int(command))};
        };
        QCOMPARE(steps, both(lw::BrowserCommand::Preview) + both(lw::BrowserCommand::Paste) +
                            both(lw::BrowserCommand::Preview) + both(lw::BrowserCommand::HomePage));

        // Each window answered (had loaded) before the next command rewrote the file.
        QCOMPARE(m_driver->shownAtAnswer.size(), 2);
        // The first preview's answer still saw the first title, although the Paste queued behind
        // it rewrites the same file with the second one.
        QVERIFY(lw::Cp932Codec::decode(m_driver->shownAtAnswer.at(0)).contains(u"一件目"_s));
        QVERIFY(lw::Cp932Codec::decode(m_driver->shownAtAnswer.at(1)).contains(u"二件目"_s));
        // Two previews and the home page. Paste opens nothing; it works on windows that are
        // already there.
        QCOMPARE(m_driver->log.filter(u"open "_s).size(), 3);
        // Leaves out the writes and the show and release lines, so that only the steps marking
        // where one command ends and the next begins are compared.
        const QStringList order = m_driver->log.filter(QRegularExpression(u"^(open|list|document)"_s));
        QCOMPARE(order, (QStringList{u"open "_s + m_paths.previewPath(), u"list"_s, u"document form"_s,
                                     u"open "_s + m_paths.previewPath(),
                                     u"open "_s + m_settings->siteAddresses().homePageUrl}));
    }

    // A window whose document cannot be had is treated like one without the form: no error
    // message, no write. The description file is there all the same.
    void pasteWithoutDocumentWritesNothing() {
        m_driver->windows.append(windowOf(u"form"_s, 1));
        m_driver->documentFails = true;
        QSignalSpy failed(m_commands.get(), &lw::BrowserCommands::failed);
        QVERIFY(run([&] { m_commands->paste(sampleListing()); }));
        QCOMPARE(failed.count(), 0);
        QVERIFY(writesOf(m_driver->log).isEmpty());
        QVERIFY(QFile::exists(m_paths.previewPath()));
    }

    // Unlike a single document that cannot be had, a window list that cannot be read leaves
    // nothing to search, so this is told to the seller once, with a message that mentions the
    // browser.
    void unreadableWindowListIsReported() {
        m_driver->listError = u"timeout"_s;
        QSignalSpy failed(m_commands.get(), &lw::BrowserCommands::failed);
        QVERIFY(run([&] { m_commands->paste(sampleListing()); }));
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.at(0).at(0).toString().contains(u"ブラウザー"_s));
        QVERIFY(writesOf(m_driver->log).isEmpty());
    }

    void unwritableDescriptionStopsTheCommand_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("preview") << u"preview"_s;
        QTest::newRow("paste") << u"paste"_s;
        QTest::newRow("booth page") << u"booth"_s;
    }

    void unwritableDescriptionStopsTheCommand() {
        QFETCH(QString, command);
        // The program folder is a file, so temp.html cannot be written there.
        m_folder->write(u"not-a-folder"_s, "x");
        m_paths.programFolder = m_folder->file(u"not-a-folder"_s) + u"/"_s;
        // Built again so that the commands work with the changed path. The spy below must come
        // after this line, since the old object is destroyed here.
        m_commands = std::make_unique<lw::BrowserCommands>(*m_settings, m_paths, *m_driver);
        m_driver->windows.append(windowOf(u"form"_s, 1));

        QSignalSpy failed(m_commands.get(), &lw::BrowserCommands::failed);
        QVERIFY(run([&] {
            if (command == u"preview"_s)
                m_commands->preview(sampleListing());
            else if (command == u"paste"_s)
                m_commands->paste(sampleListing());
            else
                m_commands->openBoothPage(sampleListing());
        }));

        QCOMPARE(failed.count(), 1);
        // The message names the file that could not be written, which shows the seller which
        // folder to look at.
        QVERIFY(failed.at(0).at(0).toString().contains(m_paths.previewPath()));
        QVERIFY(writesOf(m_driver->log).isEmpty());
        // Only the booth page opens its window before it writes the description.
        QCOMPARE(m_driver->opened.size(), command == u"booth"_s ? 1 : 0);
    }

    void previewOpensTheFileJustWritten() {
        lw::Listing listing = sampleListing();
        QVERIFY(run([&] { m_commands->preview(listing); }));
        QCOMPARE(m_driver->opened, QStringList{m_paths.previewPath()});
        QVERIFY(descriptionInFile().contains(u"<b>タイトル</b>"_s));

        // A second preview must replace the file instead of adding to it or reusing it, and must
        // open a window again.
        listing.title = u"二度目"_s;
        QVERIFY(run([&] { m_commands->preview(listing); }));
        QCOMPARE(m_driver->opened.size(), 2);
        QVERIFY(descriptionInFile().contains(u"二度目"_s));
    }

    void boothPageAddress_data() {
        QTest::addColumn<QString>("sellerId");
        QTest::newRow("empty") << QString();
        QTest::newRow("plain") << u"seller_01"_s;
        QTest::newRow("spaces and Japanese") << u"出品 者 ＃1"_s;
    }

    void boothPageAddress() {
        QFETCH(QString, sellerId);
        m_settings->setSellerId(sellerId);
        QVERIFY(run([&] { m_commands->openBoothPage(sampleListing()); }));
        // The seller id is expected at the end of the prefix just as it was set, spaces and
        // full-width characters included; an empty id leaves the bare prefix.
        QCOMPARE(m_driver->opened, QStringList{m_settings->siteAddresses().boothUrlPrefix + sellerId});
        QVERIFY(m_settings->siteAddresses().boothUrlPrefix.endsWith(u"/jp/booth/"_s));
        QVERIFY(descriptionInFile().contains(u"<b>タイトル</b>"_s));
    }

    void browserFailuresReachTheSeller_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("preview") << u"preview"_s;
        QTest::newRow("booth page") << u"booth"_s;
        QTest::newRow("home page") << u"home"_s;
    }

    // The driver's own text has to arrive word for word and only once, whichever command met the
    // error.
    void browserFailuresReachTheSeller() {
        QFETCH(QString, command);
        m_driver->openError = u"ブラウザーが見つかりません。"_s;
        QSignalSpy failed(m_commands.get(), &lw::BrowserCommands::failed);
        QVERIFY(run([&] {
            if (command == u"preview"_s)
                m_commands->preview(sampleListing());
            else if (command == u"booth"_s)
                m_commands->openBoothPage(sampleListing());
            else
                m_commands->openHomePage();
        }));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), m_driver->openError);
        // The booth page writes its description after trying to open the window, so a failed
        // opening must not keep the file from being written.
        if (command == u"booth"_s)
            QVERIFY(QFile::exists(m_paths.previewPath()));
        // The fake driver records the address even when it answers with an error, so it can still
        // be checked here.
        if (command == u"home"_s)
            QCOMPARE(m_driver->opened, QStringList{m_settings->siteAddresses().homePageUrl});
    }

    void answersAfterTheCommandsAreGoneAreIgnored() {
        m_driver->windows.append(windowOf(u"form"_s, 1));
        // Called directly and not through run(), which would wait for the end; the Paste has to be
        // still under way when the commands are destroyed.
        m_commands->paste(sampleListing());
        m_commands.reset();
        // Runs the event loop for a moment so that answers still on their way from the driver are
        // delivered. The driver outlives the commands here, as it does in cleanup().
        QTest::qWait(50);
        QVERIFY(writesOf(m_driver->log).isEmpty());
    }
};

// No window is shown, so a QCoreApplication is enough: it supplies the event loop that the waits
// above need and runs without a display.
QTEST_GUILESS_MAIN(BrowserCommandsTest)
#include "tst_browsercommands.moc"
