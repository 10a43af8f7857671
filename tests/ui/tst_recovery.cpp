// The recovery copy of unsaved changes, on the real window (offscreen) with real files: written a
// moment after typing, removed when nothing is unsaved, offered after a kill -9.
#include "WindowFixture.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace lw;
using lw::test::answering;
using lw::test::clickText;
using lw::test::readKey;
using lw::test::WindowFixture;

namespace {

// Drives real windows over temporary listing files and judges them by what lies in the fixture's
// recovery folder, which copies() lists afresh at each check, hidden files included. One test lets
// a separate process write the copy and die, then shows a window that uses the same data folder;
// the others edit in windows of this process. A copy appears only some time after a change, so its
// arrival is polled with a timeout, while its removal by a save or a close is checked at once.
QStringList copies(const WindowFixture& f) {
    return QDir(f.recoveryFolder()).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void survivesAKill_data();
    void survivesAKill();
    void followsTheUnsavedState();
    void twoWindowsKeepTwoCopies();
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

    // Another run of the window types, writes its copy, and is killed.
    QProcess typist;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The typist must resolve the same data folder as f, or its copy would land where this window
    // never looks. The rest of the environment is passed on unchanged.
    env.insert(u"XDG_DATA_HOME"_s, f.dataFolder());
    typist.setProcessEnvironment(env);
    typist.start(qEnvironmentVariable("LOTWRIGHT_BUILD_DIR") + u"/tests/recovery_typist"_s,
                 {files.file(u"program"_s), path, u" typed"_s});
    QByteArray said;
    // The output may come in pieces, so reading goes on until a whole line is there. A start that
    // fails, or 20 seconds of silence, ends the loop and the comparison below then fails.
    while (!said.contains('\n') && typist.waitForReadyRead(20000))
        said += typist.readAllStandardOutput();
    QCOMPARE(said, QByteArray("written\n"));
    typist.kill(); // SIGKILL: no shutdown, no destructor
    QVERIFY(typist.waitForFinished(5000));
    // Proves that the process was killed and did not end by itself, since a normal exit could have
    // tidied up its copy.
    QCOMPARE(typist.exitStatus(), QProcess::CrashExit);
    QCOMPARE(copies(f).size(), 1);
    QCOMPARE(files.read(u"item.qlx"_s), original);

    QString question;
    bool answered = false;
    // The flag is set only after the button has been clicked. The action below keeps the event
    // loop turning until then, so answering() does not end before the question has come.
    const QStringList seen = answering({[&](QWidget* dialog) {
                                           clickText(answer, &question)(dialog);
                                           answered = true;
                                       }},
                                       [&] {
                                           f.window().show(); // the question takes the focus
                                           QTRY_VERIFY(answered);
                                       });
    QCOMPARE(seen, QStringList{u"QMessageBox"_s});
    QCOMPARE(question, u"前回保存されなかった編集内容があります。復元しますか？"_s);
    // Whichever answer is given, the window stays on the listing file and not on the copy, and
    // restoring changes the window's fields without writing to that file.
    QCOMPARE(f.window().currentFilePath(), path);
    QCOMPARE(files.read(u"item.qlx"_s), original);
    if (answer == u"復元") {
        QCOMPARE(f.window().listing().title, u"before typed"_s);
        QVERIFY(f.window().isUnsaved());
        // Kept again, now as this window's copy.
        const QStringList left = copies(f);
        QCOMPARE(left.size(), 1);
        // The name carries the process id between hyphens. The killed typist had another id, so
        // this one shows that the window now keeps a copy of its own.
        QVERIFY(left.first().contains(u'-' + QString::number(QCoreApplication::applicationPid()) + u'-'));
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
    // Puts the cursor at the end with nothing selected, so the next key makes "saved!".
    title->end(false);
    QTest::keyClicks(title, u"!"_s);
    QTest::qWait(300);
    QCOMPARE(copies(f), QStringList{}); // not at every key: once the typing stops
    QTRY_COMPARE_WITH_TIMEOUT(copies(f).size(), 1, 5000);
    const QString copy = f.recoveryFolder() + u'/' + copies(f).first();
    QVERIFY(copies(f).first().startsWith(u"item.qlx-"_s));
    QCOMPARE(readKey(copy, u"Text3"_s), u"saved!"_s);
    // In Qt's permission flags the last two hex digits are the group's and the others' rights, so
    // the mask 0x0077 demands that neither has any on the folder.
    QCOMPARE(QFileInfo(f.recoveryFolder()).permissions() & 0x0077, QFileDevice::Permissions{});

    // Undone back to the saved text: removed.
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(copies(f), QStringList{});
    // A save removes it.
    QTest::keyClicks(title, u"?"_s);
    QTRY_COMPARE_WITH_TIMEOUT(copies(f).size(), 1, 5000);
    QTest::keyClick(title, Qt::Key_S, Qt::ControlModifier);
    // The undo left "saved", so the typed "?" makes "saved?".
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

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
