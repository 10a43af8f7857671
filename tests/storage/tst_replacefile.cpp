#include "storage/ReplaceFile.h"

#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using lw::Durability;

Q_DECLARE_METATYPE(lw::Durability)

namespace {

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Lowers the largest file size the process may write, for the lifetime of the object, so that a
// write fails half-way even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

void addBothDurabilities(const char* name) {
    QTest::addRow("%s, synced", name) << Durability::SyncedToDisk;
    QTest::addRow("%s, not synced", name) << Durability::NotSynced;
}

} // namespace

class TestReplaceFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replacesWhole_data();
    void replacesWhole();
    void keepsPermissionsAndFollowsLinks_data();
    void keepsPermissionsAndFollowsLinks();
    void failureLeavesOldFile_data();
    void failureLeavesOldFile();
    void readersNeverSeeAPartialFile_data();
    void readersNeverSeeAPartialFile();
};

void TestReplaceFile::replacesWhole_data() {
    QTest::addColumn<Durability>("durability");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray longer = "old content that is longer than the new one\r\n"_ba.repeated(50);
    for (const Durability d : {Durability::SyncedToDisk, Durability::NotSynced}) {
        const char* form = d == Durability::SyncedToDisk ? "synced" : "not synced";
        QTest::addRow("missing file created, %s", form) << d << false << QByteArray() << "new\r\n"_ba;
        QTest::addRow("longer file replaced whole, %s", form) << d << true << longer << "short"_ba;
        QTest::addRow("shorter file replaced whole, %s", form) << d << true << "x"_ba << longer;
        QTest::addRow("emptied, %s", form) << d << true << longer << QByteArray();
    }
}

void TestReplaceFile::replacesWhole() {
    QFETCH(Durability, durability);
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, bytes);

    lw::test::TempFolder dir;
    const QString path = exists ? dir.write(u"temp.html"_s, before) : dir.file(u"temp.html"_s);
    const lw::WriteResult result = lw::ReplaceFile(path, bytes, durability);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(dir.read(u"temp.html"_s), bytes);
    QCOMPARE(filesIn(dir.path()), QStringList{u"temp.html"_s});

    // A second replacement of the file it created works the same way.
    QVERIFY(lw::ReplaceFile(path, "again"_ba, durability).ok);
    QCOMPARE(dir.read(u"temp.html"_s), "again"_ba);
    QCOMPARE(filesIn(dir.path()), QStringList{u"temp.html"_s});
}

void TestReplaceFile::keepsPermissionsAndFollowsLinks_data() {
    QTest::addColumn<Durability>("durability");
    addBothDurabilities("replaced through a link");
}

void TestReplaceFile::keepsPermissionsAndFollowsLinks() {
    QFETCH(Durability, durability);

    lw::test::TempFolder dir;
    const QString target = dir.write(u"real/p.ini"_s, "old"_ba);
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(target, permissions));
    const QString link = dir.file(u"p.ini"_s);
    QVERIFY(QFile::link(target, link));

    const lw::WriteResult result = lw::ReplaceFile(link, "new"_ba, durability);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(dir.read(u"real/p.ini"_s), "new"_ba);
    QCOMPARE(QFileInfo(target).permissions() & ~(QFile::ReadUser | QFile::WriteUser), permissions);
    QCOMPARE(filesIn(dir.file(u"real"_s)), QStringList{u"p.ini"_s});
    QCOMPARE(filesIn(dir.path()), QStringList{u"p.ini"_s});
}

void TestReplaceFile::failureLeavesOldFile_data() {
    QTest::addColumn<Durability>("durability");
    QTest::addColumn<QString>("setup");

    for (const char* setup : {"empty path", "missing folder", "path is a folder", "parent is a file",
                              "write fails half-way", "read-only folder", "read-only file"}) {
        QTest::addRow("%s, synced", setup) << Durability::SyncedToDisk << QString::fromLatin1(setup);
        QTest::addRow("%s, not synced", setup) << Durability::NotSynced << QString::fromLatin1(setup);
    }
}

void TestReplaceFile::failureLeavesOldFile() {
    QFETCH(Durability, durability);
    QFETCH(QString, setup);

    if (setup.startsWith(u"read-only") && geteuid() == 0)
        QSKIP("file permissions do not bind root");

    lw::test::TempFolder dir;
    const QByteArray before = "the old file\r\n"_ba;
    const QString folder = dir.file(u"sub"_s);
    QString path = dir.write(u"sub/temp.html"_s, before);
    if (setup == u"empty path")
        path.clear();
    else if (setup == u"missing folder")
        path = dir.file(u"sub/nowhere/temp.html"_s);
    else if (setup == u"path is a folder")
        path = folder;
    else if (setup == u"parent is a file")
        path = dir.file(u"sub/temp.html/inner"_s);
    else if (setup == u"read-only folder")
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    else if (setup == u"read-only file")
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));

    lw::WriteResult result;
    {
        std::optional<FileSizeLimit> limit;
        if (setup == u"write fails half-way")
            limit.emplace(4096);
        result = lw::ReplaceFile(path, QByteArray(64 * 1024, 'n'), durability);
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!result.ok);
    QVERIFY(!result.errorString.isEmpty());
    QCOMPARE(dir.read(u"sub/temp.html"_s), before);
    QCOMPARE(filesIn(folder), QStringList{u"temp.html"_s});
}

void TestReplaceFile::readersNeverSeeAPartialFile_data() {
    QTest::addColumn<Durability>("durability");
    addBothDurabilities("alternating sizes");
}

// A reader that keeps opening the file while it is replaced over and over sees one of the two
// versions whole each time: never an empty, missing or half-written file.
void TestReplaceFile::readersNeverSeeAPartialFile() {
    QFETCH(Durability, durability);

    lw::test::TempFolder dir;
    const QByteArray large(256 * 1024, 'a');
    const QByteArray small(1000, 'b');
    const QString path = dir.write(u"temp.html"_s, small);

    std::atomic<bool> stop = false;
    std::atomic<int> reads = 0;
    std::atomic<int> torn = 0;
    std::thread reader([&] {
        while (!stop) {
            QFile f(path);
            const QByteArray seen = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            if (seen != large && seen != small)
                ++torn;
            ++reads;
        }
    });
    bool allWritten = true;
    const int rounds = durability == Durability::SyncedToDisk ? 40 : 400;
    for (int i = 0; i < rounds; ++i)
        allWritten = lw::ReplaceFile(path, i % 2 ? small : large, durability).ok && allWritten;
    while (reads < 20)
        std::this_thread::yield();
    stop = true;
    reader.join();

    QVERIFY(allWritten);
    QCOMPARE(torn.load(), 0);
    QCOMPARE(filesIn(dir.path()), QStringList{u"temp.html"_s});
}

QTEST_GUILESS_MAIN(TestReplaceFile)
#include "tst_replacefile.moc"
