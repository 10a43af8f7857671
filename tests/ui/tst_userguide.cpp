// Where ヘルプ → 使い方 finds the seller's guide: beside the program (a portable folder, the
// build tree) or in the installed documentation folder, in real folders.
#include "support/TempFolder.h"
#include "ui/UserGuide.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace lw;

class TestUserGuide : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layouts_data();
    void layouts();
    void buildTreeHoldsTheGuide();
};

void TestUserGuide::layouts_data() {
    QTest::addColumn<QString>("programFolder"); // inside the temporary folder
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("found"); // the empty text for none

    const QString installed = u"usr/share/doc/lotwright/guide.html"_s;
    QTest::newRow("portable: beside the program")
        << u"Lotwright-1.0.0"_s << QStringList{u"Lotwright-1.0.0/guide.html"_s} << QStringList()
        << u"Lotwright-1.0.0/guide.html"_s;
    QTest::newRow("installed: the documentation folder")
        << u"usr/bin"_s << QStringList{installed} << QStringList() << installed;
    QTest::newRow("a copy beside the program comes first")
        << u"usr/bin"_s << QStringList{installed, u"usr/bin/guide.html"_s} << QStringList()
        << u"usr/bin/guide.html"_s;
    QTest::newRow("a folder of that name is no guide")
        << u"usr/bin"_s << QStringList{installed} << QStringList{u"usr/bin/guide.html"_s} << installed;
    QTest::newRow("documentation left out")
        << u"usr/bin"_s << QStringList{u"usr/share/doc/lotwright/README.md"_s} << QStringList() << QString();
#ifndef Q_OS_WIN // Wine names files in the Unix locale's encoding, which has no Japanese in a C locale
    QTest::newRow("a name with Japanese and blanks")
        << u"出品 ツール/Lotwright"_s << QStringList{u"出品 ツール/Lotwright/guide.html"_s} << QStringList()
        << u"出品 ツール/Lotwright/guide.html"_s;
#endif
}

void TestUserGuide::layouts() {
    QFETCH(QString, programFolder);
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QString, found);
    const test::TempFolder root;
    QVERIFY(QDir(root.path()).mkpath(programFolder));
    for (const QString& file : files)
        root.write(file, "<!DOCTYPE html>");
    for (const QString& folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder));

    const QString program = root.file(programFolder);
    QCOMPARE(userGuidePath(program), found.isEmpty() ? QString() : root.file(found));
    // Also from a folder given with a trailing separator or a "..".
    QCOMPARE(userGuidePath(program + u"/../"_s + QFileInfo(program).fileName() + u'/'),
             found.isEmpty() ? QString() : root.file(found));
    // The places a warning names, beside the program first.
    const QStringList places = userGuideCandidates(program);
    QCOMPARE(places.size(), 2);
    QCOMPARE(places.at(0), program + u"/guide.html"_s);
    QCOMPARE(QDir::cleanPath(places.at(1)),
             QDir::cleanPath(program + u"/../share/doc/lotwright/guide.html"_s));
}

// The build copies the guide beside the programs it builds, so the window run from the build
// tree opens the guide of its sources.
void TestUserGuide::buildTreeHoldsTheGuide() {
    const QString build = qEnvironmentVariable("LOTWRIGHT_BUILD_DIR");
    const QString guide = userGuidePath(build);
    QCOMPARE(guide, QDir::cleanPath(build + u"/guide.html"_s));
    QFile copy(guide);
    QFile source(qEnvironmentVariable("LOTWRIGHT_SOURCE_DIR") + u"/docs/ja/guide.html"_s);
    QVERIFY(copy.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    const QByteArray bytes = copy.readAll();
    QCOMPARE(bytes, source.readAll());
    QVERIFY(bytes.contains("<meta charset=\"utf-8\">"));
}

QTEST_MAIN(TestUserGuide)
#include "tst_userguide.moc"
