/*
 * Checks that the lw storage functions read and write INI-style files in the Japanese code page
 * byte for byte as expected, and that a refused call leaves the disk as it was. Most tests are
 * table-driven: a slot whose name ends in _data declares its columns and fills rows, then Qt Test
 * runs the slot of the same name once per row, and QFETCH picks values by column name. The slots
 * share no state; each one that touches the disk builds its own temporary folder. Cases about
 * permissions, locking and simultaneous writes run part of their work in child processes, which
 * report back through exit codes.
 */
#include "storage/ProfileFile.h"

#include "storage/ListingFile.h"
#include "storage/ReadFile.h"
#include "storage/ReplaceFile.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using lw::ProfileFile::Entry;

namespace {

// Spelled exactly as in the headers the tests write, so rows about case or blanks vary the file's
// header and leave this alone.
const QString Section = u"basicsetting"_s;

// `count` copies of the two-byte code-page form of "あ".
QByteArray doubleBytes(int count) {
    // One repetition is one character but two bytes, so doubleBytes(130) is 260 bytes that decode
    // to 130 characters. The rows about cutting depend on that difference.
    return "\x82\xA0"_ba.repeated(count);
}

} // namespace

// Qt Test finds these slots through the meta-object and runs them in the order declared here. A
// _data slot is tied to its test purely by name, so renaming one of a pair without the other
// leaves the test without rows.
class TestProfileFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void readMissingOrUnreadable();
    void write_data();
    void write();
    void writeFailureChangesNothing_data();
    void writeFailureChangesNothing();
    void writeAllEqualsSingleWrites_data();
    void writeAllEqualsSingleWrites();
    void writtenValueReadsBack_data();
    void writtenValueReadsBack();
    void twoProcessesWritingAtOnceLoseNothing();
    void failureReasonsInJapanese_data();
    void failureReasonsInJapanese();
    void sizeBoundedBeforeReading_data();
    void sizeBoundedBeforeReading();
    void lockHeldElsewhereIsWaitedForBriefly();
    void namesThatDoNotDecode_data();
    void namesThatDoNotDecode();
};

void TestProfileFile::read_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<QString>("expected");

    // Rows that are about the header itself spell out their own instead of using this one.
    const QByteArray h = "[basicsetting]\r\n"_ba;
    QTest::newRow("plain value") << h + "k=v\r\n" << Section << u"k"_s << u"d"_s << 256 << u"v"_s;
    QTest::newRow("missing section gives default")
        << "[other]\r\nk=v\r\n"_ba << Section << u"k"_s << u"d"_s << 256 << u"d"_s;
    QTest::newRow("missing key gives default") << h + "x=v\r\n"
                                               << Section << u"k"_s << u"d"_s << 256 << u"d"_s;
    // QCOMPARE treats a null and an empty QString as equal, so this row separates an empty result
    // from the default "d", not null from empty.
    QTest::newRow("empty value is not missing") << h + "k=\r\n"
                                                << Section << u"k"_s << u"d"_s << 256 << QString();
    QTest::newRow("key matched without case") << h + "TxtId=v\r\n"
                                              << Section << u"txtID"_s << u"d"_s << 256 << u"v"_s;
    QTest::newRow("section matched without case")
        << "[BasicSetting]\r\nk=v\r\n"_ba << Section << u"k"_s << u"d"_s << 256 << u"v"_s;
    // Blanks go from both ends of the value, tabs included, while the two spaces between v and w
    // stay.
    QTest::newRow("blanks around value dropped") << h + "k= \t v  w \t \r\n"
                                                 << Section << u"k"_s << u"d"_s << 256 << u"v  w"_s;
    // The order matters: outer blanks go first, which exposes the quotes as first and last
    // character, and the blanks inside the quotes are not trimmed afterwards.
    QTest::newRow("double quotes dropped, blanks inside kept")
        << h + "k= \" v \" \r\n"
        << Section << u"k"_s << u"d"_s << 256 << u" v "_s;
    QTest::newRow("single quotes dropped") << h + "k='v'\r\n" << Section << u"k"_s << u"d"_s << 256 << u"v"_s;
    QTest::newRow("only one pair of quotes dropped") << h + "k=\"\"v\"\"\r\n"
                                                     << Section << u"k"_s << u"d"_s << 256 << u"\"v\""_s;
    QTest::newRow("mismatched quotes kept") << h + "k=\"v'\r\n"
                                            << Section << u"k"_s << u"d"_s << 256 << u"\"v'"_s;
    // A single character cannot be both the opening and the closing quote, so a value of length
    // one has no pair to drop.
    QTest::newRow("lone quote kept") << h + "k=\"\r\n" << Section << u"k"_s << u"d"_s << 256 << u"\""_s;
    QTest::newRow("equals sign inside value") << h + "k=a=b\r\n"
                                              << Section << u"k"_s << u"d"_s << 256 << u"a=b"_s;
    QTest::newRow("blanks before key and section")
        << "  [ basicsetting ]  \r\n\t k \t=v\r\n"_ba << Section << u"k"_s << u"d"_s << 256 << u"v"_s;
    QTest::newRow("text after the header's bracket ignored")
        << "[basicsetting] ; note\r\nk=v\r\n"_ba << Section << u"k"_s << u"d"_s << 256 << u"v"_s;
    QTest::newRow("LF-only lines") << "[a]\nk=x\n[basicsetting]\nk=v\n"_ba << Section << u"k"_s << u"d"_s
                                   << 256 << u"v"_s;
    QTest::newRow("lone CR ends the value") << h + "Text3=a\rb\r\n"
                                            << Section << u"Text3"_s << u"d"_s << 256 << u"a"_s;
    QTest::newRow("line after a lone CR is an entry") << h + "x=a\rk=v\r\n"
                                                      << Section << u"k"_s << u"d"_s << 256 << u"v"_s;
    // After the lone CR the text "k" stands on a line of its own without an equals sign. It must
    // be passed over so that the search reaches the real k=v below.
    QTest::newRow("rest after a lone CR is no entry of its own")
        << h + "x=a\rk\r\nk=v\r\n"
        << Section << u"k"_s << u"d"_s << 256 << u"v"_s;
    QTest::newRow("CR CR LF is two line ends") << h + "k=v\r\r\n"
                                               << Section << u"k"_s << u"d"_s << 256 << u"v"_s;
    QTest::newRow("CR-only lines") << "[a]\rk=x\r[basicsetting]\rk=v\r"_ba << Section << u"k"_s << u"d"_s
                                   << 256 << u"v"_s;
    QTest::newRow("last line without line end") << h + "k=v" << Section << u"k"_s << u"d"_s << 256 << u"v"_s;
    QTest::newRow("UTF-8 byte order mark before the header")
        << "\xEF\xBB\xBF[basicsetting]\r\nk=v\r\n"_ba << Section << u"k"_s << u"d"_s << 256 << u"v"_s;
    QTest::newRow("line without equals sign is no entry") << h + "k\r\n"
                                                          << Section << u"k"_s << u"d"_s << 256 << u"d"_s;
    QTest::newRow("first of a key present twice") << h + "k=1\r\nk=2\r\n"
                                                  << Section << u"k"_s << u"d"_s << 256 << u"1"_s;
    // The lookup ends with the first matching section. The k=2 in the repeated section is not
    // considered, and the default comes back.
    QTest::newRow("only the first of a section present twice")
        << h + "a=1\r\n[other]\r\n" + h + "k=2\r\n"
        << Section << u"k"_s << u"d"_s << 256 << u"d"_s;
    QTest::newRow("key of the next section not seen") << h + "a=1\r\n[other]\r\nk=2\r\n"
                                                      << Section << u"k"_s << u"d"_s << 256 << u"d"_s;
    QTest::newRow("header without closing bracket is no header")
        << "[basicsetting\r\nk=v\r\n"_ba << Section << u"k"_s << u"d"_s << 256 << u"d"_s;
    // Eight bytes give four characters. They include code page 932 vendor characters that a strict
    // Shift_JIS decoder would not know.
    QTest::newRow("code page value decoded") << h + "k=\x87\x40\x81\x60\x87\x8A\xFB\xFC\r\n"
                                             << Section << u"k"_s << u"d"_s << 256 << u"①～㈱髙"_s;
    // The pair 85 40 gives one replacement character, not one plus "@". The lone lead byte 82
    // gives the second and must not swallow the CR that follows it.
    QTest::newRow("invalid bytes become replacement characters")
        << h + "k=a\x85\x40\x82\r\n"
        << Section << u"k"_s << u"d"_s << 256 << u"a\uFFFD\uFFFD"_s;
    // The length 9 is passed explicitly because the constructor would otherwise stop at the NUL
    // and the row would lose the bytes it is about.
    QTest::newRow("NUL cuts the value")
        << h + QByteArray("k=ab\0cd\r\n", 9) << Section << u"k"_s << u"d"_s << 256 << u"ab"_s;
    // The key ア is 83 41 in the code page and the file holds 83 61. Those second bytes equal "A"
    // and "a", so folding case byte by byte would wrongly match two different characters.
    QTest::newRow("second byte is not case-folded") << h + "\x83\x61=x\r\n"
                                                    << Section << u"ア"_s << u"d"_s << 256 << u"d"_s;
    // The second byte of ゾ is 5D, the code of "]". The search for the closing bracket has to step
    // over whole characters, or the section name would end in the middle of this one.
    QTest::newRow("bracket as second byte of a section name")
        << "[\x83\x5D]\r\nk=v\r\n"_ba << u"ゾ"_s << u"k"_s << u"d"_s << 256 << u"v"_s;
    // The buffer size counts a terminating byte, so 256 leaves room for 255 bytes of text.
    QTest::newRow("300 single bytes cut to 255")
        << h + "txtID=" + QByteArray(300, 'x') + "\r\n"
        << Section << u"txtID"_s << u"d"_s << 256 << QString(255, u'x');
    // Of the 255 usable bytes, 127 characters take 254. The 128th would need bytes 255 and 256, so
    // it is left out and one byte stays unused.
    QTest::newRow("130 double-byte characters cut to 254 bytes")
        << h + "txtID=" + doubleBytes(130) + "\r\n"
        << Section << u"txtID"_s << u"d"_s << 256 << QString(127, u'あ');
    // A buffer of 5 holds 4 bytes: "a" takes one and the first double-byte character two, which
    // leaves one byte, too little for the next character.
    QTest::newRow("split double-byte character dropped whole")
        << h + "k=a\x82\xA0\x82\xA2\r\n"
        << Section << u"k"_s << u"d"_s << 5 << u"aあ"_s;
    // A buffer of 4 holds 3 bytes. Cutting first would leave an opening quote without its partner
    // and give "ab with the quote still there; dropping the quotes first gives abc.
    QTest::newRow("quotes dropped before the cut") << h + "k=\"abcdef\"\r\n"
                                                   << Section << u"k"_s << u"d"_s << 4 << u"abc"_s;
    QTest::newRow("default is cut too")
        << h << Section << u"k"_s << QString(300, u'x') << 256 << QString(255, u'x');
    // Three bytes are usable: the first あ takes two and the second does not fit. The cut ends
    // there, and the final "a" is not moved up into the byte left over.
    QTest::newRow("default cut by code-page bytes") << h << Section << u"k"_s << u"ああa"_s << 4 << u"あ"_s;
    // ë has no code in the code page. The default is measured in code-page bytes but must not be
    // converted to them and back, or a path such as this one would be damaged.
    QTest::newRow("default keeps characters outside the code page")
        << h << Section << u"k"_s << u"/home/zoë/"_s << 256 << u"/home/zoë/"_s;
    // This row and the next two fix how a default is trimmed: trailing spaces go, but leading
    // spaces and trailing tabs stay, unlike a stored value, which loses blanks of both kinds at
    // both ends.
    QTest::newRow("default loses its trailing spaces")
        << h << Section << u"k"_s << u"default  "_s << 256 << u"default"_s;
    QTest::newRow("default keeps its leading spaces and trailing tabs")
        << h << Section << u"k"_s << u"  d\t"_s << 256 << u"  d\t"_s;
    QTest::newRow("default of spaces only is the empty text")
        << h << Section << u"k"_s << u"   "_s << 256 << QString();
    QTest::newRow("spaces dropped before the default is cut")
        << h << Section << u"k"_s << u"ab  "_s << 3 << u"ab"_s;
    // The trimming of defaults must not be applied to a value found in the file: the space inside
    // the quotes survives.
    QTest::newRow("a stored value's spaces are the value's own")
        << h + "k=\"v \"\r\n"
        << Section << u"k"_s << u"d  "_s << 256 << u"v "_s;
    // The one byte is taken by the terminator, so even a value that exists comes back empty and
    // the default is not used in its place.
    QTest::newRow("buffer of one gives the empty text") << h + "k=v\r\n"
                                                        << Section << u"k"_s << u"d"_s << 1 << QString();
}

void TestProfileFile::read() {
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(int, bufferSize);
    QFETCH(QString, expected);

    lw::test::TempFolder dir;
    const QString path = dir.write(u"p.ini"_s, file);
    QCOMPARE(lw::ProfileFile::read(path, section, key, defaultValue, bufferSize), expected);
    // Several keys from one reading: each with its own default and buffer.
    const QStringList each = lw::ProfileFile::readEach(
        path, section, {{u"absent key"_s, u"its default"_s, 4}, {key, defaultValue, bufferSize}});
    // "its default" with a buffer of 4 is cut to 3 bytes, giving "its". The two answers come back
    // in the order of the queries, and the absent first key must not disturb the second.
    QCOMPARE(each, QStringList({u"its"_s, expected}));
}

// A missing file, an empty path and a folder in place of a file all read like a file without the
// key: the caller gets its default and no error.
void TestProfileFile::readMissingOrUnreadable() {
    lw::test::TempFolder dir;
    QCOMPARE(lw::ProfileFile::read(dir.file(u"absent.ini"_s), Section, u"k", u"d"_s, 256), u"d"_s);
    QCOMPARE(lw::ProfileFile::read(QString(), Section, u"k", u"d"_s, 256), u"d"_s);
    QCOMPARE(lw::ProfileFile::read(dir.path(), Section, u"k", u"d"_s, 256), u"d"_s);
}

void TestProfileFile::write_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    const QByteArray h = "[basicsetting]\r\n"_ba;
    QTest::newRow("missing file created") << false << QByteArray() << u"k"_s << u"v"_s << h + "k=v\r\n";
    QTest::newRow("empty file gets the section") << true << QByteArray() << u"k"_s << u"v"_s << h + "k=v\r\n";
    QTest::newRow("existing line replaced in place") << true << h + "a=1\r\nk=old value\r\nb=2\r\n"
                                                     << u"k"_s << u"new"_s << h + "a=1\r\nk=new\r\nb=2\r\n";
    // The whole line is rebuilt, so the old spelling of the key and the blanks around it
    // disappear. The key is still matched without regard to case or blanks.
    QTest::newRow("key spelled as given when replaced") << true << h + " K = old\r\n"
                                                        << u"k"_s << u"new"_s << h + "k=new\r\n";
    // Only the replaced line's text changes; its line end is taken over from the old line, so a
    // file with LF ends does not become mixed.
    QTest::newRow("replaced line keeps its LF line end")
        << true << "[basicsetting]\nk=old\nb=2\n"_ba << u"k"_s << u"new"_s
        << "[basicsetting]\nk=new\nb=2\n"_ba;
    QTest::newRow("first of a key present twice replaced") << true << h + "k=1\r\nk=2\r\n"
                                                           << u"k"_s << u"3"_s << h + "k=3\r\nk=2\r\n";
    // The new line goes directly after a=1, the last real entry, not at the end of the section.
    // The comment and the blank line that separate it from [z] keep their place.
    QTest::newRow("new entry after the last entry of the section")
        << true << "[x]\r\nq=1\r\n"_ba + h + "a=1\r\n; note\r\n\r\n[z]\r\nw=1\r\n"
        << u"k"_s << u"v"_s << "[x]\r\nq=1\r\n"_ba + h + "a=1\r\nk=v\r\n; note\r\n\r\n[z]\r\nw=1\r\n";
    QTest::newRow("new entry right after a header without entries")
        << true << h + "\r\n[z]\r\n"
        << u"k"_s << u"v"_s << h + "k=v\r\n\r\n[z]\r\n";
    // The unfinished last line first gets a line end. Without it the new entry would run on and
    // become part of the value of a.
    QTest::newRow("new entry after a last line without line end")
        << true << h + "a=1" << u"k"_s << u"v"_s << h + "a=1\r\nk=v\r\n";
    QTest::newRow("missing section added at the end")
        << true << "[other]\r\nx=1\r\n"_ba << u"k"_s << u"v"_s << "[other]\r\nx=1\r\n"_ba + h + "k=v\r\n";
    QTest::newRow("missing section after a last line without line end")
        << true << "[other]\r\nx=1"_ba << u"k"_s << u"v"_s << "[other]\r\nx=1\r\n"_ba + h + "k=v\r\n";
    QTest::newRow("only the first of a section present twice is written")
        << true << h + "a=1\r\n" + h + "b=1\r\n"
        << u"k"_s << u"v"_s << h + "a=1\r\nk=v\r\n" + h + "b=1\r\n";
    QTest::newRow("empty value gives key=") << true << h + "k=old\r\n" << u"k"_s << QString() << h + "k=\r\n";
    QTest::newRow("blanks and quotes written unchanged")
        << true << h << u"k"_s << u"  \"v\" "_s << h + "k=  \"v\" \r\n";
    // The emoji is two UTF-16 units but yields a single question mark, so replacement works by
    // character and not by unit.
    QTest::newRow("value in the code page, unknown character as question mark")
        << true << h << u"k"_s << u"①～㈱髙😀"_s << h + "k=\x87\x40\x81\x60\x87\x8A\xFB\xFC?\r\n";
    // The _s literal keeps its full length with the NUL inside, so the string handed over holds
    // five units and it is the write that stops at the second.
    QTest::newRow("value cut at NUL") << true << h << u"k"_s << u"ab\0cd"_s << h + "k=ab\r\n";
    // The file mixes a byte order mark, bytes that do not decode, and both kinds of line end.
    // Decoding and re-encoding the whole file would change some of them, so just the line of k may
    // differ afterwards.
    QTest::newRow("untouched lines keep their bytes")
        << true
        << "\xEF\xBB\xBF; \x82\xA0\x80\tfree text\n[basicsetting]\r\nk=1\r\n \tjunk line\xFF\r\nz = 2 \n"_ba
        << u"k"_s << u"2"_s
        << "\xEF\xBB\xBF; \x82\xA0\x80\tfree text\n[basicsetting]\r\nk=2\r\n \tjunk line\xFF\r\nz = 2 \n"_ba;
}

void TestProfileFile::write() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    lw::test::TempFolder dir;
    const QString path = exists ? dir.write(u"p.ini"_s, before) : dir.file(u"p.ini"_s);
    const lw::WriteResult result = lw::ProfileFile::write(path, Section, key, value);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(dir.read(u"p.ini"_s), after);
    // Hidden files are listed too, because the temporary files used for replacing have names that
    // start with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"p.ini"_s});
}

// The setup column names the state of the disk. Rows with "file" leave a normal writable file in
// place, so there the key or value alone must cause the refusal.
void TestProfileFile::writeFailureChangesNothing_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("empty path") << u"empty path"_s << u"k"_s << u"v"_s;
    QTest::newRow("missing folder") << u"missing folder"_s << u"k"_s << u"v"_s;
    QTest::newRow("path is a folder") << u"folder"_s << u"k"_s << u"v"_s;
    // The folder is writable here, so the system would allow a new file to be renamed over the old
    // one. The refusal has to come from respecting the file's own mode.
    QTest::newRow("read-only file") << u"read-only file"_s << u"k"_s << u"v"_s;
    QTest::newRow("read-only folder and file") << u"read-only folder"_s << u"k"_s << u"v"_s;
    QTest::newRow("unreadable file") << u"unreadable file"_s << u"k"_s << u"v"_s;
    // Written as it is, this value would add a line reading as a new section header and move the
    // entries below it into section [x].
    QTest::newRow("CR LF in value") << u"file"_s << u"k"_s << u"a\r\n[x]"_s;
    QTest::newRow("lone LF in value") << u"file"_s << u"k"_s << u"a\nb"_s;
    // The resulting line a=b=v would read back as key "a" with the value "b=v". Likewise, in the
    // next row a key "[k]" would give a line that starts like a header.
    QTest::newRow("equals sign in key") << u"file"_s << u"a=b"_s << u"v"_s;
    QTest::newRow("key starting with a bracket") << u"file"_s << u"[k]"_s << u"v"_s;
    QTest::newRow("empty key") << u"file"_s << QString() << u"v"_s;
    QTest::newRow("blank before key, never found again") << u"file"_s << u" k"_s << u"v"_s;
}

void TestProfileFile::writeFailureChangesNothing() {
    QFETCH(QString, setup);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const bool permissionCase = setup.startsWith(u"read-only") || setup == u"unreadable file";

    lw::test::TempFolder dir;
    const QByteArray before = "[basicsetting]\r\nk=old\r\n"_ba;
    QString path = dir.write(u"sub/p.ini"_s, before);
    const QString folder = dir.file(u"sub"_s);
    if (setup == u"empty path")
        path.clear();
    else if (setup == u"missing folder")
        path = dir.file(u"nowhere/p.ini"_s);
    else if (setup == u"folder")
        path = folder;
    const auto setMode = [](const QString& file, mode_t mode) {
        ::chmod(QFile::encodeName(file).constData(), mode);
    };
    if (permissionCase) { // run as an ordinary user below, in a folder open to them
        // Root passes most permission checks, so these cases need a process without its rights.
        // That user also has to be able to enter the temporary folder, whose mode is opened for it
        // here.
        setMode(dir.path(), 0777);
        setMode(folder, setup == u"read-only folder" ? 0555 : 0777);
        // The read-only folder case makes the file read-only as well. A writable file in such a
        // folder can still be written where it stands, and the call would then succeed.
        setMode(path, setup == u"unreadable file" ? 0222 : 0444);
    }

    // Both ways of writing must refuse. writeAll gets the acceptable entry a=1 ahead of the bad
    // one, so the later comparison with the old bytes also shows that a batch is refused as a
    // whole and not half applied.
    const auto attempt = [&] {
        const lw::WriteResult result = lw::ProfileFile::write(path, Section, key, value);
        const lw::WriteResult many =
            lw::ProfileFile::writeAll(path, Section, {Entry(u"a"_s, u"1"_s), Entry(key, value)});
        return !result.ok && !result.errorString.isEmpty() && !many.ok;
    };
    // Just an exit code comes back from the child, so 0 stands for "refused as expected" and is
    // turned into a bool again here.
    const bool refused =
        permissionCase ? lw::test::runAsOrdinaryUser([&] { return attempt() ? 0 : 1; }) == 0 : attempt();
    // The modes are put back before the first check, because a failing QVERIFY or QCOMPARE returns
    // from the slot at once and would skip anything placed later.
    setMode(folder, 0700);
    setMode(path, 0600);

    QVERIFY(refused);
    QCOMPARE(dir.read(u"sub/p.ini"_s), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"p.ini"_s});
    QVERIFY(!QFile::exists(dir.file(u"nowhere"_s)));
}

void TestProfileFile::writeAllEqualsSingleWrites_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("missing file") << false << QByteArray();
    QTest::newRow("other sections after ours")
        << true << "[basicsetting]\r\nb=old\r\n[later]\r\na=x\r\n\r\n[last]\r\nc=1"_ba;
    QTest::newRow("unknown keys and free lines")
        << true << "; head\r\n[basicsetting]\r\nzz=keep\r\n\r\nweird line\r\nA=old\r\n"_ba;
    QTest::newRow("LF-only lines") << true << "[other]\nq=1\n[basicsetting]\nb=2\nx=y"_ba;
    QTest::newRow("no section of ours, no final line end") << true << "[other]\r\nq=1"_ba;
    QTest::newRow("byte order mark and duplicate section")
        << true << "\xEF\xBB\xBF[basicsetting]\r\na=1\r\n[basicsetting]\r\nb=1\r\n"_ba;
}

void TestProfileFile::writeAllEqualsSingleWrites() {
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);

    // "a" occurs twice and "new" returns as "NEW", so later entries replace lines that earlier
    // ones added. Starting from no file, the section ends up as a= again , b=two, NEW=x, 日本=①,
    // c=3: a replaced line keeps its position but takes the newer spelling.
    const QList<Entry> entries = {
        {u"a"_s, u"1"_s},    {u"b"_s, u"two"_s}, {u"new"_s, QString()}, {u"a"_s, u" again "_s},
        {u"日本"_s, u"①"_s}, {u"c"_s, u"3"_s},   {u"NEW"_s, u"x"_s},
    };
    lw::test::TempFolder dir;
    const QString single = exists ? dir.write(u"single.ini"_s, before) : dir.file(u"single.ini"_s);
    const QString all = exists ? dir.write(u"all.ini"_s, before) : dir.file(u"all.ini"_s);
    for (const Entry& e : entries)
        QVERIFY(lw::ProfileFile::write(single, Section, e.first, e.second).ok);
    QVERIFY(lw::ProfileFile::writeAll(all, Section, entries).ok);
    // Whole files are compared byte for byte, so the order of lines, their line ends and untouched
    // text must agree as well as the values.
    QCOMPARE(dir.read(u"all.ini"_s), dir.read(u"single.ini"_s));
}

void TestProfileFile::writtenValueReadsBack_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Japanese vendor characters") << u"①～㈱髙　ｱ"_s << u"①～㈱髙　ｱ"_s;
    QTest::newRow("blanks around dropped on reading") << u"  v  "_s << u"v"_s;
    // The first character lies outside the basic plane and takes two UTF-16 units. It is lost on
    // writing, and the two characters after it must not shift or be damaged.
    QTest::newRow("astral character as one question mark") << u"𠮷野家"_s << u"?野家"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestProfileFile::writtenValueReadsBack() {
    QFETCH(QString, value);
    QFETCH(QString, expected);

    lw::test::TempFolder dir;
    const QString path = dir.file(u"p.ini"_s);
    QVERIFY(lw::ProfileFile::write(path, Section, u"k", value).ok);
    // Written as "k" and read as "K", so the round trip also relies on keys being matched without
    // case.
    QCOMPARE(lw::ProfileFile::read(path, Section, u"K", u"default"_s, 256), expected);
}

// Two processes that each write keys of their own to one file at the same time: every key of
// both is in the file afterwards (each read-change-replace holds the lock).
void TestProfileFile::twoProcessesWritingAtOnceLoseNothing() {
    lw::test::TempFolder dir;
    const QString path = dir.write(u"lotwright.ini"_s, "[basicsetting]\r\nfirst=1\r\n"_ba);
    constexpr int Keys = 150;
    // The inner lambda copies name because that parameter is gone once writer has returned. The
    // path can be held by reference, as it outlives both children.
    const auto writer = [&](char name) {
        return [&, name] {
            for (int i = 0; i < Keys; ++i) {
                if (!lw::ProfileFile::write(path, Section, u"%1%2"_s.arg(QChar::fromLatin1(name)).arg(i),
                                            u"v"_s)
                         .ok)
                    return 1;
            }
            return 0;
        };
    };
    // Both children are started before either is waited for, so their writes can overlap. Waiting
    // for the first before starting the second would make the test pass without any locking.
    const int first = lw::test::startChild(writer('a'));
    const int second = lw::test::startChild(writer('b'));
    const int outcomeA = lw::test::waitForChild(first);
    const int outcomeB = lw::test::waitForChild(second);
    // Checked after both children have been collected: a failing comparison returns at once and
    // would otherwise leave the second child running in a folder being removed.
    QCOMPARE(outcomeA, 0);
    QCOMPARE(outcomeB, 0);

    QStringList keys = {u"first"_s};
    for (int i = 0; i < Keys; ++i)
        keys << u"a%1"_s.arg(i) << u"b%1"_s.arg(i);
    QList<lw::ProfileFile::Query> queries;
    // The default "lost" differs from the stored values "v" and "1", so finding it among the
    // answers means a key is missing. The list includes "first", the entry present before either
    // process began.
    for (const QString& key : keys)
        queries.append({key, u"lost"_s, 256});
    const QStringList values = lw::ProfileFile::readEach(path, Section, queries);
    QCOMPARE(values.count(u"lost"_s), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"lotwright.ini"_s});
}

void TestProfileFile::failureReasonsInJapanese_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << u"folder"_s << u"フォルダーです"_s;
    QTest::newRow("not an ordinary file") << u"device"_s << u"通常のファイルではありません"_s;
    QTest::newRow("folder missing") << u"missing folder"_s << u"ファイルまたはフォルダーが見つかりません"_s;
    // The message quotes the key, so this text depends on the test below writing under the key
    // Text3.
    QTest::newRow("line break in a value")
        << u"line break"_s << u"「Text3」の値に改行が含まれているため保存できません"_s;
    QTest::newRow("no permission") << u"read-only"_s << u"アクセスが拒否されました"_s;
    QTest::newRow("symbolic link loop") << u"loop"_s << u"シンボリックリンクが循環しています"_s;
    QTest::newRow("a file of 64 GB") << u"huge"_s << u"大きすぎます"_s;
}

// The reasons end up in the window's Japanese messages after the path.
void TestProfileFile::failureReasonsInJapanese() {
    QFETCH(QString, setup);
    QFETCH(QString, reason);

    lw::test::TempFolder dir;
    QString path = dir.write(u"p.ini"_s, "[basicsetting]\r\n"_ba);
    QString value = u"v"_s;
    if (setup == u"folder")
        path = dir.path();
    else if (setup == u"device")
        path = u"/dev/null"_s;
    else if (setup == u"missing folder")
        path = dir.file(u"nowhere/p.ini"_s);
    else if (setup == u"line break")
        value = u"old title\rsecond part"_s;
    else if (setup == u"huge")
        QVERIFY(QFile::resize(path, qint64(64) << 30)); // sparse: no disk taken
    else if (setup == u"loop") {
        // a.ini points to b.ini, which does not exist yet, and b.ini then points back to a.ini.
        // Following either link therefore never reaches a file.
        path = dir.file(u"a.ini"_s);
        QVERIFY(QFile::link(dir.file(u"b.ini"_s), path));
        QVERIFY(QFile::link(path, dir.file(u"b.ini"_s)));
    }

    // Folder mode 0755 stops the ordinary user from creating a file beside this one, and 0444
    // stops a write in place, so both routes are closed. The text is compared inside the child
    // because an exit code cannot carry it.
    if (setup == u"read-only") {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        ::chmod(QFile::encodeName(path).constData(), 0444);
        const int outcome = lw::test::runAsOrdinaryUser([&] {
            const lw::WriteResult result = lw::ProfileFile::write(path, Section, u"Text3", value);
            return !result.ok && result.errorString == reason ? 0 : 1;
        });
        QCOMPARE(outcome, 0);
        return;
    }
    const lw::WriteResult result = lw::ProfileFile::write(path, Section, u"Text3", value);
    QVERIFY(!result.ok);
    QCOMPARE(result.errorString, reason);
}

void TestProfileFile::sizeBoundedBeforeReading_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    // The limit is inclusive: a file of exactly MaxFileSize bytes is read in full, and the next
    // row's single extra byte is enough for a refusal.
    QTest::newRow("the largest file read") << qint64(lw::MaxFileSize) << true;
    QTest::newRow("one byte more") << qint64(lw::MaxFileSize) + 1 << false;
    // The shift is done in 64 bits; with a plain int, 64 << 30 would overflow.
    QTest::newRow("64 GB, sparse") << (qint64(64) << 30) << false;
}

// A file above the limit is refused before its bytes are read (a sparse file of 64 GB would
// otherwise take 64 GB of memory): reads give their defaults, a load the empty listing with the
// reason, a write fails and leaves the file as it is.
void TestProfileFile::sizeBoundedBeforeReading() {
    QFETCH(qint64, size);
    QFETCH(bool, read);

    lw::test::TempFolder dir;
    const QString path = dir.write(u"item.qlx"_s, "[basicsetting]\r\nText3=the title\r\n"_ba);
    QVERIFY(QFile::resize(path, size)); // the rest is a hole of zeros
    const lw::FileContent content = lw::readFile(path);
    QCOMPARE(content.status, read ? lw::FileContent::Read : lw::FileContent::Failed);
    QCOMPARE(content.bytes.size(), read ? size : 0);
    // The checks below describe a refusal, so the row that fits within the limit ends here.
    if (read)
        return;
    QCOMPARE(content.error, u"大きすぎます"_s);
    // Text3 stands in the very first bytes of the file, yet the default is expected: an oversized
    // file is refused outright and not read up to the limit.
    QCOMPARE(lw::ProfileFile::read(path, Section, u"Text3", u"d"_s, 256), u"d"_s);
    const lw::ListingRead listing = lw::readListing(path);
    QCOMPARE(listing.error, u"大きすぎます"_s);
    QVERIFY(listing.listing == lw::Listing());
    const lw::WriteResult written = lw::SaveListing(lw::Listing(), path);
    QVERIFY(!written.ok);
    QCOMPARE(written.errorString, u"大きすぎます"_s);
    // The size stands in for the contents, which are too large to load and compare.
    QCOMPARE(QFileInfo(path).size(), size);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"item.qlx"_s});
}

// Another process holding the folder's lock makes a write wait a little, then fail with its own
// reason, changing nothing; a lock let go during the wait lets the write through.
void TestProfileFile::lockHeldElsewhereIsWaitedForBriefly() {
    lw::test::TempFolder dir;
    const QByteArray before = "[basicsetting]\r\nk=old\r\n"_ba;
    const QString path = dir.write(u"lotwright.ini"_s, before);
    const QByteArray folder = QFile::encodeName(dir.path());

    // The holder takes the lock, says so on `ready`, and lets it go when `release` closes or after
    // `holdMs`.
    const auto holdLock = [&](int holdMs, int& ready, int& release) {
        // One pipe carries a single byte from the child once it has the lock. Nothing is ever sent
        // through the other; closing its write end is the signal to let go.
        int toParent[2];
        int fromParent[2];
        if (::pipe(toParent) != 0 || ::pipe(fromParent) != 0)
            return -1;
        // The child closes its copies of the parent's ends. If it kept the write end of fromParent
        // open, the parent's close would not end that pipe and the child would sit out the whole
        // of holdMs.
        const int pid = lw::test::startChild([&] {
            ::close(toParent[0]);
            ::close(fromParent[1]);
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            // flock blocks until the lock is granted and the byte is sent after it, so a parent
            // that has received the byte knows the lock is held.
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                return 1;
            if (::write(toParent[1], "L", 1) != 1)
                return 2;
            // Closing the other end wakes poll with POLLHUP, which is reported even though only
            // POLLIN was asked for. Otherwise poll returns after holdMs, and both ways lead to
            // exit code 0.
            pollfd wait{fromParent[0], POLLIN, 0};
            ::poll(&wait, 1, holdMs);
            return 0; // the lock goes with the process
        });
        ::close(toParent[1]);
        ::close(fromParent[0]);
        // By now the parent has closed its copy of the child's write end. Should the child exit
        // early, reading ready then gives end of file, and waitReady returns false instead of
        // hanging.
        ready = toParent[0];
        release = fromParent[1];
        return pid;
    };
    const auto waitReady = [](int fd) {
        char c = 0;
        return ::read(fd, &c, 1) == 1;
    };

    int ready = -1;
    int release = -1;
    // The minute is an upper bound meant to outlast the write's own wait. In the normal course the
    // holder ends when release is closed after the checks.
    int holder = holdLock(60000, ready, release);
    QVERIFY(holder > 0);
    QVERIFY(waitReady(ready));
    const lw::WriteResult refused = lw::ProfileFile::write(path, Section, u"k", u"new");
    QVERIFY(!refused.ok);
    QCOMPARE(refused.errorString, u"別のプログラムがこのファイルを更新中です"_s);
    QCOMPARE(dir.read(u"lotwright.ini"_s), before);
    ::close(release);
    ::close(ready);
    QCOMPARE(lw::test::waitForChild(holder), 0);

    // Here release stays open during the write, so the lock is freed by the 300 ms running out.
    // The write begins while it is still held and has to keep trying for longer than that.
    holder = holdLock(300, ready, release);
    QVERIFY(holder > 0);
    QVERIFY(waitReady(ready));
    const lw::WriteResult waited = lw::ProfileFile::write(path, Section, u"k", u"new");
    QVERIFY2(waited.ok, qPrintable(waited.errorString));
    QCOMPARE(dir.read(u"lotwright.ini"_s), "[basicsetting]\r\nk=new\r\n"_ba);
    ::close(release);
    ::close(ready);
    QCOMPARE(lw::test::waitForChild(holder), 0);
}

void TestProfileFile::namesThatDoNotDecode_data() {
    QTest::addColumn<QByteArrayList>("present"); // the files in the folder, as bytes
    QTest::addColumn<QByteArray>("named");       // the bytes of the name given to the program
    QTest::addColumn<bool>("usable");

    const QByteArray shiftJis = "\x8F\xA4\x95\x69.qlx"_ba; // "商品.qlx" in code page 932
    // Decoding replaces the bytes that are not UTF-8, and encoding that text gives a different,
    // valid name: the file a program would touch if it used the decoded path without checking.
    const QByteArray decoded = QFile::encodeName(QFile::decodeName(shiftJis)); // U+FFFD in UTF-8
    QTest::newRow("a Shift_JIS name") << QByteArrayList{shiftJis} << shiftJis << false;
    QTest::newRow("a Shift_JIS name of a file not made yet") << QByteArrayList{} << shiftJis << false;
    // With and without the look-alike, and in the last row, the program receives the same path
    // text. Just the folder's contents differ: the name is usable when the look-alike stands there
    // alone, and refused when an undecodable name is beside it or no file is there.
    QTest::newRow("a Shift_JIS name beside its decoded look-alike")
        << QByteArrayList{shiftJis, decoded} << shiftJis << false;
    QTest::newRow("a Shift_JIS folder")
        << QByteArrayList{"\x8F\xA4/item.qlx"_ba} << "\x8F\xA4/item.qlx"_ba << false;
    QTest::newRow("a real name with the replacement character") << QByteArrayList{decoded} << decoded << true;
}

// A name whose bytes are not UTF-8 reaches the program decoded with U+FFFD (as the command line and
// the file dialogs give it): it is refused for reading and writing, and no file of another name
// appears. A name that really holds U+FFFD is an ordinary name.
void TestProfileFile::namesThatDoNotDecode() {
    QFETCH(QByteArrayList, present);
    QFETCH(QByteArray, named);
    QFETCH(bool, usable);

    lw::test::TempFolder dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const QByteArray listing = "[basicsetting]\r\nText3=\x8F\xA4\x95\x69\r\n"_ba;
    // QTemporaryDir cannot remove names that do not decode: they go here, by their bytes.
    const auto removeByBytes = qScopeGuard([&] {
        // The guard is declared after dir and so runs before it, also when a check fails. Each
        // file is unlinked before its folder, since rmdir needs an empty one.
        for (const QByteArray& name : present) {
            ::unlink(QByteArray(folder + name).constData());
            if (name.contains('/'))
                ::rmdir(QByteArray(folder + name.first(name.indexOf('/'))).constData());
        }
    });
    for (const QByteArray& name : present) {
        if (name.contains('/'))
            QCOMPARE(::mkdir(QByteArray(folder + name.first(name.indexOf('/'))).constData(), 0755), 0);
        // The system calls take the raw bytes, which a QString path could not express. O_EXCL
        // makes creation fail if the name is taken, so two names in a row are sure to be two
        // files.
        const int fd =
            ::open(QByteArray(folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, listing.constData(), size_t(listing.size())), ssize_t(listing.size()));
        ::close(fd);
    }
    const QString path = QString::fromLocal8Bit(folder + named); // what QCoreApplication::arguments() holds
    // Guards the premise: under a locale whose encoding could decode these bytes, the path would
    // hold no replacement character and the test would prove nothing.
    QVERIFY(path.contains(QChar::ReplacementCharacter));
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    // The three calls run in this order in every row. In the usable row the save therefore writes
    // back the title just read, before replaceFile overwrites the file with "x".
    const lw::ListingRead read = lw::readListing(path);
    const lw::WriteResult saved = lw::SaveListing(read.listing, path);
    const lw::WriteResult replaced = lw::replaceFile(path, "x"_ba, lw::Durability::NotSynced);
    if (usable) {
        QCOMPARE(read.error, QString());
        QCOMPARE(read.listing.title, u"商品"_s);
        QVERIFY2(saved.ok, qPrintable(saved.errorString));
        QVERIFY(replaced.ok);
        return;
    }
    QVERIFY2(read.error.contains(u"UTF-8"_s), qPrintable(read.error));
    QVERIFY(read.listing == lw::Listing());
    QVERIFY(!saved.ok);
    // Loading and saving must give the same reason, which the check above expects to mention
    // UTF-8.
    QCOMPARE(saved.errorString, read.error);
    QVERIFY(!replaced.ok);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    // The names are looked up by their bytes, because the listing compared above shows an
    // undecodable name and its look-alike alike. An unchanged size shows that neither file was
    // overwritten with the "x" or an empty listing.
    for (const QByteArray& name : present) {
        struct stat st;
        QCOMPARE(::stat(QByteArray(folder + name).constData(), &st), 0);
        QCOMPARE(qint64(st.st_size), qint64(listing.size()));
    }
}

// Builds a QCoreApplication, so the tests run without a display. The moc output is included below
// because the class with Q_OBJECT is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
