/*
 * Checks that a listing survives the way to its profile file and back, byte for byte where that
 * matters. fullListing supplies a richly filled value, SaveListing and LoadListing carry it
 * through a file in a temporary folder, and the results are compared as listings or as raw lines.
 * Hand-written files cover damaged, foreign and odd input. Two tests hold the one-pass load and
 * save against single reads and writes through ProfileFile, which act as the reference. Another
 * loads while a second thread saves, to show that a reader gets one whole version.
 */
#include "storage/ListingFile.h"

#include "model/ChoiceLists.h"
#include "model/SiteForm.h"
#include "storage/Cp932Codec.h"
#include "storage/ProfileFile.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

// Lets a Listing travel as a column of test data. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(lw::Listing)

namespace {

// Test files are built by appending entry lines to this. Appending it a second time makes the
// duplicate section of oneReadEqualsPerKeyReads_data.
const QByteArray Header = "[basicsetting]\r\n"_ba;

// Every field away from its default, with the characters sellers rely on.
lw::Listing fullListing() {
    lw::Listing l;
    // Characters such as ①, ㈱ and 髙 are in code page 932 but not in plain JIS X 0208, so a
    // stricter Shift JIS codec would lose them.
    l.title = u"①限定品 ～㈱髙田商店～ <b>"_s;
    l.titleBackColor = 0x00FFEEDD;
    for (int i = 0; i < lw::Listing::RowCount; ++i) {
        lw::ItemRow& r = l.rows[i];
        r.label = u"項目%1：サイズ"_s.arg(i);
        // Gives each row a colour of its own, 0x010203, then 0x020406 and so on, so that entries
        // stored under a wrong index show up.
        r.labelBackColor = 0x010203 * (i + 1);
        // Breaks are CR LF here because that is what a load gives back; a lone LF or CR would not
        // compare equal after the round trip.
        r.body = u"一行目%1\r\n\r\n三行目 ｶﾅ\r\n<font color=red>赤</font>"_s.arg(i);
        // Odd rows take a negative number, 0x8000000F as a signed int, so the sign has to survive
        // as well.
        r.bodyBackColor = i % 2 ? -2147483633 : 0xC0C0C0;
        // Runs through 0, 1 and 2, the three states of a row box, where 2 is greyed.
        r.included = i % 3;
    }
    for (int n = 0; n < lw::Listing::FlagCount; ++n)
        l.flags[n] = 1 + n % 2;
    // Takes the last index of each list, the highest value a load may accept.
    for (int n = 0; n < lw::Listing::ChoiceCount; ++n)
        l.choices[n] = int(lw::choiceList(n).size()) - 1;
    // Has to follow the loop, which would otherwise overwrite it. It puts a list without
    // selection, stored as -1, into the round trip.
    l.choices[lw::Quantity] = lw::NoChoice;
    // The two pairs differ on purpose: the second button of one and the first button of the other.
    l.shippingPayer = 1;
    l.shipTiming = 0;
    l.boothBannerText = u"マイ・オークション"_s;
    l.city = u"髙崎市"_s;
    l.paymentBannerText = u"かんたん決済"_s;
    for (int n = 0; n < lw::Listing::AmountCount; ++n)
        l.amounts[n] = QString::number(1000 * (n + 1));
    l.showBoothBanner = 1;
    l.showPaymentBanner = 2;
    for (int i = 0; i < lw::Listing::ImageCount; ++i) {
        l.images[i].url = u"https://img.example/%1.jpg"_s.arg(i);
        l.images[i].included = 1;
    }
    return l;
}

// Splits at LF, so each line of a CR LF file keeps its CR, and callers compare with '\r' added or
// chop it off. "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece; dropping that piece
// leaves a count of 2.
QList<QByteArray> lines(const QByteArray& file) {
    QList<QByteArray> out = file.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

class TestListingFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyListingGolden();
    void fullListingRoundTrip();
    void load_data();
    void load();
    void loadWithoutFileGivesEmptyListing();
    void bodyLineBreaks_data();
    void bodyLineBreaks();
    void saveKeepsForeignContentAndEqualsSingleWrites();
    void saveFailureLeavesFile();
    void emptyPathWritesNothing();
    void oneReadEqualsPerKeyReads_data();
    void oneReadEqualsPerKeyReads();
    void loneCarriageReturnsLoadAndSave();
    void loadDuringSavesNeverMixesVersions();
    void siteFormKeysOnlyWhenSet();
};

// Works in both directions: an empty listing must give exactly the bytes of the fixture, and the
// fixture must load as the empty listing. A changed default, key or order of entries breaks it.
void TestListingFile::emptyListingGolden() {
    lw::test::TempFolder dir;
    const QString path = dir.file(u"new.qlx"_s);
    QVERIFY(lw::SaveListing(lw::Listing(), path).ok);
    const QByteArray golden = lw::test::fixture(u"storage/empty-listing.qlx"_s);
    QCOMPARE(dir.read(u"new.qlx"_s), golden);
    QCOMPARE(lw::LoadListing(lw::test::fixturePath(u"storage/empty-listing.qlx"_s)), lw::Listing());
}

void TestListingFile::fullListingRoundTrip() {
    lw::test::TempFolder dir;
    const QString path = dir.file(u"full.qlx"_s);
    const lw::Listing full = fullListing();
    QVERIFY(lw::SaveListing(full, path).ok);
    const QByteArray first = dir.read(u"full.qlx"_s);
    // A break inside a body that reached the file unconverted would raise this count.
    QCOMPARE(lines(first).size(), lw::listingEntries().size() + 1); // the section and every entry
    QCOMPARE(lw::LoadListing(path), full);

    // Saving over the file it came from changes no byte.
    QVERIFY(lw::SaveListing(lw::LoadListing(path), path).ok);
    QCOMPARE(dir.read(u"full.qlx"_s), first);
}

void TestListingFile::load_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<lw::Listing>("expected");

    const lw::Listing empty;
    // Reused by the rows below, each of which first sets it back to empty so that no change leaks
    // into the next.
    lw::Listing l;

    QTest::newRow("section alone gives the empty listing") << Header << empty;
    QTest::newRow("foreign section gives the empty listing")
        << "[other]\r\nText3=x\r\nCheck3_0=1\r\n"_ba << empty;
    // The _ba literal knows its length, so the two NUL bytes are part of the data and do not end
    // it.
    QTest::newRow("not a profile file") << "\x89PNG\r\n\x1A\n\0\0garbage=1"_ba << empty;

    l = empty;
    l.choices[lw::Quantity] = lw::NoChoice;
    QTest::newRow("-1 leaves a list without selection") << Header + "Combo1_0=-1\r\n" << l;

    l = empty;
    l.choices[lw::Prefecture] = 47;
    QTest::newRow("last prefecture") << Header + "Combo1_4=47\r\n" << l;

    l = empty;
    l.rows[3].included = lw::Greyed;
    QTest::newRow("greyed row box") << Header + "Check1_3=2\r\n" << l;

    // An entry that is there but empty differs from one that is missing: the missing one takes its
    // default, the empty one really clears the text.
    l = empty;
    l.rows[0].label.clear();
    l.images[9].url.clear();
    QTest::newRow("present empty entries read as empty, not the ideographic space")
        << Header + "Text1_0=\r\nText6_9=\r\n"
        << l;

    l = empty;
    l.title = u"題名"_s;
    // The four bytes after the blank are 題名 in code page 932.
    QTest::newRow("blank before the title dropped") << Header + "Text3= \x91\xE8\x96\xBC\r\n" << l;

    l = empty;
    l.title = u"a<br>b"_s;
    l.rows[2].label = u"c<br>"_s;
    QTest::newRow("<br> outside bodies stays as typed") << Header + "Text3=a<br>b\r\nText1_2=c<br>\r\n" << l;

    l = empty;
    // Each <br> becomes one CR LF, so the two in a row leave an empty line. In row 14 <BR> and
    // <Br> stay as text and the last, lower-case one turns into a break.
    l.rows[0].body = u"a\r\nb\r\n\r\nc"_s;
    l.rows[14].body = u"<BR>x<Br>\r\n"_s;
    QTest::newRow("<br> in bodies, exact case only")
        << Header + "Text2_0=a<br>b<br><br>c\r\nText2_14=<BR>x<Br><br>\r\n"
        << l;

    l = empty;
    // 600 characters of two bytes are 1200 bytes. The cut at 1023 leaves 511 whole characters and
    // one odd byte, and that half character is dropped.
    l.rows[0].body = QString(511, u'あ');
    QTest::newRow("600 double-byte body cut at 1023 bytes")
        << Header + "Text2_0=" + "\x82\xA0"_ba.repeated(600) + "\r\n"
        << l;

    l = empty;
    l.titleBackColor = 255;
    // A colour may be -1, while the same value for a Check3 box falls back to the default in the
    // next row.
    l.rows[1].labelBackColor = -1;
    l.flags[5] = 1;
    l.flags[6] = 1;
    QTest::newRow("numbers with blanks and sign")
        << Header + "Text3BackColor=255\r\nText1BackColor_1=-1\r\nCheck3_5= 1 \r\nCheck3_6=+1\r\n"
        << l;

    // Covers numbers out of range, one too large for 32 bits, a decimal point, hexadecimal, words,
    // and a full-width 1 in UTF-8. Option buttons take True and False, so yes, 1 and -1 count as
    // neither.
    QTest::newRow("values that do not convert take their defaults")
        << Header + "Check3_0=3\r\nCheck3_1=x\r\nCheck3_2=-1\r\nCheck3_3=1.0\r\nCombo1_0=9\r\nCombo1_1=-2\r\n"
                    "Combo1_2=\r\nText3BackColor=red\r\nText1BackColor_0=99999999999\r\nCheck2_0=0x1\r\n"
                    "Check1_0=\xEF\xBC\x91\r\nOption2_0=yes\r\nOption2_1=-1\r\nOption3_1=1\r\n"
        << empty;

    struct Pair {
        const char* name;
        QByteArray lines;
        int shipping;
        int timing;
    };
    // Button 0 is looked at first and button 1 second, and a later True wins. So two Trues end on
    // 1, even where the file has button 1 on the earlier line. The pair a file does not mention is
    // expected as NoOption.
    const Pair pairs[] = {
        {"option pair True, False selects the first", "Option2_0=True\r\nOption2_1=False\r\n", 0,
         lw::NoOption},
        {"option pair False, True selects the second", "Option2_0=False\r\nOption2_1=True\r\n", 1,
         lw::NoOption},
        {"option pair True twice ends on the second", "Option3_0=True\r\nOption3_1=True\r\n", lw::NoOption,
         1},
        {"option pair False twice selects neither", "Option3_0=False\r\nOption3_1=False\r\n", lw::NoOption,
         lw::NoOption},
        {"option pair read button 0 first whatever the file order", "Option2_1=True\r\nOption2_0=True\r\n", 1,
         lw::NoOption},
        {"option Booleans without regard to case", "Option2_0=TRUE\r\nOption3_1=true\r\n", 0, 1},
    };
    for (const Pair& p : pairs) {
        l = empty;
        l.shippingPayer = p.shipping;
        l.shipTiming = p.timing;
        QTest::newRow(p.name) << Header + p.lines << l;
    }
}

void TestListingFile::load() {
    QFETCH(QByteArray, file);
    QFETCH(lw::Listing, expected);

    lw::test::TempFolder dir;
    // The listing shown before is replaced whole, whatever the file holds.
    QCOMPARE(lw::LoadListing(dir.write(u"l.qlx"_s, file)), expected);
}

// A path to nothing, an empty path and a folder all load as the empty listing.
void TestListingFile::loadWithoutFileGivesEmptyListing() {
    lw::test::TempFolder dir;
    QCOMPARE(lw::LoadListing(dir.file(u"absent.qlx"_s)), lw::Listing());
    QCOMPARE(lw::LoadListing(QString()), lw::Listing());
    QCOMPARE(lw::LoadListing(dir.path()), lw::Listing());
}

// CR LF counts as one break, and any other CR or LF as one each: CR CR LF gives two, and so does
// LF CR. All of them come back as CR LF, and a typed <br> cannot be told from a break once stored.
void TestListingFile::bodyLineBreaks_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("storedLine");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("CR LF pairs") << u"a\r\nb\r\n"_s << "Text2_0=a<br>b<br>"_ba << u"a\r\nb\r\n"_s;
    QTest::newRow("lone LF") << u"a\nb"_s << "Text2_0=a<br>b"_ba << u"a\r\nb"_s;
    QTest::newRow("lone CR") << u"a\rb"_s << "Text2_0=a<br>b"_ba << u"a\r\nb"_s;
    QTest::newRow("CR before CR LF") << u"a\r\r\nb"_s << "Text2_0=a<br><br>b"_ba << u"a\r\n\r\nb"_s;
    QTest::newRow("LF CR is two breaks") << u"a\n\rb"_s << "Text2_0=a<br><br>b"_ba << u"a\r\n\r\nb"_s;
    QTest::newRow("typed <br> reads back as a break") << u"x<br>y"_s << "Text2_0=x<br>y"_ba << u"x\r\ny"_s;
}

void TestListingFile::bodyLineBreaks() {
    QFETCH(QString, body);
    QFETCH(QByteArray, storedLine);
    QFETCH(QString, readBack);

    lw::test::TempFolder dir;
    const QString path = dir.file(u"b.qlx"_s);
    lw::Listing l;
    l.rows[0].body = body;
    QVERIFY(lw::SaveListing(l, path).ok);
    const QList<QByteArray> stored = lines(dir.read(u"b.qlx"_s));
    // The line count shows that no break got into the file as a real line end.
    QCOMPARE(stored.size(), lw::listingEntries().size() + 1);
    // The CR is added because lines() leaves it on each line.
    QVERIFY(stored.contains(storedLine + '\r'));
    QCOMPARE(lw::LoadListing(path).rows[0].body, readBack);
}

void TestListingFile::saveKeepsForeignContentAndEqualsSingleWrites() {
    // The section name in capitals still has to be found, and the foreign key, the comment, the
    // other sections and the blank line must stay. Text3 in [first] is there to catch a save that
    // ignores sections.
    const QByteArray before = "; kept\r\n[first]\r\nText3=not ours\r\n[BASICSETTING]\r\nUnknown=keep me\r\n"
                              "Text3=old\r\n\r\n[later]\r\nz=2\r\n"_ba;
    lw::test::TempFolder dir;
    const QString saved = dir.write(u"saved.qlx"_s, before);
    const QString single = dir.write(u"single.qlx"_s, before);
    const lw::Listing full = fullListing();

    QVERIFY(lw::SaveListing(full, saved).ok);

    // The same entries, one write each, in the saving order the file shows.
    const QString written = dir.file(u"order.qlx"_s);
    QVERIFY(lw::SaveListing(full, written).ok);
    // Skips the section line, which leaves the entries in the order a save writes them.
    const QList<QByteArray> entries = lines(dir.read(u"order.qlx"_s)).mid(1);
    QCOMPARE(entries.size(), lw::listingEntries().size());
    for (const QByteArray& line : entries) {
        // The first = ends the key; values may hold more of them, as the font tag in the bodies
        // does.
        const qsizetype eq = line.indexOf('=');
        const QString key = QString::fromLatin1(line.left(eq));
        const QString value = lw::Cp932Codec::decode(line.mid(eq + 1).chopped(1)); // drop the CR
        QVERIFY(lw::ProfileFile::write(single, lw::ProfileFile::BasicSection, key, value).ok);
    }
    const QByteArray after = dir.read(u"saved.qlx"_s);
    QCOMPARE(after, dir.read(u"single.qlx"_s));

    QVERIFY(after.startsWith("; kept\r\n[first]\r\nText3=not ours\r\n[BASICSETTING]\r\nUnknown=keep me\r\n"));
    // New entries go in before the blank line that parts the section from [later], not after it.
    QVERIFY(after.endsWith("\r\n\r\n[later]\r\nz=2\r\n"));
    QCOMPARE(lw::ProfileFile::read(saved, u"basicsetting", u"Unknown", {}, 256), u"keep me"_s);
    QCOMPARE(lw::LoadListing(saved), full);
}

void TestListingFile::saveFailureLeavesFile() {
    lw::test::TempFolder dir;
    const QByteArray before = Header + "Text3=old\r\n";
    const QString path = dir.write(u"l.qlx"_s, before);

    lw::Listing l = fullListing();
    // One value that cannot be stored fails the whole save: the other entries are not written
    // either, and the file keeps its bytes.
    l.title = u"two\nlines"_s; // would split the entry's line
    const lw::WriteResult broken = lw::SaveListing(l, path);
    QVERIFY(!broken.ok);
    QVERIFY(!broken.errorString.isEmpty());
    QCOMPARE(dir.read(u"l.qlx"_s), before);

    const lw::WriteResult nowhere = lw::SaveListing(fullListing(), dir.file(u"missing/l.qlx"_s));
    QVERIFY(!nowhere.ok);
    // A failed save must not create the missing folder on its way.
    QVERIFY(!QFile::exists(dir.file(u"missing"_s)));
}

// Saving to an empty path reports success and writes nothing.
void TestListingFile::emptyPathWritesNothing() {
    lw::test::TempFolder dir;
    const QString previous = QDir::currentPath();
    // With the temporary folder as current folder, a file wrongly made under a relative name would
    // land where the last check sees it.
    QVERIFY(QDir::setCurrent(dir.path()));
    const bool ok = lw::SaveListing(fullListing(), QString()).ok;
    // Set back before the checks, because a failing QVERIFY returns at once and would leave the
    // process in a folder about to be removed.
    QDir::setCurrent(previous);
    QVERIFY(ok);
    // Hidden entries count too, so a leftover temporary with a leading dot would be noticed.
    QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The rows give input only, without an expected value: the reads per key in the test itself supply
// it.
void TestListingFile::oneReadEqualsPerKeyReads_data() {
    QTest::addColumn<QByteArray>("file");

    QDirIterator fixtures(lw::test::fixturePath(QString()), {u"*.qlx"_s}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (fixtures.hasNext()) {
        const QString path = fixtures.next();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTest::newRow(
            qPrintable(u"fixture "_s + QDir(lw::test::fixturePath(QString())).relativeFilePath(path)))
            << f.readAll();
    }
    lw::test::TempFolder dir;
    const QString saved = dir.file(u"full.qlx"_s);
    QVERIFY(lw::SaveListing(fullListing(), saved).ok);
    const QByteArray full = dir.read(u"full.qlx"_s);
    QTest::newRow("full listing") << full;
    QTest::newRow("duplicate keys, the first counts")
        << Header + "Text3=first\r\nCheck3_0=1\r\nText3=second\r\nCheck3_0=2\r\ntext3=third\r\n";
    // Check3_2 stands only in the second section of the same name, so a load that merged the two
    // would differ from the single reads.
    QTest::newRow("duplicate sections, the first counts")
        << Header + "Text3=first\r\n[other]\r\nCheck3_1=1\r\n" + Header + "Text3=second\r\nCheck3_2=1\r\n";
    QTest::newRow("keys in other cases")
        << Header + "TEXT3=a\r\ncheck3_4=1\r\ncOmBo1_4=13\r\nOPTION2_1=TRUE\r\n";
    // Both values run past the 1023 bytes that are kept, and the <br> lies behind the cut, after
    // 1400 bytes of text.
    QTest::newRow("overlong values") << Header + "Text3=" + QByteArray(3000, 'x') +
                                            "\r\nText2_0=" + "\x82\xA0"_ba.repeated(700) + "<br>" +
                                            QByteArray(10, 'y') + "\r\n";
    QTest::newRow("lines without equals sign") << Header + "Text3\r\nCheck3_0\r\nText1_0=kept\r\nText6_0\r\n";
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF"_ba + full;
    // Works on a copy. With each CR LF turned into a lone CR, the title then gets an LF and
    // another CR, so both kinds of line end meet in one file.
    QTest::newRow("lone CR and LF line ends")
        << QByteArray(full).replace("\r\n", "\r").replace("Text3=", "Text3=x\ny\rz=");
    QTest::newRow("keys before the section and blanks around them")
        << "Text3=outside\r\n [ basicsetting ] junk\r\n\t Text3 \t= \"quoted\" \r\n Check2_1 =2\r\n"_ba;
    QTest::newRow("not a listing") << "\x89PNG\r\n\x1A\n\0\0Text3=1"_ba;
}

// The one-read load gives what a profile read per entry of an unchanging file gives.
void TestListingFile::oneReadEqualsPerKeyReads() {
    QFETCH(QByteArray, file);

    lw::test::TempFolder dir;
    const QString path = dir.write(u"l.qlx"_s, file);
    // Starts as the empty listing and is filled entry by entry, each read falling back to the
    // default of its key. The size of 1024 matches the cut that load_data expects at 1023 bytes.
    lw::Listing perKey;
    for (const lw::ListingEntry& e : lw::listingEntries())
        e.assignStored(
            perKey, lw::ProfileFile::read(path, lw::ProfileFile::BasicSection, e.key, e.defaultValue, 1024));
    QCOMPARE(lw::LoadListing(path), perKey);
    // Parsing the bytes directly must agree with loading them from a file.
    QCOMPARE(lw::parseListing(file), perKey);
}

// A title with a lone CR from another tool: the rest of its line is no entry, and the listing
// saves and loads again.
void TestListingFile::loneCarriageReturnsLoadAndSave() {
    lw::test::TempFolder dir;
    // A lone CR ends a line. "second part" therefore has no = and is no entry, while the three
    // entries behind it are each read as their own line.
    const QString path = dir.write(
        u"l.qlx"_s, Header + "Text3=old title\rsecond part\r\nText1_0=a\rText2_0=b<br>c\rCheck1_0=1\r");
    lw::Listing expected;
    expected.title = u"old title"_s;
    expected.rows[0].label = u"a"_s;
    expected.rows[0].body = u"b\r\nc"_s;
    expected.rows[0].included = lw::Ticked;
    const lw::Listing loaded = lw::LoadListing(path);
    QCOMPARE(loaded, expected);
    const lw::WriteResult saved = lw::SaveListing(loaded, path);
    QVERIFY2(saved.ok, qPrintable(saved.errorString));
    QCOMPARE(lw::LoadListing(path), expected);
    // The save leaves the title's lone CR and the stray rest of the line as they were.
    QVERIFY(dir.read(u"l.qlx"_s).startsWith(QByteArray(Header + "Text3=old title\rsecond part\r\n")));
}

// Another program saving the file over and over while it is loaded: each load is one version.
void TestListingFile::loadDuringSavesNeverMixesVersions() {
    lw::test::TempFolder dir;
    const QString path = dir.file(u"l.qlx"_s);
    const lw::Listing first = fullListing();
    lw::Listing second;
    for (const lw::ListingEntry& e : lw::listingEntries()) {
        // Only texts and bodies differ from the default, each naming its own key, so a mix with
        // the first listing cannot equal either version.
        if (e.kind == lw::ListingEntry::Kind::Text || e.kind == lw::ListingEntry::Kind::Body)
            e.text(second) = u"second "_s + e.key;
    }
    // The file has to exist before the loop starts, or a first load could see the empty listing
    // and count as mixed.
    QVERIFY(lw::SaveListing(first, path).ok);

    std::atomic<bool> stop = false;
    std::atomic<int> saves = 0;
    // The thread uses the locals by reference, so it must be joined before they go. For that
    // reason no check that could return early stands between here and the join; mismatches are
    // counted instead.
    std::thread saver([&] {
        while (!stop) {
            lw::SaveListing(saves % 2 ? first : second, path);
            ++saves;
        }
    });
    int mixed = 0;
    // Goes on past 300 loads until 20 saves are done, so that a slow disk cannot let the loop end
    // with hardly any saves beside it.
    for (int i = 0; i < 300 || saves < 20; ++i) {
        const lw::Listing seen = lw::LoadListing(path);
        if (seen != first && seen != second)
            ++mixed;
    }
    stop = true;
    saver.join();
    QCOMPARE(mixed, 0);
}

// The slots run as the class declares them, so siteFormKeysOnlyWhenSet takes part although its
// body follows below.
QTEST_GUILESS_MAIN(TestListingFile)
#include "tst_listingfile.moc"

// The keys of today's form are written only once set: a file of an older program keeps its bytes
// through a load and a save, the keys round-trip once set, and a field cleared again is cleared in
// the file too (its key stays, holding the empty value).
void TestListingFile::siteFormKeysOnlyWhenSet() {
    lw::test::TempFolder dir;
    const QString path = dir.file(u"old.qlx"_s);
    QVERIFY(lw::SaveListing(fullListing(), path).ok);
    const QByteArray old = dir.read(u"old.qlx"_s);
    QVERIFY(lw::SaveListing(lw::LoadListing(path), path).ok);
    QCOMPARE(dir.read(u"old.qlx"_s), old);

    lw::Listing listing = fullListing();
    lw::SiteForm& site = listing.site;
    site.categoryId = u"2084005223"_s;
    site.itemCondition = 2;
    site.salesMode = 1;
    // Index 0 is a real choice and gets written; it is one of the 11 keys counted below.
    site.shipSchedule = 0;
    site.returnsAccepted = 1;
    site.markdownRatio = 6;
    site.shipMethods[lw::ShipNekoposu] = lw::Ticked;
    site.shipMethods[lw::ShipOther] = lw::Ticked;
    site.otherShipName = u"定形外郵便"_s;
    site.otherShipFee = u"220"_s;
    site.imageFiles[0] = u"/home/seller/写真/1.jpg"_s;
    QVERIFY(lw::SaveListing(listing, path).ok);
    const QByteArray saved = dir.read(u"old.qlx"_s);
    // The new keys go behind the old bytes, which stay untouched, so the rest of the file is
    // exactly what was added.
    QVERIFY(saved.startsWith(old));
    const QList<QByteArray> added = lines(saved.mid(old.size()));
    // One line for each of the 11 fields set above; fields left alone add none.
    QCOMPARE(added.size(), 11);
    QCOMPARE(added.first(), "CategoryId=2084005223\r"_ba);
    QCOMPARE(lw::LoadListing(path), listing);

    // A value out of its list reads as none.
    lw::Listing cleared = listing;
    cleared.site = lw::SiteForm();
    // Plants a value the list does not have. It reads as -1, and the save after it must still
    // clear the key.
    QVERIFY(lw::ProfileFile::write(path, lw::ProfileFile::BasicSection, u"SalesMode"_s, u"7"_s).ok);
    QCOMPARE(lw::LoadListing(path).site.salesMode, -1);
    QVERIFY(lw::SaveListing(cleared, path).ok);
    QCOMPARE(lw::LoadListing(path), cleared);
    // The older file has 145 lines, the section and 144 entries. The 11 added keys keep their
    // lines after clearing, since a cleared key is emptied, not removed.
    QCOMPARE(lines(dir.read(u"old.qlx"_s)).size(), 145 + 11);
}
