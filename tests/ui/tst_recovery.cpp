// The recovery copy of unsaved changes, on the real window (offscreen) with real files and real
// processes: written a moment after typing (and while slow typing goes on), removed when nothing is
// unsaved, offered after a kill -9 at every start and when its file is opened, checked before it is
// offered, never removed unasked.
#include "WindowFixture.h"

#include "document/RecoveryCopy.h"
#include "storage/ListingFile.h"
#include "support/ChildProcess.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace lw;
using lw::test::answering;
using lw::test::clickText;
using lw::test::readKey;
using lw::test::WindowFixture;

namespace {

QStringList copies(const WindowFixture& f) {
    return QDir(f.recoveryFolder()).entryList({u"*.recovery"_s}, QDir::Files | QDir::Hidden);
}

// Another run of the window on `path` types `typed` into the title, writes its copy and is killed
// (SIGKILL: no shutdown, no destructor). Its user data folder is the fixture's.
bool typeAndKill(const WindowFixture& f, const test::TempFolder& files, const QString& path,
                 const QString& typed) {
    files.write(u"program/lotwright.ini"_s, WindowFixture::iniBytes({u"TopMost=False"_s}));
    QProcess typist;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, f.dataFolder());
    typist.setProcessEnvironment(env);
    typist.start(qEnvironmentVariable("LOTWRIGHT_BUILD_DIR") + u"/tests/recovery_typist"_s,
                 {files.file(u"program"_s), path, typed});
    QByteArray said;
    while (!said.contains('\n') && typist.waitForReadyRead(20000))
        said += typist.readAllStandardOutput();
    typist.kill();
    return typist.waitForFinished(5000) && said == "written\n" && typist.exitStatus() == QProcess::CrashExit;
}

// Runs `action` (which shows a window or opens a file); answers each question that comes up in
// turn with `answers`, and returns the questions' texts.
QStringList answeringQuestions(const QList<test::Answer>& answers, const std::function<void()>& action) {
    QStringList texts;
    QList<test::Answer> recording;
    int answered = 0;
    for (const test::Answer& answer : answers) {
        recording << [&, answer](QWidget* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog))
                texts << box->text();
            answer(dialog);
            ++answered;
        };
    }
    const QStringList seen = answering(recording, [&] {
        action();
        QTRY_COMPARE_WITH_TIMEOUT(answered, int(answers.size()), 10000);
    });
    if (seen.size() != answers.size())
        texts << u"dialogs seen: "_s + seen.join(u", "_s);
    return texts;
}

// A window that left a copy of `listing` for `path` in `folder`: a forked child that writes it and
// is killed; not waited for (a zombie until waitForChild()).
int leaveCopy(const QString& folder, const Listing& listing, const QString& path) {
    return test::startChild([&] {
        RecoveryCopy copy(folder);
        if (!copy.write(listing, path).ok)
            return 1;
        ::raise(SIGKILL);
        return 2;
    });
}

Listing titled(const QString& title) {
    Listing listing;
    listing.title = title;
    return listing;
}

QString statusOf(WindowFixture& f) {
    return f.window().statusBar()->accessibleName();
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void survivesAKill_data();
    void survivesAKill();
    void followsTheUnsavedState();
    void twoWindowsKeepTwoCopies();
    void offeredAtEveryStart_data();
    void offeredAtEveryStart();
    void offeredWhenItsFileIsOpened();
    void ownedByALockNotAProcessId();
    void neverRemovedUnasked();
    void unreadableCopySetAside_data();
    void unreadableCopySetAside();
    void writtenWhileSlowTypingGoesOn();
    void failureToWriteIsSaid();
    void earlierVersionsCopyOffered();
};

void TestRecovery::survivesAKill_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("restore") << u"復元"_s;
    QTest::newRow("discard") << u"破棄"_s;
}

void TestRecovery::survivesAKill() {
    QFETCH(QString, answer);
    test::TempFolder files;
    const QByteArray original = WindowFixture::iniBytes({u"Text3=before"_s});
    const QString path = files.write(u"item.qlx"_s, original);
    files.write(u"program/lotwright.ini"_s, WindowFixture::iniBytes({u"TopMost=False"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s}, path); // not shown yet: nothing offered
    QVERIFY(typeAndKill(f, files, path, u" typed"_s));
    QCOMPARE(copies(f).size(), 1);
    QCOMPARE(files.read(u"item.qlx"_s), original);

    QString question;
    bool answered = false;
    const QStringList seen = answering({[&](QWidget* dialog) {
                                           clickText(answer, &question)(dialog);
                                           answered = true;
                                       }},
                                       [&] {
                                           f.window().show(); // the question takes the focus
                                           QTRY_VERIFY(answered);
                                       });
    QCOMPARE(seen, QStringList{u"QMessageBox"_s});
    QVERIFY2(question.startsWith(u"「item.qlx」の、前回保存されなかった編集内容があります（"_s),
             qPrintable(question));
    QCOMPARE(f.window().currentFilePath(), path);
    QCOMPARE(files.read(u"item.qlx"_s), original);
    if (answer == u"復元") {
        QCOMPARE(f.window().listing().title, u"before typed"_s);
        QVERIFY(f.window().isUnsaved());
        // Kept, now as this window's copy: nobody else offers it.
        QCOMPARE(copies(f).size(), 1);
        QVERIFY(RecoveryCopy::leftBehind(f.recoveryFolder(), std::nullopt).offered.empty());
    } else {
        QCOMPARE(f.window().listing().title, u"before"_s);
        QVERIFY(!f.window().isUnsaved());
        QCOMPARE(copies(f), QStringList{});
    }
}

void TestRecovery::followsTheUnsavedState() {
    test::TempFolder files;
    const QString path = files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=saved"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Option1_0=True"_s}, path);
    QVERIFY(f.showActive());
    QTest::qWait(2000);
    QCOMPARE(copies(f), QStringList{}); // never written while nothing is unsaved

    auto* title = f.find<QLineEdit>(u"Text3"_s);
    title->setFocus();
    title->end(false);
    QTest::keyClicks(title, u"!"_s);
    QTest::qWait(300);
    QCOMPARE(copies(f), QStringList{}); // not at every key: once the typing stops
    QTRY_COMPARE_WITH_TIMEOUT(copies(f).size(), 1, 5000);
    const QString copy = f.recoveryFolder() + u'/' + copies(f).first();
    QString reason;
    QFile copyFile(copy);
    QVERIFY(copyFile.open(QIODevice::ReadOnly));
    const std::optional<RecoveryCandidate> parsed = RecoveryCopy::parseCopy(copyFile.readAll(), reason);
    QVERIFY2(parsed, qPrintable(reason));
    QCOMPARE(parsed->filePath, QFileInfo(path).absoluteFilePath()); // the file's name is inside
    QCOMPARE(parsed->listing.title, u"saved!"_s);
    QCOMPARE(readKey(copy, u"Text3"_s), u"saved!"_s); // in the listing file's own format
    QCOMPARE(QFileInfo(f.recoveryFolder()).permissions() & 0x0077, QFileDevice::Permissions{});

    // Undone back to the saved text: removed.
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(copies(f), QStringList{});
    // A save removes it.
    QTest::keyClicks(title, u"?"_s);
    QTRY_COMPARE_WITH_TIMEOUT(copies(f).size(), 1, 5000);
    QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readKey(path, u"Text3"_s), u"saved?"_s);
    QCOMPARE(copies(f), QStringList{});
    // So does a close answered No.
    QTest::keyClicks(title, u"#"_s);
    QTRY_COMPARE_WITH_TIMEOUT(copies(f).size(), 1, 5000);
    answering({test::clickButton(QMessageBox::No)}, [&] { QVERIFY(f.window().close()); });
    QCOMPARE(copies(f), QStringList{});
    QCOMPARE(readKey(path, u"Text3"_s), u"saved?"_s);
}

// Both windows edit the same listing in the same process, so the listing's name and the process id
// cannot tell their copies apart; the names must differ in something more, or one window would
// overwrite the other's copy.
void TestRecovery::twoWindowsKeepTwoCopies() {
    test::TempFolder files;
    const QString path = files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=saved"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    MainWindow second(f.settings(), f.paths(), path); // the same data folder
    QVERIFY(f.showActive());
    second.show();
    f.find<QLineEdit>(u"Text3"_s)->setText(u"first"_s);
    second.findChild<QLineEdit*>(u"Text3"_s)->setText(u"second"_s);
    QTRY_COMPARE_WITH_TIMEOUT(copies(f).size(), 2, 5000);
    QStringList titles;
    for (const QString& copy : copies(f))
        titles << readKey(f.recoveryFolder() + u'/' + copy, u"Text3"_s);
    // The folder lists copies by file name, which says nothing of which window wrote which, so the
    // titles are sorted before comparing.
    titles.sort();
    QCOMPARE(titles, (QStringList{u"first"_s, u"second"_s}));
}

void TestRecovery::offeredAtEveryStart_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << u"item.qlx"_s;
    QTest::newRow("brackets") << u"item[1].qlx"_s;
    QTest::newRow("238 bytes") << QString(78, QChar(u'出')) + u".qlx"_s;
}

// A start without a file (from the menu) offers the copy a killed window left, with its file's
// name; 復元 opens it as unsaved changes of its file.
void TestRecovery::offeredAtEveryStart() {
    QFETCH(QString, name);
    QCOMPARE(name.toUtf8().size() <= 255, true);
    test::TempFolder files;
    const QString path = files.write(name, WindowFixture::iniBytes({u"Text3=before"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s}); // no file
    QVERIFY(typeAndKill(f, files, path, u" typed"_s));
    QCOMPARE(copies(f).size(), 1);

    const QStringList asked = answeringQuestions({clickText(u"復元"_s)}, [&] { f.window().show(); });
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith(u"「"_s + name + u"」の、"_s), qPrintable(asked.first()));
    QCOMPARE(f.window().currentFilePath(), path);
    QCOMPARE(f.window().listing().title, u"before typed"_s);
    QVERIFY(f.window().isUnsaved());
    QCOMPARE(copies(f).size(), 1);
}

// A copy not answered at start is offered again when its file is opened with 開く.
void TestRecovery::offeredWhenItsFileIsOpened() {
    test::TempFolder files;
    const QString path = files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=before"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s});
    QVERIFY(typeAndKill(f, files, path, u" typed"_s));
    QCOMPARE(answeringQuestions({test::cancel()}, [&] { f.window().show(); }).size(), 1);
    QCOMPARE(f.window().listing().title, QString());
    QCOMPARE(copies(f).size(), 1); // kept

    const QStringList asked = answeringQuestions({test::chooseFile(path), clickText(u"復元"_s)},
                                                 [&] { f.find<QAction>(u"mnuF_Open_0"_s)->trigger(); });
    QCOMPARE(asked.size(), 1);
    QCOMPARE(f.window().listing().title, u"before typed"_s);
    QVERIFY(f.window().isUnsaved());
}

// A copy belongs to its window while that window's process runs, and to nobody once it is dead,
// even while the dead process is still a zombie (its id taken): by the lock, not the process id.
void TestRecovery::ownedByALockNotAProcessId() {
    test::TempFolder files;
    const QString folder = files.file(u"recovery"_s);
    const QString path = files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=saved"_s}));
    {
        RecoveryCopy running(folder);
        QVERIFY(running.write(titled(u"running"_s), path).ok);
        QVERIFY(RecoveryCopy::leftBehind(folder, path).offered.empty());
    }
    const int child = leaveCopy(folder, titled(u"killed"_s), path);
    QVERIFY(child > 0);
    QTRY_VERIFY(QDir(folder).entryList({u"*.recovery"_s}, QDir::Files).size() == 2);
    QTRY_VERIFY([&] {
        QFile s(u"/proc/%1/stat"_s.arg(child));
        return s.open(QIODevice::ReadOnly) && s.readAll().contains(") Z ");
    }()); // a zombie: its process id still answers kill(pid, 0)
    RecoveryScan scan = RecoveryCopy::leftBehind(folder, path);
    QCOMPARE(scan.offered.size(), size_t(2)); // the window above went without removing its copy
    QStringList titles;
    for (const RecoveryCandidate& c : scan.offered)
        titles << c.listing.title;
    titles.sort();
    QCOMPARE(titles, (QStringList{u"killed"_s, u"running"_s}));
    test::waitForChild(child);
}

// Copies are removed only when the seller says so, on a save, or when the file holds the same
// listing: not because the file is newer, and a second copy of the same file is offered too.
void TestRecovery::neverRemovedUnasked() {
    test::TempFolder files;
    const QByteArray saved = WindowFixture::iniBytes({u"Text3=saved"_s});
    const QString path = files.write(u"item.qlx"_s, saved);
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    for (const Listing& listing :
         {titled(u"first crash"_s), titled(u"second crash"_s), lw::LoadListing(path)}) {
        const int child = leaveCopy(f.recoveryFolder(), listing, path);
        QCOMPARE(test::waitForChild(child), -1);
        QTest::qWait(20); // apart in time
    }
    QCOMPARE(copies(f).size(), 3);
    // Another program (or window) saved the file since, with the same bytes: newer than the copies.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();

    const QStringList asked =
        answeringQuestions({clickText(u"破棄"_s), clickText(u"復元"_s)}, [&] { f.window().show(); });
    QCOMPARE(asked.size(), 2);
    // Newest first; the copy that holds the file's own listing went unasked.
    QCOMPARE(f.window().listing().title, u"first crash"_s);
    QCOMPARE(copies(f).size(), 1);
    QCOMPARE(files.read(u"item.qlx"_s), saved);
}

void TestRecovery::unreadableCopySetAside_data() {
    QTest::addColumn<QByteArray>("bytes"); // "BIG": 65 MiB
    QTest::newRow("65 MiB") << "BIG"_ba;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("random bytes") << QByteArray("\x8a\x01\xff\x7f[basicsetting]\r\n\x00\x13", 22);
    const QByteArray whole =
        RecoveryCopy::copyBytes(titled(u"cut"_s), u"/tmp/item.qlx"_s, QDateTime::currentDateTime());
    QTest::newRow("cut short") << whole.first(whole.size() - 30);
    QByteArray changed = whole;
    changed.replace("Text3=cut", "Text3=cud");
    QTest::newRow("changed") << changed;
    QTest::newRow("a whole copy of an empty listing")
        << RecoveryCopy::copyBytes(Listing{}, u"/tmp/item.qlx"_s, QDateTime::currentDateTime());
}

// A copy that cannot be read or is not whole is never loaded (the window would show an empty
// listing marked unsaved, whose save blanks the file): it is set aside, kept, and named.
void TestRecovery::unreadableCopySetAside() {
    QFETCH(QByteArray, bytes);
    test::TempFolder files;
    const QString path = files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=saved"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(QDir().mkpath(f.recoveryFolder()));
    const QString copy = f.recoveryFolder() + u"/0123456789abcdef01234567-abcdefghij.recovery"_s;
    QFile out(copy);
    QVERIFY(out.open(QIODevice::WriteOnly));
    if (bytes == "BIG")
        QVERIFY(out.resize(qint64(65) * 1024 * 1024));
    else
        out.write(bytes);
    out.close();

    QString warning;
    const QStringList seen = answering({[&](QWidget* dialog) {
                                           auto* box = qobject_cast<QMessageBox*>(dialog);
                                           QVERIFY(box);
                                           warning = box->text();
                                           box->accept();
                                       }},
                                       [&] {
                                           f.window().show();
                                           QTRY_VERIFY(!warning.isEmpty());
                                       });
    QCOMPARE(seen, QStringList{u"QMessageBox"_s}); // no question
    QVERIFY2(warning.contains(copy + u".unreadable"_s), qPrintable(warning));
    QCOMPARE(f.window().listing().title, u"saved"_s);
    QVERIFY(!f.window().isUnsaved());
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(QFileInfo(copy + u".unreadable"_s).size(),
             bytes == "BIG" ? qint64(65) * 1024 * 1024 : bytes.size());
    // Never offered again.
    QCOMPARE(answering({test::chooseFile(path)}, [&] { f.find<QAction>(u"mnuF_Open_0"_s)->trigger(); }),
             QStringList{u"QFileDialog"_s});
}

// One key every 1.2 s never gives the quiet moment the copy waits for: it is written anyway, at
// the latest 10 s after the first change.
void TestRecovery::writtenWhileSlowTypingGoesOn() {
    test::TempFolder files;
    const QString path = files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=saved"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    auto* title = f.find<QLineEdit>(u"Text3"_s);
    title->setFocus();
    int keys = 0;
    for (; keys < 14 && copies(f).isEmpty(); ++keys) {
        QTest::keyClicks(title, u"x"_s);
        QTest::qWait(1200);
    }
    QVERIFY2(!copies(f).isEmpty(), "no copy while the typing went on");
    QVERIFY(keys <= 10);
}

// A copy that cannot be written is said on the status line.
void TestRecovery::failureToWriteIsSaid() {
    test::TempFolder files;
    const QString path = files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=saved"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    // A file where the folder goes: the copy cannot be written, for root too.
    QVERIFY(QDir().mkpath(f.dataFolder() + u"/Lotwright"_s));
    QFile blocker(f.recoveryFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.find<QLineEdit>(u"Text3"_s)->setText(u"edited"_s);
    QTRY_VERIFY_WITH_TIMEOUT(statusOf(f).contains(u"復元用のコピーを書き込めませんでした"_s), 5000);
}

// A copy in the shape an earlier version wrote (the listing alone, no path inside) is offered too,
// as a listing without a file.
void TestRecovery::earlierVersionsCopyOffered() {
    WindowFixture f(QStringList{u"TopMost=False"_s});
    QVERIFY(QDir().mkpath(f.recoveryFolder()));
    QFile old(f.recoveryFolder() + u"/item.qlx-1a2b3c4d-999999-0.qlx"_s);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(WindowFixture::iniBytes({u"Text3=from before"_s}));
    old.close();
    const QStringList asked = answeringQuestions({clickText(u"復元"_s)}, [&] { f.window().show(); });
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith(u"「無題」の、"_s), qPrintable(asked.first()));
    QCOMPARE(f.window().listing().title, u"from before"_s);
    QVERIFY(f.window().isUnsaved());
    QCOMPARE(f.window().currentFilePath(), QString());
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
