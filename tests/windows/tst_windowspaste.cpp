// The Windows build's Paste, under Wine, into a real Chromium of the build machine: the headless
// Chromium that tests/windows/chromium-on-port started on the fixed port LOTWRIGHT_CHROMIUM_PORT.
// The form page comes from a loopback HTTP server of this program (the browser does not see the
// Windows paths).
#include "HeadlessChromium.h"
#include "LoopbackHttpServer.h"
#include "browser/BrowserCommands.h"
#include "browser/CdpBrowserDriver.h"
#include "storage/ProgramPaths.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "support/TempFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds. The wait on finished uses twice this value, so it outlasts a single driver timeout
// of this length.
constexpr int Patience = 30000;

// Returns a JSON string that maps each name attribute to an array of values in document order,
// such as {"city":[{"value":"x"}]}. The Set lists a shared name once, and undefined becomes null
// because JSON.stringify would drop the key.
const QString FormState = uR"js(JSON.stringify(Object.fromEntries(
  [...new Set([...document.querySelectorAll('[name]')].map((e) => e.getAttribute('name')))].map((n) =>
    [n, [...document.getElementsByName(n)].map((e) => ({ value: e.value === undefined ? null : e.value }))]))))js"_s;

} // namespace

class TestWindowsPaste : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pasteFillsTheForm() {
        // Gives 0 when the variable is unset or not a number, so the check below rejects both.
        const int port = qEnvironmentVariableIntValue("LOTWRIGHT_CHROMIUM_PORT");
        QVERIFY2(port > 0, "LOTWRIGHT_CHROMIUM_PORT is not set");
        lw::test::LoopbackHttpServer site(lw::test::fixture(u"browser/form.html"_s));
        QVERIFY(site.start());
        lw::test::HeadlessChromium chromium;
        QVERIFY2(chromium.attachToPort(port), qPrintable(chromium.error()));
        // The browser was already running and may hold pages from an earlier run; a failed check
        // returns before the closing call at the end.
        chromium.closeAllPages();
        const QString form = chromium.open(u"http://127.0.0.1:%1/form.html"_s.arg(site.port()));
        QVERIFY(!form.isEmpty());

        // Declared before the settings, so the folder is removed only after they are destroyed.
        const lw::test::TempFolder folder;
        lw::ProgramPaths paths;
        paths.executablePath = folder.file(u"lotwright.exe"_s);
        paths.programFolder = folder.path() + u"/"_s;
        paths.settingsPath = folder.file(u"lotwright.ini"_s);
        lw::Settings settings(paths.settingsPath);
        // The driver gets no port argument; it is handed these settings.
        settings.write(lw::SettingsKey::BrowserPort, QString::number(port));
        lw::CdpBrowserDriver driver(settings, paths);
        driver.setTimeouts(10000, Patience);
        lw::BrowserCommands commands(settings, paths, driver);

        lw::Listing listing;
        listing.title = u"𠮷の<b>タイトル</b>"_s;
        listing.city = u"横浜市 中区"_s;
        listing.amounts = {u"1000"_s, QString(), u"300"_s, u"5000"_s, u"800"_s};
        listing.rows[0].included = lw::Ticked;
        listing.rows[0].label = u"状態"_s;
        listing.rows[0].body = u"①新品"_s;
        // The spies must exist before paste is called, or signals emitted during the call would be
        // missed.
        QSignalSpy finished(&commands, &lw::BrowserCommands::finished);
        QSignalSpy failed(&commands, &lw::BrowserCommands::failed);
        QSignalSpy pasted(&commands, &lw::BrowserCommands::pasted);
        commands.paste(listing);
        // Only an emission during the wait counts, so finished has to arrive through the event
        // loop, after paste has returned.
        QVERIFY(finished.wait(2 * Patience));
        QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
        QCOMPARE(pasted.size(), 1);
        const auto report = pasted.first().first().value<lw::PasteReport>();
        QVERIFY(report.formFound);
        QCOMPARE(report.filled, 42);

        const QJsonObject state =
            QJsonDocument::fromJson(chromium.evaluate(form, FormState).toString().toUtf8()).object();
        // Reads the value back from the page itself, independently of the report. A missing field
        // yields an empty string and fails the comparison.
        QCOMPARE(state.value(u"city"_s).toArray().at(0).toObject().value(u"value"_s).toString(),
                 u"横浜市 中区"_s);
        chromium.closeAllPages();
    }
};

QTEST_GUILESS_MAIN(TestWindowsPaste)
#include "tst_windowspaste.moc"
