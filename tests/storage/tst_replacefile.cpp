#include "storage/ReplaceFile.h"

#include "storage/CrashPoint.h"
#include "storage/ListingFile.h"
#include "storage/ProfileFile.h"
#include "storage/ProgramPaths.h"
#include "storage/SystemError.h"

#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;
using lw::Durability;

Q_DECLARE_METATYPE(lw::Durability)

namespace {

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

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

// A small file system of its own on `mountPoint`, mounted as root for one test and unmounted with
// the object: a tmpfs, or ext2 on a loop device (ext2 cannot allocate room on request, so the
// writer's zero-filling fallback runs there). `error` says why it could not be mounted.
class SmallFileSystem {
public:
    SmallFileSystem(const QString& mountPoint, const QString& kind, int kilobytes)
        : m_mountPoint(QFile::encodeName(mountPoint)) {
        QDir().mkpath(mountPoint);
        if (kind == u"tmpfs") {
            const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
            if (::mount("tmpfs", m_mountPoint.constData(), "tmpfs", 0, options.constData()) != 0) {
                error = u"cannot mount a tmpfs: "_s + QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
        } else {
            const QString image = mountPoint + u".img"_s;
            QFile f(image);
            if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64(kilobytes) * 1024)) {
                error = u"cannot make the image"_s;
                return;
            }
            f.close();
            if (QProcess::execute(u"mkfs.ext2"_s, {u"-q"_s, u"-F"_s, u"-m"_s, u"0"_s, image}) != 0 ||
                QProcess::execute(u"mount"_s, {u"-o"_s, u"loop"_s, image, mountPoint}) != 0) {
                error = u"cannot make or mount an ext2 image on a loop device"_s;
                return;
            }
        }
        m_mounted = true;
        ::chmod(m_mountPoint.constData(), 0755);
    }
    ~SmallFileSystem() {
        if (m_mounted)
            ::umount2(m_mountPoint.constData(), MNT_DETACH);
    }

    // Takes every free byte with a file of root's.
    void fill() const {
        const QByteArray filler = QByteArray(m_mountPoint + "/filler");
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        static const char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
    }
    void makeRoom() const { ::unlink(QByteArray(m_mountPoint + "/filler").constData()); }

    QString error;

private:
    QByteArray m_mountPoint;
    bool m_mounted = false;
};

QByteArray lines(const char* stem, int count, int valueSize) {
    QByteArray out = "[basicsetting]\r\n"_ba;
    for (int i = 0; i < count; ++i)
        out += stem + QByteArray::number(i) + '=' + QByteArray(valueSize, char('a' + i % 26)) + "\r\n";
    return out;
}

QString fileAttribute(const QString& path, const char* name) {
    char value[256];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return n < 0 ? QString() : QString::fromUtf8(value, n);
}

QString accessList(const QString& path) {
    QProcess getfacl;
    getfacl.start(u"getfacl"_s, {u"--omit-header"_s, u"--numeric"_s, path});
    getfacl.waitForFinished();
    return QString::fromUtf8(getfacl.readAllStandardOutput());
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
    void sweptOnLoadAndAtStartUp();
    void noTemporarySurvivesAKill_data();
    void noTemporarySurvivesAKill();
    void fullDiskKeepsTheFile_data();
    void fullDiskKeepsTheFile();
    void keepsAccessListAndUserAttributes();
    void fileOfSeveralNamesWrittenInPlace_data();
    void fileOfSeveralNamesWrittenInPlace();
    void linkToAMissingFileCreatesIt_data();
    void linkToAMissingFileCreatesIt();
    void savesWithoutProc();
    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void tornSideCopyRemoved();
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
    const lw::WriteResult result = lw::replaceFile(path, bytes, durability);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(dir.read(u"temp.html"_s), bytes);
    QCOMPARE(filesIn(dir.path()), QStringList{u"temp.html"_s});

    // A second replacement of the file it created works the same way.
    QVERIFY(lw::replaceFile(path, "again"_ba, durability).ok);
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

    const lw::WriteResult result = lw::replaceFile(link, "new"_ba, durability);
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
            const lw::WriteResult r = lw::replaceFile(path, QByteArray(64 * 1024, 'n'), durability);
            return r.ok ? 1 : r.errorString.isEmpty() ? 2 : 0;
        });
        QCOMPARE(outcome, 0);
    } else {
        std::optional<lw::test::FileSizeLimit> limit;
        if (setup == u"write fails half-way")
            limit.emplace(4096);
        result = lw::replaceFile(path, QByteArray(64 * 1024, 'n'), durability);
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
        allWritten = lw::replaceFile(path, i % 2 ? small : large, durability).ok && allWritten;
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
        QVERIFY(lw::replaceFile(path, "new"_ba, d).ok);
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
        if (!lw::replaceFile(path, "[basicsetting]\r\nk=new\r\n"_ba, durability).ok)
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

    QVERIFY(lw::replaceFile(path, "new"_ba, Durability::SyncedToDisk).ok);
    ::close(held);

    QStringList expected = others;
    expected << u".item.qlx.lw-Busy4567"_s << u"item.qlx"_s;
    expected.sort();
    QCOMPARE(filesIn(dir.path()), expected);
    QCOMPARE(dir.read(u"item.qlx"_s), "new"_ba);
}

// The bytes of the `n`th save of the kill test: its number on the first line, then a filler of a
// letter and a length of its own, so that a file tells which save wrote it and whether it is whole.
QByteArray nthSave(int n) {
    return "save " + QByteArray::number(n) + '\n' + QByteArray(8192 + (n % 7) * 1000, char('a' + n % 26));
}

// The number of the save whose bytes `bytes` are whole, or -1.
int saveNumberOf(const QByteArray& bytes) {
    bool ok = false;
    const int n = bytes.mid(5, bytes.indexOf('\n') - 5).toInt(&ok);
    return ok && n >= 0 && bytes == nthSave(n) ? n : -1;
}

void TestReplaceFile::noTemporarySurvivesAKill_data() {
    QTest::addColumn<Durability>("durability");
    addBothDurabilities("saves");
}

// A process killed at any moment of its saves leaves one save's file whole under the name and
// never an older copy under a temporary name (at most the save it was making), and after the next
// save nothing but the file. Small files, so that each round's kill may land in any step of a save.
void TestReplaceFile::noTemporarySurvivesAKill() {
    QFETCH(Durability, durability);
    lw::test::TempFolder dir;
    const QString path = dir.write(u"item.qlx"_s, nthSave(0));

    for (int round = 0; round < 150; ++round) {
        const pid_t pid = ::fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            for (int i = 1;; ++i)
                lw::replaceFile(path, nthSave(i), durability);
        }
        ::usleep(useconds_t(1000 + (round * 7919) % 9000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        const int saved = saveNumberOf(dir.read(u"item.qlx"_s));
        QVERIFY2(saved >= 0, qPrintable(u"round %1: the file is not one save whole"_s.arg(round)));
        for (const QString& name : filesIn(dir.path())) {
            if (name == u"item.qlx"_s)
                continue;
            QVERIFY2(name.startsWith(u".item.qlx.lw-"_s), qPrintable(name));
            const int left = saveNumberOf(dir.read(name));
            QVERIFY2(
                left < 0 || left > saved,
                qPrintable(
                    u"round %1: save %2 is left under %3 beside save %4"_s.arg(round).arg(left).arg(name).arg(
                        saved)));
        }
        QVERIFY(lw::replaceFile(path, nthSave(0), Durability::NotSynced).ok);
        QCOMPARE(filesIn(dir.path()), QStringList{u"item.qlx"_s});
    }
}

// A leftover of a killed save goes when its file is loaded, and at start-up for every file of the
// settings file's folder; names of another shape and temporaries still held stay.
void TestReplaceFile::sweptOnLoadAndAtStartUp() {
    lw::test::TempFolder dir;
    const QString listing = dir.write(u"item.qlx"_s, "[basicsetting]\r\nText3=kept\r\n"_ba);
    dir.write(u".item.qlx.lw-Stale123"_s, "left by a killed save"_ba);
    dir.write(u".other.qlx.lw-Stale123"_s, "another file's"_ba);
    QCOMPARE(lw::LoadListing(listing).title, u"kept"_s);
    QCOMPARE(filesIn(dir.path()), QStringList({u".other.qlx.lw-Stale123"_s, u"item.qlx"_s}));

    lw::test::TempFolder program;
    const QString folder = QDir(program.path()).canonicalPath();
    const QStringList stale = {u".lotwright.ini.lw-abcdEFG1"_s, u".temp.html.lw-12345678"_s};
    const QStringList kept = {u".lotwright.ini.lw-abc"_s, u"lotwright.ini.lw-abcdefgh"_s, u".lw-abcdefgh"_s,
                              u".lotwright.ini.lw-abcd-fgh"_s, u".lotwright.ini.lw-Busy4567"_s};
    for (const QString& name : stale + kept)
        program.write(name, "x"_ba);
    const int held = ::open(QFile::encodeName(program.file(kept.last())).constData(), O_RDONLY | O_CLOEXEC);
    QCOMPARE(::flock(held, LOCK_EX), 0);
    const lw::ProgramPaths paths = lw::ProgramPaths::forExecutable(folder + u"/lotwright"_s);
    ::close(held);
    QCOMPARE(paths.settingsPath, folder + u"/lotwright.ini"_s);
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(filesIn(program.path()), expected);
}

void TestReplaceFile::fullDiskKeepsTheFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("hardLink");
    QTest::newRow("tmpfs, folder where no file may be created") << u"tmpfs"_s << false;
    QTest::newRow("tmpfs, file of two names") << u"tmpfs"_s << true;
    QTest::newRow("ext2 without allocation, folder where no file may be created") << u"ext2"_s << false;
    QTest::newRow("ext2 without allocation, file of two names") << u"ext2"_s << true;
}

// A save written in place on a full disk fails with the reason and leaves the old file whole;
// once there is room, the same save succeeds, in the same file. As an ordinary user, whom no
// reserved blocks help.
void TestReplaceFile::fullDiskKeepsTheFile() {
    QFETCH(QString, kind);
    QFETCH(bool, hardLink);
    if (::geteuid() != 0)
        QSKIP("mounting a small file system needs root");

    lw::test::TempFolder dir;
    setMode(dir.path(), 0755);
    const SmallFileSystem fs(dir.file(u"fs"_s), kind, 1024);
    if (!fs.error.isEmpty())
        QSKIP(qPrintable(fs.error));
    const QString folder = dir.file(u"fs/shared"_s);
    QVERIFY(QDir().mkpath(folder));
    const QByteArray before = lines("Text1_", 85, 20);
    const QString path = folder + u"/item.qlx"_s;
    const QString other = folder + u"/copy.qlx"_s;
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(before) == before.size());
    }
    QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    setMode(path, 0644);
    if (hardLink) {
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        setMode(folder, 0755); // the user may create files here: the links send it in place
    } else {
        setMode(folder, 0555);
    }
    const ino_t inode = statOf(path).st_ino;

    QList<lw::ProfileFile::Entry> entries;
    for (int i = 0; i < 144; ++i)
        entries.append({u"Text2_%1"_s.arg(i), QString(200, QChar(u'a' + i % 26))});
    QString error;
    const QByteArray after = *lw::ProfileFile::editedImage(before, u"basicsetting", entries, error);
    const auto save = [&] {
        return lw::test::runAsOrdinaryUser([&] {
            const lw::WriteResult r = lw::ProfileFile::writeAll(path, u"basicsetting", entries);
            if (r.ok)
                return 0;
            return r.errorString == lw::systemErrorText(ENOSPC) ? 1 : 2;
        });
    };

    fs.fill();
    QCOMPARE(save(), 1);
    QCOMPARE(QFile(path).size(), before.size());
    QCOMPARE(dir.read(u"fs/shared/item.qlx"_s), before);
    // A shorter file needs no room.
    const QByteArray shorter = lines("Text1_", 10, 20);
    QCOMPARE(lw::test::runAsOrdinaryUser(
                 [&] { return lw::replaceFile(path, shorter, Durability::SyncedToDisk).ok ? 0 : 1; }),
             0);
    QCOMPARE(dir.read(u"fs/shared/item.qlx"_s), shorter);

    fs.makeRoom();
    QCOMPARE(lw::test::runAsOrdinaryUser(
                 [&] { return lw::replaceFile(path, before, Durability::SyncedToDisk).ok ? 0 : 1; }),
             0);
    QCOMPARE(save(), 0);
    QCOMPARE(dir.read(u"fs/shared/item.qlx"_s), after);
    QCOMPARE(statOf(path).st_ino, inode);
    if (hardLink)
        QCOMPARE(dir.read(u"fs/shared/copy.qlx"_s), after);
    QCOMPARE(filesIn(folder).size(), hardLink ? 2 : 1);
}

// A colleague's write access through the file's access control list, and the file's own user
// attributes, survive a save that makes a new file.
void TestReplaceFile::keepsAccessListAndUserAttributes() {
    lw::test::TempFolder dir;
    setMode(dir.path(), 0755);
    const QString path = dir.write(u"shared.qlx"_s, "[basicsetting]\r\n"_ba);
    setMode(path, 0640);
    if (QProcess::execute(u"setfacl"_s, {u"-m"_s, u"u:nobody:rw"_s, path}) != 0)
        QSKIP("no setfacl, or a file system without access control lists");
    if (::setxattr(QFile::encodeName(path).constData(), "user.origin", "camera shop", 11, 0) != 0)
        QSKIP("a file system without user attributes");
    const QString list = accessList(path);
    QVERIFY2(list.contains(u"user:65534:rw-"_s), qPrintable(list));
    ino_t previous = statOf(path).st_ino;
    for (const Durability d : {Durability::SyncedToDisk, Durability::NotSynced}) {
        QVERIFY(lw::replaceFile(path, "[basicsetting]\r\nText3=new\r\n"_ba, d).ok);
        QVERIFY(statOf(path).st_ino != previous); // a new file each time
        previous = statOf(path).st_ino;
        QCOMPARE(accessList(path), list);
        QCOMPARE(statOf(path).st_mode & 07777, mode_t(0660)); // the group bits show the list's mask
        QCOMPARE(fileAttribute(path, "user.origin"), u"camera shop"_s);
    }
    if (lw::test::dropsPrivileges()) {
        QCOMPARE(lw::test::runAsOrdinaryUser(
                     [&] { return ::access(QFile::encodeName(path).constData(), W_OK) == 0 ? 0 : 1; }),
                 0);
    }
}

void TestReplaceFile::fileOfSeveralNamesWrittenInPlace_data() {
    QTest::addColumn<Durability>("durability");
    addBothDurabilities("two names");
}

// Every name of a hard-linked file sees the new bytes.
void TestReplaceFile::fileOfSeveralNamesWrittenInPlace() {
    QFETCH(Durability, durability);
    lw::test::TempFolder dir;
    const QString path = dir.write(u"item.qlx"_s, QByteArray(5000, 'o'));
    const QString other = dir.file(u"sub/same.qlx"_s);
    QVERIFY(QDir().mkpath(dir.file(u"sub"_s)));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);

    for (const QByteArray& bytes : {"short"_ba, QByteArray(9000, 'n')}) {
        QVERIFY(lw::replaceFile(path, bytes, durability).ok);
        QCOMPARE(dir.read(u"sub/same.qlx"_s), bytes);
        QCOMPARE(dir.read(u"item.qlx"_s), bytes);
        QCOMPARE(statOf(path).st_ino, statOf(other).st_ino);
    }
    QCOMPARE(filesIn(dir.path()), QStringList{u"item.qlx"_s});
}

void TestReplaceFile::linkToAMissingFileCreatesIt_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("absolute") << u"absolute"_s;
    QTest::newRow("relative") << u"../real/item.qlx"_s;
    QTest::newRow("through a second link") << u"second"_s;
}

// A symbolic link to a file that is not there yet, in a folder that is: the save creates the
// file, the link stays; a load before it is the empty listing without a word.
void TestReplaceFile::linkToAMissingFileCreatesIt() {
    QFETCH(QString, target);
    lw::test::TempFolder dir;
    QVERIFY(QDir().mkpath(dir.file(u"real"_s)));
    QVERIFY(QDir().mkpath(dir.file(u"links"_s)));
    const QString link = dir.file(u"links/item.qlx"_s);
    const QByteArray linkName = QFile::encodeName(link);
    if (target == u"absolute")
        QCOMPARE(::symlink(QFile::encodeName(dir.file(u"real/item.qlx"_s)).constData(), linkName.constData()),
                 0);
    else if (target == u"second") {
        QCOMPARE(::symlink("../links/next.qlx", linkName.constData()), 0);
        QCOMPARE(::symlink("../real/item.qlx", QFile::encodeName(dir.file(u"links/next.qlx"_s)).constData()),
                 0);
    } else
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), linkName.constData()), 0);

    const lw::ListingRead before = lw::readListing(link);
    QCOMPARE(before.error, QString());
    QVERIFY(before.listing == lw::Listing());

    lw::Listing listing;
    listing.title = u"リンク先"_s;
    const lw::WriteResult result = lw::SaveListing(listing, link);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(filesIn(dir.file(u"real"_s)), QStringList{u"item.qlx"_s});
    QCOMPARE(lw::LoadListing(dir.file(u"real/item.qlx"_s)).title, u"リンク先"_s);
}

// Where /proc is not mounted (a container, a chroot), a nameless new file cannot be given its name
// through it: the save names it from the start instead of failing.
void TestReplaceFile::savesWithoutProc() {
    if (::geteuid() != 0)
        QSKIP("a mount namespace of its own needs root");
    lw::test::TempFolder dir;
    const QString path = dir.write(u"item.qlx"_s, "[basicsetting]\r\nText3=old\r\n"_ba);
    const QString created = dir.file(u"new.qlx"_s);

    const int outcome = lw::test::runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::umount2("/proc", MNT_DETACH) != 0 || ::access("/proc/self/fd", F_OK) == 0)
            return 77;
        if (!lw::ProfileFile::write(path, u"basicsetting", u"Text3", u"new").ok)
            return 1;
        if (!lw::replaceFile(created, "created"_ba, Durability::NotSynced).ok)
            return 2;
        return 0;
    });
    if (outcome == 77)
        QSKIP("this machine gives no mount namespace without /proc");
    QCOMPARE(outcome, 0);
    QCOMPARE(dir.read(u"item.qlx"_s), "[basicsetting]\r\nText3=new\r\n"_ba);
    QCOMPARE(dir.read(u"new.qlx"_s), "created"_ba);
    QCOMPARE(filesIn(dir.path()), QStringList({u"item.qlx"_s, u"new.qlx"_s}));
}

void TestReplaceFile::killedAtEveryStep_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("newBytes");
    const QByteArray shorter = "[basicsetting]\r\n" + QByteArray(1000, 'n');
    const QByteArray longer = "[basicsetting]\r\n" + QByteArray(6000, 'n');
    for (const char* kind : {"replaced, synced", "replaced, not synced", "in place (two names)",
                             "in place (two names), settings file update"}) {
        QTest::addRow("%s, shorter", kind) << QString::fromLatin1(kind) << shorter;
        QTest::addRow("%s, longer", kind) << QString::fromLatin1(kind) << longer;
    }
}

// A save killed after each of its system calls (the temporary's creation, each write, the sync,
// the link, the rename, the folder's sync; in place: the side copy's steps, the write, the
// truncation, the sync, the side copy's removal) leaves, once the file is next loaded, its old
// bytes or its new ones under every name, and nothing beside it.
void TestReplaceFile::killedAtEveryStep() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, newBytes);
    const QByteArray oldBytes = "[basicsetting]\r\n" + QByteArray(3000, 'o');
    const bool twoNames = kind.startsWith(u"in place"_s);
    const bool update = kind.endsWith(u"update"_s);
    const Durability durability =
        kind.contains(u"not synced"_s) ? Durability::NotSynced : Durability::SyncedToDisk;
    QByteArray expectedNew = newBytes;
    if (update) { // the settings file's read-change-write: its result, made once without a kill
        lw::test::TempFolder scratch;
        const QString path = scratch.write(u"item.qlx"_s, oldBytes);
        QVERIFY(lw::ProfileFile::write(path, u"basicsetting", u"x", u"y").ok);
        expectedNew = scratch.read(u"item.qlx"_s);
    }
    bool sawOld = false;
    bool sawNew = false;
    int step = 1;
    for (;; ++step) {
        lw::test::TempFolder dir;
        const QString path = dir.write(u"item.qlx"_s, oldBytes);
        const QString other = dir.file(u"sub/same.qlx"_s);
        if (twoNames) {
            QVERIFY(QDir().mkpath(dir.file(u"sub"_s)));
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
        }
        const int outcome = lw::test::runInChild([&] {
            lw::setCrashPoint(step);
            if (update)
                return lw::ProfileFile::write(path, u"basicsetting", u"x", u"y").ok ? 0 : 1;
            return lw::replaceFile(path, newBytes, durability).ok ? 0 : 1;
        });
        if (outcome == 0) {
            QCOMPARE(dir.read(u"item.qlx"_s), expectedNew);
            break; // the save ran through: every step before it has been killed
        }
        QCOMPARE(outcome, -1);

        lw::readListing(path); // the next load
        const QByteArray now = dir.read(u"item.qlx"_s);
        const bool isOld = now == oldBytes;
        const bool isNew = now == expectedNew;
        QVERIFY2(isOld || isNew,
                 qPrintable(u"killed at step %1: the file is torn (%2 bytes)"_s.arg(step).arg(now.size())));
        sawOld = sawOld || isOld;
        sawNew = sawNew || isNew;
        QCOMPARE(filesIn(dir.path()), QStringList{u"item.qlx"_s});
        if (twoNames)
            QCOMPARE(dir.read(u"sub/same.qlx"_s), now);
        QVERIFY(lw::replaceFile(path, oldBytes, durability).ok);
        QCOMPARE(filesIn(dir.path()), QStringList{u"item.qlx"_s});
    }
    QVERIFY2(step > 4, qPrintable(u"only %1 steps"_s.arg(step)));
    QVERIFY(sawOld);
    QVERIFY(sawNew);
}

// A side copy of an in-place write that is not whole (a power loss while it was written, or bytes
// of no writer's) is removed by the next load and never written into the file.
void TestReplaceFile::tornSideCopyRemoved() {
    lw::test::TempFolder dir;
    const QByteArray old = "[basicsetting]\r\nText3=kept\r\n"_ba;
    const QString path = dir.write(u"item.qlx"_s, old);
    for (const QByteArray& side : {QByteArray(), "LWJOURN1 and then nothing"_ba, QByteArray(70000, 'x')}) {
        dir.write(u".item.qlx.lw-journal"_s, side);
        QCOMPARE(lw::LoadListing(path).title, u"kept"_s);
        QCOMPARE(filesIn(dir.path()), QStringList{u"item.qlx"_s});
        QCOMPARE(dir.read(u"item.qlx"_s), old);
    }
}

QTEST_GUILESS_MAIN(TestReplaceFile)
#include "tst_replacefile.moc"
