#include "storage/ReplaceFile.h"

#include "storage/ProfileFile.h"

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

void setMode(const QString& path, mode_t mode) {
    ::chmod(QFile::encodeName(path).constData(), mode);
}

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
    void keepsOwnerGroupAndMode();
    void writesInPlaceWhereNoFileMayBeCreated_data();
    void writesInPlaceWhereNoFileMayBeCreated();
    void removesWhatKilledReplacementsLeft();
    void noTemporarySurvivesAKill();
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
    const bool permissionCase = setup.startsWith(u"read-only");
    if (permissionCase) {
        // Run as an ordinary user below: the folder open to them, the file readable only.
        setMode(dir.path(), 0777);
        setMode(folder, setup == u"read-only folder" ? 0555 : 0777);
        setMode(path, 0444);
    }

    lw::WriteResult result;
    if (permissionCase) {
        const int outcome = lw::test::runAsOrdinaryUser([&] {
            const lw::WriteResult r = lw::ReplaceFile(path, QByteArray(64 * 1024, 'n'), durability);
            return r.ok ? 1 : r.errorString.isEmpty() ? 2 : 0;
        });
        QCOMPARE(outcome, 0);
    } else {
        std::optional<FileSizeLimit> limit;
        if (setup == u"write fails half-way")
            limit.emplace(4096);
        result = lw::ReplaceFile(path, QByteArray(64 * 1024, 'n'), durability);
        QVERIFY(!result.ok);
        QVERIFY(!result.errorString.isEmpty());
    }
    setMode(folder, 0700);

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

// A replaced file keeps its mode, and, for root, its owner and group: it is a new file all the same.
void TestReplaceFile::keepsOwnerGroupAndMode() {
    lw::test::TempFolder dir;
    const QString path = dir.write(u"shared.ini"_s, "old"_ba);
    setMode(path, 0640);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot)
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    const struct stat before = statOf(path);
    ino_t previous = before.st_ino;
    for (const Durability d : {Durability::SyncedToDisk, Durability::NotSynced}) {
        QVERIFY(lw::ReplaceFile(path, "new"_ba, d).ok);
        const struct stat after = statOf(path);
        QCOMPARE(dir.read(u"shared.ini"_s), "new"_ba);
        QCOMPARE(after.st_mode & 07777, mode_t(0640));
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QVERIFY(after.st_ino != previous);
        previous = after.st_ino;
    }
    QCOMPARE(filesIn(dir.path()), QStringList{u"shared.ini"_s});
}

void TestReplaceFile::writesInPlaceWhereNoFileMayBeCreated_data() {
    QTest::addColumn<Durability>("durability");
    addBothDurabilities("shared folder");
}

// A file the user may write in a folder where they may not create files: written where it stands,
// the profile writes of the settings file included.
void TestReplaceFile::writesInPlaceWhereNoFileMayBeCreated() {
    QFETCH(Durability, durability);

    lw::test::TempFolder dir;
    const QString folder = dir.file(u"shared"_s);
    const QString path = dir.write(u"shared/lotwright.ini"_s, "[basicsetting]\r\nk=old value\r\n"_ba);
    setMode(dir.path(), 0755);
    setMode(folder, 0555);
    setMode(path, 0666);
    const ino_t inode = statOf(path).st_ino;

    const int outcome = lw::test::runAsOrdinaryUser([&] {
        if (!lw::ReplaceFile(path, "[basicsetting]\r\nk=new\r\n"_ba, durability).ok)
            return 1;
        if (!lw::ProfileFile::write(path, u"basicsetting", u"txtID", u"seller").ok)
            return 2;
        return 0;
    });
    setMode(folder, 0755);

    QCOMPARE(outcome, 0);
    QCOMPARE(dir.read(u"shared/lotwright.ini"_s), "[basicsetting]\r\nk=new\r\ntxtID=seller\r\n"_ba);
    QCOMPARE(statOf(path).st_ino, inode);
    QCOMPARE(filesIn(folder), QStringList{u"lotwright.ini"_s});
}

// What a replacement killed half-way left beside the file goes at the next replacement of that
// file; a temporary whose writer still holds it, and files of other names, stay.
void TestReplaceFile::removesWhatKilledReplacementsLeft() {
    lw::test::TempFolder dir;
    const QString path = dir.write(u"item.qlx"_s, "old"_ba);
    const QStringList others = {u".item.qlx.lw-abc"_s, u".other.qlx.lw-abcdefgh"_s, u"item.qlx.lw-abcdefgh"_s,
                                u".item.qlx.lw-abcdefghi"_s};
    for (const QString& name : others)
        dir.write(name, "keep"_ba);
    dir.write(u".item.qlx.lw-Stale123"_s, "left by a killed save"_ba);
    const QString busy = dir.write(u".item.qlx.lw-Busy4567"_s, "being written"_ba);
    const int held = ::open(QFile::encodeName(busy).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);

    QVERIFY(lw::ReplaceFile(path, "new"_ba, Durability::SyncedToDisk).ok);
    ::close(held);

    QStringList expected = others;
    expected << u".item.qlx.lw-Busy4567"_s << u"item.qlx"_s;
    expected.sort();
    QCOMPARE(filesIn(dir.path()), expected);
    QCOMPARE(dir.read(u"item.qlx"_s), "new"_ba);
}

// A process killed at any moment of its saves leaves the old or the new file whole, and after the
// next save nothing but the file.
void TestReplaceFile::noTemporarySurvivesAKill() {
    lw::test::TempFolder dir;
    const QByteArray first(512 * 1024, 'a');
    const QByteArray second(300 * 1024, 'b');
    const QString path = dir.write(u"item.qlx"_s, first);

    for (int round = 0; round < 40; ++round) {
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            for (int i = 0;; ++i)
                lw::ReplaceFile(path, i % 2 ? first : second, Durability::SyncedToDisk);
        }
        ::usleep(useconds_t(1000 + (round * 7919) % 15000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        const QByteArray seen = dir.read(u"item.qlx"_s);
        QVERIFY2(seen == first || seen == second, qPrintable(u"round %1"_s.arg(round)));
        QVERIFY(lw::ReplaceFile(path, first, Durability::NotSynced).ok);
        QCOMPARE(filesIn(dir.path()), QStringList{u"item.qlx"_s});
    }
}

QTEST_GUILESS_MAIN(TestReplaceFile)
#include "tst_replacefile.moc"
