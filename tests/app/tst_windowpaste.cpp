// Paste from the window to a real headless Chromium through the built browser plugin, wired as the
// window program wires it: what the plugin reports ends up in the window's status line.
#include "HeadlessChromium.h"
#include "app/BrowserPluginLoader.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "support/TempFolder.h"
#include "ui/MainWindow.h"

#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Patience = 30000;

QString fixtureUrl(const QString& name) {
    return QUrl::fromLocalFile(QFileInfo(lw::test::fixturePath(u"browser/"_s + name)).canonicalFilePath())
        .toString();
}

QString statusText(lw::MainWindow& window) {
    return QAccessible::queryAccessibleInterface(window.statusBar())->text(QAccessible::Name);
}

} // namespace

class TestWindowPaste : public QObject {
    Q_OBJECT

    lw::BrowserPlugin* m_plugin = nullptr;

private Q_SLOTS:
    void initTestCase() {
        lw::BrowserPluginLoader loader(qEnvironmentVariable("LOTWRIGHT_BUILD_DIR"));
        m_plugin = loader.plugin();
        QVERIFY2(m_plugin, qPrintable(loader.failureMessage()));
    }

    void outcomeInTheStatusLine_data() {
        // The windows in the order they are opened: a fixture, "about:blank", or "preview" for the
        // window's own Preview button. The last one opened is the one used last.
        QTest::addColumn<QStringList>("windows");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a full form") << QStringList{u"form.html"_s}
                                     << u"貼り付け 42/42 項目（従来のフォーム）— listing form"_s;
        // The partial form lacks four of the named elements and has a Title that takes no value;
        // the empty listing chooses neither shipping option, so "送料" has nothing to write and is
        // not missed.
        QTest::newRow("a partial form") << QStringList{u"form-partial.html"_s}
                                        << u"貼り付け 38/42 項目（従来のフォーム）— partial listing form — "
                                           u"入力できなかった項目: タイトル, 開始価格, 終了時間, "
                                           u"銀行振込"_s;
        QTest::newRow("no form")
            << QStringList{u"about:blank"_s}
            << u"貼り付け: 出品フォームが見つかりませんでした（ウィンドウ 1 個を調べました）"_s;
        QTest::newRow("a preview, then the form in another window")
            << QStringList{u"preview"_s, u"form.html"_s}
            << u"貼り付け 42/42 項目（従来のフォーム）— listing form"_s;
        QTest::newRow("the form, then a preview used last")
            << QStringList{u"form.html"_s, u"preview"_s}
            << u"貼り付け 42/42 項目（従来のフォーム）— listing form"_s;
        // (A second Preview shows itself in the first one's window.)
        QTest::newRow("three windows without the form")
            << QStringList{u"preview"_s, u"about:blank"_s, u"about:blank"_s}
            << u"貼り付け: 出品フォームが見つかりませんでした（ウィンドウ 3 個を調べました）"_s;
    }

    void outcomeInTheStatusLine() {
        QFETCH(QStringList, windows);
        QFETCH(QString, shown);

        lw::test::TempFolder folder;
        // The window's recovery copies in a data folder of its own: each window here ends with
        // unsaved typing, and a copy that an earlier window (or run) left behind would be offered
        // to the next one in a dialog nobody answers.
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder.file(u"data"_s)));
        lw::ProgramPaths paths;
        paths.executablePath = folder.file(u"lotwright"_s);
        paths.programFolder = folder.path() + u'/';
        paths.settingsPath = folder.file(u"lotwright.ini"_s);
        lw::Settings settings(paths.settingsPath);
        QVERIFY(settings.write(u"TopMost", u"False"));

        lw::test::HeadlessChromium chromium;
        QVERIFY2(chromium.start(paths.browserProfileFolder()), qPrintable(chromium.error()));
        chromium.closeAllPages();

        lw::MainWindow window(settings, paths, QString());
        QStringList messages;
        std::unique_ptr<lw::BrowserSession> session = m_plugin->create(
            settings, paths, [&](const QString& message) { messages.append(message); },
            [&window](const lw::PasteReport& report) { window.showPasteReport(report); });
        QObject::connect(
            &window, &lw::MainWindow::browserCommandRequested, &window,
            [&](lw::BrowserCommand command, const lw::Listing& listing) { session->run(command, listing); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QLineEdit*>(u"Text3"_s)->setText(u"ウールジャケット"_s);

        for (const QString& page : std::as_const(windows)) {
            const qsizetype before = chromium.pages().size();
            if (page == u"preview"_s)
                QTest::mouseClick(window.findChild<QPushButton*>(u"Command4_0"_s), Qt::LeftButton);
            else
                QVERIFY(!chromium.open(page.startsWith(u"about:"_s) ? page : fixtureUrl(page)).isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(chromium.pages().size(), before + 1, Patience);
        }
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));

        QTest::mouseClick(window.findChild<QPushButton*>(u"Command4_1"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(statusText(window).contains(u"貼り付け"_s) || !messages.isEmpty(), Patience);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QVERIFY2(statusText(window).contains(shown), qPrintable(statusText(window)));
        session.reset();
        chromium.stop();
    }
};

QTEST_MAIN(TestWindowPaste)
#include "tst_windowpaste.moc"
