// Paste from the window to a real headless Chromium through the built browser plugin, wired as the
// window program wires it: what the plugin reports ends up in the window's status line.
#include "HeadlessChromium.h"
#include "app/BrowserPlugin.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "support/TempFolder.h"
#include "ui/MainWindow.h"

#include <QAccessible>
#include <QFileInfo>
#include <QLineEdit>
#include <QPluginLoader>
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
        QPluginLoader loader(lw::browserPluginPath(qEnvironmentVariable("LOTWRIGHT_BUILD_DIR")));
        m_plugin = qobject_cast<lw::BrowserPlugin*>(loader.instance());
        QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    }

    void outcomeInTheStatusLine_data() {
        QTest::addColumn<QString>("page"); // a fixture; empty: a page without the form
        QTest::addColumn<QString>("shown");
        QTest::newRow("a full form") << u"form.html"_s << u"貼り付け 42/42 項目"_s;
        // The partial form lacks five of the named elements; the empty listing chooses neither
        // shipping option, so "送料" has nothing to write and is not missed.
        QTest::newRow("a partial form")
            << u"form-partial.html"_s
            << u"貼り付け 38/42 項目 — 入力できなかった項目: タイトル, 開始価格, 終了時間, 銀行振込"_s;
        QTest::newRow("no form") << QString() << u"貼り付け: 出品フォームが見つかりませんでした"_s;
    }

    void outcomeInTheStatusLine() {
        QFETCH(QString, page);
        QFETCH(QString, shown);

        lw::test::TempFolder folder;
        lw::ProgramPaths paths;
        paths.executablePath = folder.file(u"lotwright"_s);
        paths.programFolder = folder.path() + u'/';
        paths.settingsPath = folder.file(u"lotwright.ini"_s);
        lw::Settings settings(paths.settingsPath);
        QVERIFY(settings.write(u"TopMost", u"False"));

        lw::test::HeadlessChromium chromium;
        QVERIFY2(chromium.start(paths.browserProfileFolder()), qPrintable(chromium.error()));
        chromium.closeAllPages();
        QVERIFY(!chromium.open(page.isEmpty() ? u"about:blank"_s : fixtureUrl(page)).isEmpty());

        lw::MainWindow window(settings, paths, QString());
        QStringList messages;
        std::unique_ptr<lw::BrowserSession> session = m_plugin->create(
            settings, paths, [&](const QString& message) { messages.append(message); },
            [&window](const lw::PasteReport& report) { window.showPasteReport(report); });
        QObject::connect(&window, &lw::MainWindow::pasteRequested, &window,
                         [&](const lw::Listing& listing) { session->paste(listing); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QLineEdit*>(u"Text3"_s)->setText(u"ウールジャケット"_s);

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
