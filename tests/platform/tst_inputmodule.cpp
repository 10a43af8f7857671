// The Qt input module chosen for the window when the seller named none.
#include "platform/InputModule.h"

#include <QProcessEnvironment>
#include <QTest>

using namespace Qt::StringLiterals;

// Each row describes a whole environment as NAME=value strings, which the test turns into a
// QProcessEnvironment and hands over, so the variables of the test process need not be changed.
class TestInputModule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void inputModuleFor_data();
    void inputModuleFor();
};

void TestInputModule::inputModuleFor_data() {
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<QString>("module");          // empty: none chosen

    // The rows that expect no module for some other reason include this too, so that the platform
    // cannot be what rules a module out.
    const QString x11 = u"QT_QPA_PLATFORM=xcb"_s;
    QTest::newRow("IBus") << QStringList{x11, u"XMODIFIERS=@im=ibus"_s} << u"ibus"_s;
    QTest::newRow("Fcitx") << QStringList{x11, u"XMODIFIERS=@im=fcitx"_s} << u"fcitx"_s;
    // The module has the same name for both generations, so "fcitx5" has to be mapped and cannot
    // be passed on as it stands.
    QTest::newRow("Fcitx 5 by its own name") << QStringList{x11, u"XMODIFIERS=@im=fcitx5"_s} << u"fcitx"_s;
    QTest::newRow("blanks and letter case") << QStringList{x11, u"XMODIFIERS= @im=IBus "_s} << u"ibus"_s;
    // The "@im=" part need not come first in the value.
    QTest::newRow("among other modifiers")
        << QStringList{x11, u"XMODIFIERS=@other=x@im=fcitx"_s} << u"fcitx"_s;
    QTest::newRow("xcb with options")
        << QStringList{u"QT_QPA_PLATFORM=xcb:nograb"_s, u"XMODIFIERS=@im=ibus"_s} << u"ibus"_s;

    // The seller's own choice stands, whatever it is.
    QTest::newRow("QT_IM_MODULE set")
        << QStringList{x11, u"QT_IM_MODULE=compose"_s, u"XMODIFIERS=@im=ibus"_s} << QString();
    QTest::newRow("QT_IM_MODULE set to the same")
        << QStringList{x11, u"QT_IM_MODULE=ibus"_s, u"XMODIFIERS=@im=ibus"_s} << QString();
    // Set but empty still counts as set, so the test is for presence and not for content.
    QTest::newRow("QT_IM_MODULE set empty")
        << QStringList{x11, u"QT_IM_MODULE="_s, u"XMODIFIERS=@im=ibus"_s} << QString();
    // Other platforms bring input of their own.
    QTest::newRow("Wayland") << QStringList{u"QT_QPA_PLATFORM=wayland"_s, u"XMODIFIERS=@im=ibus"_s}
                             << QString();
    QTest::newRow("offscreen") << QStringList{u"QT_QPA_PLATFORM=offscreen"_s, u"XMODIFIERS=@im=ibus"_s}
                               << QString();
    QTest::newRow("no platform named") << QStringList{u"XMODIFIERS=@im=ibus"_s} << QString();
    // Nothing to go by, or an input method without a Qt 6 module.
    QTest::newRow("no XMODIFIERS") << QStringList{x11} << QString();
    QTest::newRow("empty XMODIFIERS") << QStringList{x11, u"XMODIFIERS="_s} << QString();
    QTest::newRow("uim") << QStringList{x11, u"XMODIFIERS=@im=uim"_s} << QString();
    QTest::newRow("kinput2") << QStringList{x11, u"XMODIFIERS=@im=kinput2"_s} << QString();
    QTest::newRow("none") << QStringList{x11, u"XMODIFIERS=@im=none"_s} << QString();
    // The whole name has to match. "fcitx5" is accepted as a name of its own, not because it
    // begins with "fcitx".
    QTest::newRow("a name that starts alike") << QStringList{x11, u"XMODIFIERS=@im=ibusx"_s} << QString();
    QTest::newRow("no @") << QStringList{x11, u"XMODIFIERS=im=ibus"_s} << QString();
}

void TestInputModule::inputModuleFor() {
    QFETCH(QStringList, environment);
    QFETCH(QString, module);
    QProcessEnvironment env;
    // The value may hold further "=" signs: "XMODIFIERS=@im=ibus" must give "@im=ibus", so
    // everything after the first one is kept.
    for (const QString& entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    QCOMPARE(lw::inputModuleFor(env), module);
}

QTEST_GUILESS_MAIN(TestInputModule)
#include "tst_inputmodule.moc"
