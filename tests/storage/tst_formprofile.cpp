/*
 * Checks how a form profile is read from JSON and how a folder of such files is merged with the
 * two built-in profiles. The texts are put together with ' in place of ", and quoted turns them
 * into real JSON just before they are parsed or written to a file. Broken texts go through
 * parseFormProfile and then through loadFormProfiles, and both must blame the same row. The other
 * tests look at the fields of parsed rows and at the order of the merged list. A test that needs a
 * folder makes its own, so the tests share no files.
 */
#include "storage/FormProfile.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A small profile that passes, written with ' for ".
QByteArray profileText(const char* rows, const char* name = "classic") {
    // The default name is that of a built-in, so a passing file made here takes that built-in's
    // place on loading. The only map is m, which is why a row naming map x must fail.
    return QByteArray("{'version': 1, 'name': '") + name +
           "', 'title': 'テスト', 'signature': [{'name': 'Title'}], 'maps': {'m': {'a': 'b'}}, 'rows': [" +
           rows + "]}";
}

// Each ' is turned without any escaping, so a test text cannot hold an apostrophe inside a value.
QByteArray quoted(QByteArray text) {
    return text.replace('\'', '"');
}

} // namespace

class TestFormProfile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInsPassTheSchema() {
        QCOMPARE(lw::builtInProfiles().size(), 2);
        const lw::FormProfile* classic = lw::builtInProfile(u"classic");
        const lw::FormProfile* today = lw::builtInProfile(u"today");
        // Ends the test when a name is not found, before the pointers are used below.
        QVERIFY(classic && today);
        QCOMPARE(classic->rows.size(), 42);
        QCOMPARE(lw::builtInProfiles().first().name, u"today"_s); // tried first: it has a Title too
        QCOMPARE(today->title, u"今日のフォーム"_s);
        // An empty source marks a built-in; a profile from a folder carries the path of its file.
        QVERIFY(classic->source.isEmpty() && today->source.isEmpty());
    }

    // Row 0 stands for a problem of the file as a whole, and the rows themselves count from 1. The
    // replace calls work on the text before quoted, so their patterns need ' as well.
    void brokenProfiles_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("reason"); // a part of the message
        const char* good = "{'field': 'title', 'element': {'name': 'Title'}, 'action': 'value'}";
        QTest::newRow("not JSON") << QByteArray("{'version': 1,") << 0 << u"JSON として読めません"_s;
        QTest::newRow("an array") << QByteArray("[1]") << 0 << u"オブジェクトではありません"_s;
        QTest::newRow("unknown version") << profileText(good).replace("'version': 1", "'version': 2") << 0
                                         << u"版（version）2 は読めません"_s;
        QTest::newRow("unknown top key") << profileText(good).replace("'maps'", "'script': 'x', 'maps'") << 0
                                         << u"知らないキー「script」"_s;
        // The brackets belong to the pattern: the row's element also reads {'name': 'Title'}, and
        // without them it would be emptied too.
        QTest::newRow("no signature")
            << profileText(good).replace("[{'name': 'Title'}]", "[]") << 0 << u"signature"_s;
        QTest::newRow("no name") << profileText(good, "") << 0 << u"名前（name）"_s;
        QTest::newRow("unknown action")
            << profileText("{'field': 'title', 'element': {'name': 'Title'}, 'action': 'eval'}") << 1
            << u"知らない動作"_s;
        // The first row passes, so the expected 2 shows both that counting starts at 1 and that a
        // good row does not end the checking.
        QTest::newRow("unknown field in the second row")
            << profileText("{'field': 'title', 'element': {'name': 'Title'}, 'action': 'value'}, "
                           "{'field': 'colour', 'element': {'name': 'c'}, 'action': 'value'}")
            << 2 << u"知らない項目「colour」"_s;
        QTest::newRow("two ways to the element")
            << profileText("{'field': 'title', 'element': {'name': 'Title', 'id': 't'}, 'action': 'value'}")
            << 1 << u"どれか一つだけ"_s;
        // A parsed 'shown' is held as position -1, as rowsAsWritten checks, but a negative number
        // in the file, here -2, is refused.
        QTest::newRow("which is neither shown nor a position")
            << profileText("{'field': 'title', 'element': {'name': 'Title', 'which': -2}, 'action': 'value'}")
            << 1 << u"which"_s;
        QTest::newRow("tick for a text")
            << profileText("{'field': 'title', 'element': {'name': 'Title'}, 'action': 'tick'}") << 1
            << u"動作「tick」は項目「title」には使えません"_s;
        QTest::newRow("unknown map")
            << profileText("{'field': 'title', 'element': {'name': 'Title'}, 'action': 'value', 'map': 'x'}")
            << 1 << u"知らない対応表「x」"_s;
        QTest::newRow("a script in a row")
            << profileText(
                   "{'field': 'title', 'element': {'name': 'Title'}, 'action': 'value', 'script': 'x'}")
            << 1 << u"知らないキー「script」"_s;
        // An offset goes with 'value': 'position', as in the first row of rowsAsWritten; without
        // it the row is refused.
        QTest::newRow("offset without position")
            << profileText("{'field': 'quantity', 'element': {'name': 'Q'}, 'action': 'value', 'offset': 1}")
            << 1 << u"offset"_s;
        QTest::newRow("switch on a value row")
            << profileText(
                   "{'field': 'title', 'element': {'name': 'T'}, 'action': 'value', 'switch': {'id': 's'}}")
            << 1 << u"switch"_s;
    }

    void brokenProfiles() {
        QFETCH(QByteArray, text);
        QFETCH(int, row);
        QFETCH(QString, reason);
        // The path serves as a label for the problem; the bytes are passed in, so no such file has
        // to exist.
        const lw::ProfileParse parsed = lw::parseFormProfile(quoted(text), u"/p/classic.json"_s);
        QVERIFY(!parsed.profile);
        QCOMPARE(parsed.problem.file, u"/p/classic.json"_s);
        QCOMPARE(parsed.problem.row, row);
        QVERIFY2(parsed.problem.reason.contains(reason), qPrintable(parsed.problem.reason));

        // From the folder: the file is named, and the built-ins stay as they are.
        lw::test::TempFolder dir;
        dir.write(u"classic.json"_s, quoted(text));
        const lw::LoadedProfiles loaded = lw::loadFormProfiles(dir.path());
        QCOMPARE(loaded.problems.size(), 1);
        QCOMPARE(loaded.problems.first().file, dir.file(u"classic.json"_s));
        QCOMPARE(loaded.problems.first().row, row);
        // A refused file must not push out a built-in, even one whose name it bears: index 1 is
        // still classic, with its 42 rows and no source.
        QCOMPARE(loaded.profiles.size(), 2);
        QCOMPARE(loaded.profiles.at(1).rows.size(), 42);
        QVERIFY(loaded.profiles.at(1).source.isEmpty());
    }

    void rowsAsWritten() {
        const lw::ProfileParse parsed = lw::parseFormProfile(
            quoted(profileText(
                "{'field': 'closingTime', 'element': {'label': '終了時間', 'which': 'shown'}, "
                "'action': 'option', 'value': 'position', 'offset': 1, 'report': '終わり'},"
                "{'field': 'descriptionText', 'element': {'name': 'D', 'which': 2}, 'action': "
                "'editor', 'switch': {'label': 'HTML'}, 'when': {'field': 'salesMode', 'is': 'x'}},"
                "{'element': {'id': 'more'}, 'action': 'click'}")),
            QString());
        // A failed parse ends the test here with its reason, before the profile is dereferenced.
        QVERIFY2(parsed.profile, qPrintable(parsed.problem.reason));
        const QList<lw::ProfileRow>& rows = parsed.profile->rows;
        QCOMPARE(rows.size(), 3);
        // The parentheses keep the commas inside the braces from being taken as further macro
        // arguments. The -1 is what 'which': 'shown' becomes.
        QCOMPARE(rows[0].element, (lw::ElementLookup{lw::ElementLookup::By::Label, u"終了時間"_s, -1}));
        // Comes from 'value': 'position' in the first row.
        QVERIFY(rows[0].byPosition);
        QCOMPARE(rows[0].offset, 1);
        QCOMPARE(rows[0].action, lw::ProfileAction::Option);
        QCOMPARE(rows[0].report, u"終わり"_s);
        QCOMPARE(rows[1].element.position, 2);
        QCOMPARE(rows[1].switchElement->key, u"HTML"_s);
        QCOMPARE(rows[1].whenField, u"salesMode"_s);
        QCOMPARE(rows[2].action, lw::ProfileAction::Click);
        // A click row needs no field, and the name then stays empty.
        QVERIFY(rows[2].field.isEmpty());
        QCOMPARE(parsed.profile->maps.value(u"m"_s).value(u"a"_s), u"b"_s);
    }

    void folderReplacesAndAdds() {
        lw::test::TempFolder dir;
        // Replaces the built-in of its name, in its place.
        dir.write(
            u"classic.json"_s,
            quoted(profileText("{'field': 'city', 'element': {'name': 'cityName'}, 'action': 'value'}")));
        // Goes before the built-ins; its own name is its own.
        dir.write(
            u"b-mine.json"_s,
            quoted(profileText("{'field': 'city', 'element': {'name': 'c'}, 'action': 'value'}", "mine")));
        // Written last, yet expected to win the name "mine" over b-mine.json: the order of the
        // file names decides, not the order of writing.
        dir.write(
            u"a-same.json"_s,
            quoted(profileText("{'field': 'city', 'element': {'name': 'c'}, 'action': 'value'}", "mine")));
        dir.write(u"notes.txt"_s, "not a profile");
        const lw::LoadedProfiles loaded = lw::loadFormProfiles(dir.path());
        // One "mine", then today and classic. The text file adds neither a profile nor a problem.
        QCOMPARE(loaded.profiles.size(), 3);
        QCOMPARE(loaded.profiles.at(0).name, u"mine"_s);
        QCOMPARE(loaded.profiles.at(0).source, dir.file(u"a-same.json"_s));
        QCOMPARE(loaded.profiles.at(1).name, u"today"_s);
        QCOMPARE(loaded.profiles.at(2).name, u"classic"_s);
        QCOMPARE(loaded.profiles.at(2).source, dir.file(u"classic.json"_s));
        QCOMPARE(loaded.profiles.at(2).rows.first().element.key, u"cityName"_s);
        // The second file of one name is refused.
        QCOMPARE(loaded.problems.size(), 1);
        QCOMPARE(loaded.problems.first().file, dir.file(u"b-mine.json"_s));

        // A folder that does not exist still gives the two built-ins.
        QCOMPARE(lw::loadFormProfiles(dir.file(u"missing"_s)).profiles.size(), 2);
    }
};

// Runs without a GUI application, so no display is needed. The moc file has to be included because
// the Q_OBJECT class stands in this source file.
QTEST_GUILESS_MAIN(TestFormProfile)
#include "tst_formprofile.moc"
