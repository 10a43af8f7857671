// The browser plugin as the window program loads it: the built lotwright-browser.so, its
// commands against a real headless Chromium, and its failures handed to the program.
#include "HeadlessChromium.h"
#include "app/BrowserPlugin.h"
#include "model/Listing.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "support/TempFolder.h"

#include <QJsonObject>
#include <QPluginLoader>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Patience = 30000;

lw::ProgramPaths pathsIn(const QString& folder) {
    lw::ProgramPaths paths;
    paths.executablePath = folder + u"/lotwright"_s;
    paths.programFolder = folder + u"/"_s;
    paths.settingsPath = folder + u"/lotwright.ini"_s;
    return paths;
}

} // namespace

class TestBrowserPlugin : public QObject {
    Q_OBJECT

    lw::BrowserPlugin* m_plugin = nullptr;

private Q_SLOTS:
    void initTestCase() {
        QPluginLoader loader(lw::browserPluginPath(qEnvironmentVariable("LOTWRIGHT_BUILD_DIR")));
        m_plugin = qobject_cast<lw::BrowserPlugin*>(loader.instance());
        QVERIFY2(m_plugin, qPrintable(loader.errorString()));
    }

    void previewOpensTheDescriptionInTheRunningBrowser() {
        lw::test::TempFolder folder;
        const lw::ProgramPaths paths = pathsIn(folder.path());
        lw::test::HeadlessChromium chromium;
        QVERIFY2(chromium.start(paths.browserProfileFolder()), qPrintable(chromium.error()));
        chromium.closeAllPages();
        lw::Settings settings(paths.settingsPath);
        QStringList messages;
        std::unique_ptr<lw::BrowserSession> session =
            m_plugin->create(settings, paths, [&](const QString& message) { messages.append(message); }, {});

        lw::Listing listing;
        listing.title = u"プラグインからのプレビュー"_s;
        session->preview(listing);

        // The window the command opened shows the description it wrote.
        const QString previewUrl = QUrl::fromLocalFile(paths.previewPath()).toString();
        QString target;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QJsonObject& page : chromium.pages()) {
                    if (page.value(u"url"_s).toString() == previewUrl)
                        target = page.value(u"targetId"_s).toString();
                }
                return !target.isEmpty() || !messages.isEmpty();
            }(),
            Patience);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
        QVERIFY(chromium.waitLoaded(target));
        const QString text = chromium.evaluate(target, u"document.body.innerText"_s).toString();
        QVERIFY2(text.contains(listing.title), qPrintable(text));
        session.reset();
        chromium.stop();
    }

    void failuresReachTheProgram() {
        lw::test::TempFolder folder;
        const lw::ProgramPaths paths = pathsIn(folder.path());
        lw::Settings settings(paths.settingsPath);
        QVERIFY(settings.write(lw::SettingsKey::BrowserPath, u"/nonexistent/chromium"_s));
        QStringList messages;
        std::unique_ptr<lw::BrowserSession> session =
            m_plugin->create(settings, paths, [&](const QString& message) { messages.append(message); }, {});

        session->openHomePage();

        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, Patience);
        QVERIFY2(messages[0].contains(u"/nonexistent/chromium"_s) && messages[0].contains(u"BrowserPath"_s),
                 qPrintable(messages[0]));
    }
};

QTEST_GUILESS_MAIN(TestBrowserPlugin)
#include "tst_browserplugin.moc"
