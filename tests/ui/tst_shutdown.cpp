// What the window's close writes to the settings file, when the disk takes no more bytes: the
// seller is told, with the reason, before the window goes. On the real window (offscreen).
#include "WindowFixture.h"

#include "support/FileSizeLimit.h"

#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace lw;
using lw::test::answering;
using lw::test::WindowFixture;

class TestShutdown : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsNotWrittenIsSaid();
};

void TestShutdown::settingsNotWrittenIsSaid() {
    WindowFixture f(QStringList{u"TopMost=False"_s, u"Left=1500"_s});
    QVERIFY(f.showActive());
    const QByteArray before = f.settingsBytes();
    QString said;
    QStringList seen;
    {
        const lw::test::FileSizeLimit full(8);
        seen = answering({[&](QWidget* dialog) {
                             auto* box = qobject_cast<QMessageBox*>(dialog);
                             QVERIFY(box);
                             said = box->text();
                             box->accept();
                         }},
                         [&] { f.window().close(); });
    }
    QCOMPARE(seen, QStringList{u"QMessageBox"_s});
    QVERIFY2(said.startsWith(u"設定ファイル「%1」に書き込めませんでした（"_s.arg(f.settingsPath())),
             qPrintable(said));
    QVERIFY2(!said.contains(u"（）"_s), qPrintable(said)); // the reason is there
    QVERIFY(!f.window().isVisible());
    QCOMPARE(f.settingsBytes(), before);
}

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
