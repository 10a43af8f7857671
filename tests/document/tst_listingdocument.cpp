// The listing document without a window: loads, saves and the saved copy, the facts of another
// program's change, and the recovery copy's rules, on real files in temporary folders.

#include "document/ListingDocument.h"
#include "storage/ListingFile.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace lw;

class TestListingDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modifiedIsTheComparison();
    void loadAndSave();
    void saveAsThatFailsKeepsTheFile();
    void changedOnDiskFacts();
    void recoveryCopyFollowsTheChanges();
    void restoreAndDiscardCopies();
};

namespace {

Listing titled(const QString& title) {
    Listing listing;
    listing.title = title;
    return listing;
}

// The recovery copies in `folder` (each has a lock file beside it while its window runs).
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList({u"*.recovery"_s}, QDir::Files | QDir::Hidden);
}

} // namespace

// Unsaved is the listing against the one loaded or saved, whole: an edit made back is no change,
// and a colour counts. The signal says each turn once.
void TestListingDocument::modifiedIsTheComparison() {
    test::TempFolder folder;
    ListingDocument document(folder.file(u"recovery"_s));
    QSignalSpy modified(&document, &ListingDocument::modifiedChanged);
    QVERIFY(!document.isModified());

    document.edit([](Listing& l) { l.title = u"a"_s; });
    document.edit([](Listing& l) { l.title = u"ab"_s; });
    QVERIFY(document.isModified());
    document.edit([](Listing& l) { l.title.clear(); });
    QVERIFY(!document.isModified());
    document.edit([](Listing& l) { l.rows[4].bodyBackColor = 0x102030; });
    QVERIFY(document.isModified());
    QCOMPARE(modified.size(), 3);
    QCOMPARE(modified.at(0).at(0).toBool(), true);
    QCOMPARE(modified.at(1).at(0).toBool(), false);
    QCOMPARE(modified.at(2).at(0).toBool(), true);

    QSignalSpy replaced(&document, &ListingDocument::replaced);
    document.setListing(Listing());
    QCOMPARE(replaced.size(), 1);
    QVERIFY(!document.isModified());
}

// A load makes the file the document's and its listing the saved one; a save writes what is
// edited and makes it the saved one; Save As moves the document to the new file.
void TestListingDocument::loadAndSave() {
    test::TempFolder folder;
    const QString first = folder.file(u"first.qlx"_s);
    const QString second = folder.file(u"second.qlx"_s);
    QVERIFY(SaveListing(titled(u"from the file"_s), first).ok);
    ListingDocument document(folder.file(u"recovery"_s));
    QSignalSpy path(&document, &ListingDocument::pathChanged);

    QCOMPARE(document.load(first), QString());
    QCOMPARE(document.path(), first);
    QCOMPARE(document.listing().title, u"from the file"_s);
    QVERIFY(!document.isModified());

    document.edit([](Listing& l) { l.title = u"edited"_s; });
    QVERIFY(document.save().ok);
    QVERIFY(!document.isModified());
    QCOMPARE(LoadListing(first).title, u"edited"_s);

    document.edit([](Listing& l) { l.city = u"渋谷区"_s; });
    QVERIFY(document.saveAs(second).ok);
    QCOMPARE(document.path(), second);
    QCOMPARE(LoadListing(second).city, u"渋谷区"_s);
    QCOMPARE(LoadListing(first).city, QString());
    QCOMPARE(path.size(), 2);
    QCOMPARE(path.at(1).at(0).toString(), second);

    // A file that is there but cannot be read is said; the listing is the empty one.
    QVERIFY(QDir().mkpath(folder.file(u"a folder.qlx"_s)));
    QVERIFY(!document.load(folder.file(u"a folder.qlx"_s)).isEmpty());
    QCOMPARE(document.listing(), Listing());
    QVERIFY(!document.isModified());
}

void TestListingDocument::saveAsThatFailsKeepsTheFile() {
    test::TempFolder folder;
    const QString file = folder.file(u"item.qlx"_s);
    ListingDocument document(folder.file(u"recovery"_s));
    document.load(file);
    document.edit([](Listing& l) { l.title = u"unsaved"_s; });
    const WriteResult failed = document.saveAs(folder.file(u"no such folder/item.qlx"_s));
    QVERIFY(!failed.ok);
    QVERIFY(!failed.errorString.isEmpty());
    QCOMPARE(document.path(), file);
    QVERIFY(document.isModified());
}

// Another program's version of the file is a fact for the file loaded or saved here only, and
// bytes written again unchanged are no change.
void TestListingDocument::changedOnDiskFacts() {
    test::TempFolder folder;
    const QString file = folder.file(u"item.qlx"_s);
    QVERIFY(SaveListing(titled(u"one"_s), file).ok);
    ListingDocument document(folder.file(u"recovery"_s));
    document.load(file);
    QVERIFY(!document.changedOnDisk(file));
    QVERIFY(!document.changedOnDisk(QString()));

    QVERIFY(SaveListing(titled(u"one"_s), file).ok); // the same bytes again
    QVERIFY(!document.changedOnDisk(file));
    QVERIFY(SaveListing(titled(u"another program's"_s), file).ok);
    QVERIFY(document.changedOnDisk(file));
    QVERIFY(!document.changedOnDisk(folder.file(u"other.qlx"_s)));

    // Saved here, the file is this document's version again.
    QVERIFY(document.save().ok);
    QVERIFY(!document.changedOnDisk(file));
}

// The copy comes a moment after the changes stop while something is unsaved, holds the edited
// listing, and goes once nothing is unsaved (an edit made back, or a save).
void TestListingDocument::recoveryCopyFollowsTheChanges() {
    test::TempFolder folder;
    const QString recovery = folder.file(u"recovery"_s);
    const QString file = folder.file(u"item.qlx"_s);
    ListingDocument document(recovery);
    document.load(file);

    document.edit([](Listing& l) { l.title = u"typed"_s; });
    QVERIFY(filesIn(recovery).isEmpty()); // not at every key
    QTRY_VERIFY_WITH_TIMEOUT(!document.recoveryCopyPath().isEmpty(), 5000);
    QCOMPARE(LoadListing(document.recoveryCopyPath()).title, u"typed"_s);
    QCOMPARE(filesIn(recovery).size(), 1);

    document.edit([](Listing& l) { l.title.clear(); });
    QVERIFY(document.recoveryCopyPath().isEmpty());
    QVERIFY(filesIn(recovery).isEmpty());

    document.edit([](Listing& l) { l.title = u"again"_s; });
    QTRY_VERIFY_WITH_TIMEOUT(!document.recoveryCopyPath().isEmpty(), 5000);
    QVERIFY(document.save().ok);
    QVERIFY(filesIn(recovery).isEmpty());
}

// Copies left by a window that is gone: restoring takes one as unsaved changes and keeps it as
// the document's own copy; discarding removes it.
void TestListingDocument::restoreAndDiscardCopies() {
    test::TempFolder folder;
    const QString recovery = folder.file(u"recovery"_s);
    const QString file = folder.file(u"item.qlx"_s);
    QVERIFY(SaveListing(titled(u"saved"_s), file).ok);
    // A copy as a document writes it, left behind when that document is gone.
    const auto leaveCopy = [&](const QString& title) {
        ListingDocument gone(recovery);
        gone.load(file);
        gone.edit([&](Listing& l) { l.title = title; });
        QTRY_VERIFY_WITH_TIMEOUT(!gone.recoveryCopyPath().isEmpty(), 5000);
    };
    leaveCopy(u"left behind"_s);
    if (QTest::currentTestFailed())
        return;

    ListingDocument document(recovery);
    document.load(file);
    RecoveryScan scan = document.recoveryCopiesLeftBehind(file);
    QCOMPARE(int(scan.offered.size()), 1);
    QVERIFY(scan.setAside.isEmpty());
    const QString copy = scan.offered.front().copyPath;
    document.restoreRecoveryCopy(std::move(scan.offered.front()));
    QCOMPARE(document.listing().title, u"left behind"_s);
    QVERIFY(document.isModified());
    QCOMPARE(document.recoveryCopyPath(), copy);

    leaveCopy(u"let go"_s);
    if (QTest::currentTestFailed())
        return;
    ListingDocument other(recovery);
    scan = other.recoveryCopiesLeftBehind(file);
    QCOMPARE(int(scan.offered.size()), 1); // the restored copy is held by `document`
    QCOMPARE(scan.offered.front().listing.title, u"let go"_s);
    const QString letGo = scan.offered.front().copyPath;
    RecoveryCopy::discard(scan.offered.front());
    QVERIFY(!QFile::exists(letGo));
    QVERIFY(QFile::exists(copy));
}

QTEST_GUILESS_MAIN(TestListingDocument)

#include "tst_listingdocument.moc"
