// Two windows (or another program) on one listing file, on the real window (offscreen) with real
// files: a save over a file changed since it was loaded or saved asks first, and a window that
// becomes active again says when its file changed while it had nothing unsaved.
#include "WindowFixture.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace lw;
using lw::test::answering;
using lw::test::clickText;
using lw::test::readKey;
using lw::test::WindowFixture;

namespace {

void save(QWidget& window) {
    window.findChild<QAction*>(u"mnuF_Save"_s)->trigger();
}

} // namespace

class TestOtherWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondWindowAsks_data();
    void secondWindowAsks();
    void sameBytesAskNothing();
    void sameSizeAndTimeRewriteAsks();
    void changedFileNamedOnActivation_data();
    void changedFileNamedOnActivation();
};

void TestOtherWriter::secondWindowAsks_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("overwrite") << u"上書き"_s;
    QTest::newRow("cancel keeps the other window's version") << u"キャンセル"_s;
}

void TestOtherWriter::secondWindowAsks() {
    QFETCH(QString, answer);
    test::TempFolder files;
    const QString path = files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=loaded"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    MainWindow other(f.settings(), f.paths(), path);
    QVERIFY(f.showActive());

    other.findChild<QLineEdit*>(u"Text3"_s)->setText(u"other window"_s);
    QCOMPARE(answering({}, [&] { save(other); }), QStringList{}); // its file as it loaded it
    QCOMPARE(readKey(path, u"Text3"_s), u"other window"_s);

    f.find<QLineEdit>(u"Text3"_s)->setText(u"this window"_s);
    QString question;
    const QStringList seen = answering({clickText(answer, &question)}, [&] { save(f.window()); });
    QCOMPARE(seen, QStringList{u"QMessageBox"_s});
    QCOMPARE(question, u"このファイルは読み込んだ後に別のプログラムで変更されています。上書きしますか？"_s);
    const bool overwrite = answer == u"上書き";
    QCOMPARE(readKey(path, u"Text3"_s), overwrite ? u"this window"_s : u"other window"_s);
    QCOMPARE(f.window().isUnsaved(), !overwrite);
    if (overwrite) // saved, this window's version is the one it knows: the next save asks nothing
        QCOMPARE(answering({}, [&] { save(f.window()); }), QStringList{});
}

// A file whose modification time changed but whose bytes did not is not another's version.
void TestOtherWriter::sameBytesAskNothing() {
    test::TempFolder files;
    const QString path = files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=loaded"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    f.find<QLineEdit>(u"Text3"_s)->setText(u"edited"_s);
    QCOMPARE(answering({}, [&] { save(f.window()); }), QStringList{});
    QCOMPARE(readKey(path, u"Text3"_s), u"edited"_s);
}

// Another program's rewrite of the same size, with the file's old modification time put back, is
// still another's version: the bytes are compared at every save.
void TestOtherWriter::sameSizeAndTimeRewriteAsks() {
    test::TempFolder files;
    const QString path = files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=loaded"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    const QDateTime loadedTime = QFileInfo(path).lastModified();
    files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=theirs"_s}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(loadedTime, QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(QFileInfo(path).lastModified(), loadedTime);

    f.find<QLineEdit>(u"Text3"_s)->setText(u"mine"_s);
    const QStringList seen = answering({clickText(u"キャンセル"_s)}, [&] { save(f.window()); });
    QCOMPARE(seen, QStringList{u"QMessageBox"_s});
    QCOMPARE(readKey(path, u"Text3"_s), u"theirs"_s);
}

void TestOtherWriter::changedFileNamedOnActivation_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("nothing unsaved: said") << false;
    QTest::newRow("unsaved changes: the save will ask") << true;
}

void TestOtherWriter::changedFileNamedOnActivation() {
    QFETCH(bool, unsaved);
    test::TempFolder files;
    const QString path = files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=loaded"_s}));
    WindowFixture f(QStringList{u"TopMost=False"_s}, path);
    QVERIFY(f.showActive());
    if (unsaved)
        f.find<QLineEdit>(u"Text3"_s)->setText(u"edited"_s);
    const auto status = [&] {
        return f.window().statusBar()->accessibleName();
    };
    QVERIFY(!status().contains(u"変更されています"_s));

    QWidget elsewhere; // the seller works in another window meanwhile
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    files.write(u"item.qlx"_s, WindowFixture::iniBytes({u"Text3=changed elsewhere"_s}));
    QVERIFY(f.showActive());
    QCOMPARE(status().contains(u"ファイルが別のプログラムで変更されています"_s), !unsaved);
    if (!unsaved) {
        // Loading it again takes the notice away.
        answering({test::chooseFile(path)}, [&] { f.find<QAction>(u"mnuF_Open_0"_s)->trigger(); });
        QCOMPARE(f.window().listing().title, u"changed elsewhere"_s);
        QVERIFY(!status().contains(u"変更されています"_s));
    }
}

QTEST_MAIN(TestOtherWriter)
#include "tst_otherwriter.moc"
