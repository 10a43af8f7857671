// What the window's close writes to the settings file, when the disk takes no more bytes: the
// seller is told, with the reason, before the window goes. On the real window (offscreen).
#include "WindowFixture.h"

#include <QMessageBox>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace lw;
using lw::test::answering;
using lw::test::WindowFixture;

namespace {

// Lowers the largest file size the process may write for the object's lifetime, so that every
// write of the settings file fails as on a full disk (also for root, whom no permission stops).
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

} // namespace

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
        const FileSizeLimit full(8);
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
