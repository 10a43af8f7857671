// Saves on Windows, under Wine: a file another program holds open, a read-only file, what killed
// saves leave behind, and paths longer than the old 260-character limit.
#include "model/Listing.h"
#include "storage/ListingFile.h"
#include "storage/ReplaceFile.h"
#include "support/TempFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

const char* const ChildVariable = "LOTWRIGHT_SAVING_CHILD";

// Whether the system renames with POSIX semantics, replacing a file others hold with delete
// sharing: Windows 10 and later do, Wine 8 does not.
bool hasPosixRename() {
    return !::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
}

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({u".*.lw-*"_s}, QDir::Files | QDir::Hidden | QDir::System);
}

// The child: replaces the file its variable names again and again until it is killed.
int runChild() {
    const QString path = qEnvironmentVariable(ChildVariable);
    const QByteArray bytes(16 * 1024 * 1024, 'x');
    for (;;)
        lw::replaceFile(path, bytes, lw::Durability::NotSynced);
}

} // namespace

class TestWindowsFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Another program has the file open: the save replaces it where the system allows the sharing
    // given, else fails without waiting long and says so (the old bytes whole).
    void saveWhileHeld_data() {
        QTest::addColumn<QString>("sharing");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("read sharing only") << u"read"_s << false;
        QTest::newRow("no sharing") << u"none"_s << false;
        QTest::newRow("read, write and delete sharing") << u"all"_s << hasPosixRename();
    }

    void saveWhileHeld() {
        QFETCH(QString, sharing);
        QFETCH(bool, replaced);
        const lw::test::TempFolder folder;
        const QString path = folder.write(u"held.qlx"_s, "old");
        QProcess holder;
        holder.start(qEnvironmentVariable("LOTWRIGHT_HOLD_FILE"), {QDir::toNativeSeparators(path), sharing});
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

        const lw::WriteResult result = lw::replaceFile(path, "new", lw::Durability::SyncedToDisk);
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(result.ok, replaced);
        QCOMPARE(folder.read(u"held.qlx"_s), replaced ? QByteArray("new") : QByteArray("old"));
        if (!replaced)
            QVERIFY2(result.errorString.contains(u"ファイルを閉じてから"_s), qPrintable(result.errorString));
        QCOMPARE(leftovers(folder.path()), QStringList());
    }

    void readOnlyFile() {
        const lw::test::TempFolder folder;
        const QString path = folder.write(u"locked.qlx"_s, "old");
        QVERIFY(::SetFileAttributesW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                     FILE_ATTRIBUTE_READONLY));
        const lw::WriteResult result = lw::replaceFile(path, "new", lw::Durability::SyncedToDisk);
        QVERIFY(!result.ok);
        QVERIFY2(result.errorString.contains(u"読み取り専用"_s), qPrintable(result.errorString));
        QCOMPARE(folder.read(u"locked.qlx"_s), QByteArray("old"));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // A save killed half-way leaves its temporary; the next load of the file removes it, while the
    // temporary of a save still under way (held open without delete sharing) stays.
    void leftoversOfKilledSavesSwept() {
        const lw::test::TempFolder folder;
        const QString path = folder.write(u"killed.qlx"_s, "old");
        QStringList left;
        for (int attempt = 0; attempt < 10 && left.isEmpty(); ++attempt) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(ChildVariable), path);
            child.setProcessEnvironment(environment);
            child.start(QCoreApplication::applicationFilePath(), QStringList());
            QVERIFY(child.waitForStarted());
            // Killed while a temporary of its is there; an attempt that never sees one (a loaded
            // machine) is tried again.
            const QDeadlineTimer deadline(30000);
            while (leftovers(folder.path()).isEmpty() && !deadline.hasExpired())
                QTest::qWait(5);
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            left = leftovers(folder.path());
        }
        QVERIFY(!left.isEmpty());

        const QString live = folder.file(u".killed.qlx.lw-Abcdefg1"_s);
        HANDLE writer =
            ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(live).utf16()),
                          GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        QVERIFY(writer != INVALID_HANDLE_VALUE);
        lw::readListing(path);
        QCOMPARE(leftovers(folder.path()), QStringList{u".killed.qlx.lw-Abcdefg1"_s});
        ::CloseHandle(writer);
        lw::sweepStaleTemporariesIn(folder.path());
        QCOMPARE(leftovers(folder.path()), QStringList());
    }

    // A path of 300 characters, past the old limit of 260, saves (its temporary's name is 13
    // characters longer) and loads.
    void longPathSavedAndLoaded() {
        const lw::test::TempFolder folder;
        QString path = folder.path();
        while (path.size() < 280)
            path += u"/フォルダー名の長い階層"_s;
        QVERIFY(QDir().mkpath(path));
        path += u'/';
        path += QString(300 - path.size() - 4, u'長') + u".qlx"_s;
        QCOMPARE(path.size(), 300);
        lw::Listing listing;
        listing.title = u"長いパス"_s;
        const lw::WriteResult saved = lw::SaveListing(listing, path);
        QVERIFY2(saved.ok, qPrintable(saved.errorString));
        QCOMPARE(lw::LoadListing(path).title, u"長いパス"_s);
        listing.title = u"二度目"_s;
        QVERIFY(lw::SaveListing(listing, path).ok);
        QCOMPARE(lw::LoadListing(path).title, u"二度目"_s);
    }
};

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsSet(ChildVariable))
        return runChild();
    QCoreApplication app(argc, argv);
    TestWindowsFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsfiles.moc"
