// The browser layer against one real headless Chromium on loopback: what Preview, the booth and
// home pages open, what Paste writes into fixture forms, and how the browser is found or started.
#include "HeadlessChromium.h"
#include "LoopbackHttpServer.h"
#include "browser/BrowserCommands.h"
#include "browser/CdpBrowserDriver.h"
#include "storage/Cp932Codec.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "storage/TextHelpers.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;
using lw::test::HeadlessChromium;

namespace {

constexpr int Patience = 30000;

// Everything Lotwright needs to run against a program folder of its own.
struct Lotwright {
    explicit Lotwright(const QString& folder) {
        paths.executablePath = folder + u"/lotwright"_s;
        paths.programFolder = folder + u"/"_s;
        paths.settingsPath = folder + u"/lotwright.ini"_s;
        settings = std::make_unique<lw::Settings>(paths.settingsPath);
        driver = std::make_unique<lw::CdpBrowserDriver>(*settings, paths);
        driver->setTimeouts(10000, Patience);
        commands = std::make_unique<lw::BrowserCommands>(*settings, paths, *driver);
    }

    // Runs one command to its end; the messages it gave in `messages`.
    bool run(const std::function<void(lw::BrowserCommands&)>& command) {
        QSignalSpy finished(commands.get(), &lw::BrowserCommands::finished);
        QSignalSpy failed(commands.get(), &lw::BrowserCommands::failed);
        command(*commands);
        const bool ended = finished.count() == 1 || finished.wait(2 * Patience);
        messages.clear();
        for (const QList<QVariant>& signal : std::as_const(failed))
            messages.append(signal.at(0).toString());
        return ended;
    }

    QString description() const {
        QFile file(paths.previewPath());
        return file.open(QIODevice::ReadOnly) ? lw::TrimAtNul(lw::Cp932Codec::decode(file.readAll()))
                                              : QString();
    }

    lw::ProgramPaths paths;
    std::unique_ptr<lw::Settings> settings;
    std::unique_ptr<lw::CdpBrowserDriver> driver;
    std::unique_ptr<lw::BrowserCommands> commands;
    QStringList messages;
};

lw::Listing sampleListing() {
    lw::Listing listing;
    listing.title = u"𠮷の<b>タイトル</b> & \"引用\""_s;
    listing.amounts = {u"1000"_s, QString(), u"300"_s, u"5000"_s, u"800"_s};
    listing.city = u"横浜市 中区"_s;
    listing.choices = {2, 5, 23, 3, 47, 8, 0};
    listing.flags[0] = lw::Ticked;
    listing.flags[1] = lw::Greyed;
    listing.flags[2] = lw::Ticked;
    listing.flags[23] = lw::Ticked;
    listing.flags[24] = lw::Ticked;
    listing.flags[25] = lw::Greyed;
    listing.shippingPayer = 1;
    listing.shipTiming = 0;
    listing.rows[0].included = lw::Ticked;
    listing.rows[0].label = u"状態"_s;
    listing.rows[0].body = u"𠮷野家\r\n①新品"_s;
    return listing;
}

// name -> [{value, checked}] for every named control of the page.
const QString FormState = uR"js(JSON.stringify(Object.fromEntries(
  [...new Set([...document.querySelectorAll('[name]')].map((e) => e.getAttribute('name')))].map((n) =>
    [n, [...document.getElementsByName(n)].map((e) => ({ value: e.value === undefined ? null : e.value,
                                                         checked: !!e.checked }))]))))js"_s;

QJsonObject formState(HeadlessChromium& chromium, const QString& targetId) {
    return QJsonDocument::fromJson(chromium.evaluate(targetId, FormState).toString().toUtf8()).object();
}

QString valueOf(const QJsonObject& state, const QString& name, int position = 0) {
    return state.value(name).toArray().at(position).toObject().value(u"value"_s).toString();
}

bool checkedOf(const QJsonObject& state, const QString& name, int position = 0) {
    return state.value(name).toArray().at(position).toObject().value(u"checked"_s).toBool();
}

lw::BrowserResult<QList<lw::BrowserWindow>> listWindows(lw::BrowserDriver& driver) {
    std::optional<lw::BrowserResult<QList<lw::BrowserWindow>>> listed;
    driver.listWindows([&](lw::BrowserResult<QList<lw::BrowserWindow>> result) { listed = result; });
    if (!QTest::qWaitFor([&] { return listed.has_value(); }, Patience))
        return lw::BrowserResult<QList<lw::BrowserWindow>>::failure(u"no answer"_s);
    return *listed;
}

QString fixtureUrl(const QString& name) {
    return QUrl::fromLocalFile(QFileInfo(lw::test::fixturePath(u"browser/"_s + name)).canonicalFilePath())
        .toString();
}

// The flags of the form and the listing's state for sampleListing().
const QList<std::pair<QString, bool>>& expectedFlags() {
    static const QList<std::pair<QString, bool>> flags{
        {u"minBidRating"_s, true},
        {u"AutoExtension"_s, false}, // greyed
        {u"ypmOK"_s, true},
        {u"aspj1"_s, false}, // greyed
        {u"aspj14"_s, true},
        {u"aspj8"_s, false},
        {u"aspj9"_s, false},
        {u"aspj10"_s, false},
        {u"aspj11"_s, false},
        {u"aspj2"_s, false},
        {u"aspj3"_s, false},
        {u"aspj4"_s, false},
        {u"ycc"_s, false},
        {u"aspj7"_s, false},
        {u"intlOK"_s, false},
        {u"ypkOK"_s, false},
        {u"escj1"_s, false},
        {u"escj6"_s, false},
        {u"showCase1"_s, false},
        {u"showCase2"_s, false},
        {u"showCase3"_s, false},
        {u"boldSelected"_s, false},
        {u"highlightlistingSelected"_s, false},
        {u"postagefreeSelected"_s, false},
        {u"wrappingSelected"_s, false},
        {u"affiliate"_s, true},
    };
    return flags;
}

QList<std::pair<QString, QString>> expectedValues(const QString& description) {
    // A text area gives its text back with LF line ends, as browsers do.
    QString shown = description;
    shown.replace(u"\r\n"_s, u"\n"_s);
    return {
        {u"Title"_s, u"𠮷の<b>タイトル</b> & \"引用\""_s},
        {u"Description"_s, shown},
        {u"Quantity"_s, u"3"_s},
        {u"StartPrice"_s, u"1000"_s},
        {u"Duration"_s, u"7"_s},
        {u"BidOrBuyPrice"_s, QString()},
        {u"numResubmit"_s, u"3"_s},
        {u"ClosingTime"_s, u"23"_s},
        {u"loc_cd"_s, u"48"_s},
        {u"city"_s, u"横浜市 中区"_s},
        {u"giftSelected"_s, u"8"_s},
        {u"featuredAmount"_s, u"300"_s},
        {u"JpBuyNowPrice"_s, u"5000"_s},
        {u"ReservePrice"_s, u"800"_s},
    };
}

} // namespace

class BrowserChromiumTest : public QObject {
    Q_OBJECT

    lw::test::TempFolder m_root;
    HeadlessChromium m_chromium;
    std::unique_ptr<Lotwright> m_lotwright;

    // Stops the browser that Lotwright started on the profile in `folder`, however the test ends.
    struct BrowserStopper {
        QString folder;
        ~BrowserStopper() {
            HeadlessChromium started;
            if (started.attach(folder + u"/browser-profile"_s, 2000))
                started.stop();
        }
    };

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(m_chromium.start(m_root.path() + u"/browser-profile"_s), qPrintable(m_chromium.error()));
        m_lotwright = std::make_unique<Lotwright>(m_root.path());
    }

    void cleanupTestCase() {
        m_lotwright.reset();
        m_chromium.stop();
    }

    void init() {
        m_chromium.closeAllPages();
        m_lotwright->settings->write(lw::SettingsKey::BrowserPath, QString());
    }

    void previewShowsTheFileOfItsClick() {
        lw::Listing listing = sampleListing();
        listing.title = u"一度目のプレビュー"_s;
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.preview(listing); }));
        QVERIFY2(m_lotwright->messages.isEmpty(), qPrintable(m_lotwright->messages.join(u'\n')));

        QList<QJsonObject> pages;
        QTRY_COMPARE_WITH_TIMEOUT((pages = m_chromium.pages()).size(), 1, Patience);
        const QString previewUrl = QUrl::fromLocalFile(m_lotwright->paths.previewPath()).toString();
        QCOMPARE(pages.at(0).value(u"url"_s).toString(), previewUrl);
        const QString first = pages.at(0).value(u"targetId"_s).toString();
        QVERIFY(m_chromium.waitLoaded(first));
        const QString text = m_chromium.evaluate(first, u"document.body.innerText"_s).toString();
        QVERIFY2(text.contains(u"一度目のプレビュー"_s), qPrintable(text));
        QVERIFY(text.contains(u"?野家"_s)); // decoded from Shift_JIS as written
        QVERIFY(text.contains(u"①新品"_s));
        QVERIFY(text.contains(u"◆◆◆フォーム自動入力機能付き！Lotwrightとは？◆◆◆"_s));

        listing.title = u"二度目のプレビュー"_s;
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.preview(listing); }));
        QTRY_COMPARE_WITH_TIMEOUT((pages = m_chromium.pages()).size(), 2, Patience);
        const QString second = pages.at(1).value(u"targetId"_s).toString();
        QVERIFY(m_chromium.waitLoaded(second));
        QVERIFY(m_chromium.evaluate(second, u"document.body.innerText"_s)
                    .toString()
                    .contains(u"二度目のプレビュー"_s));
        QVERIFY(m_chromium.evaluate(first, u"document.body.innerText"_s)
                    .toString()
                    .contains(u"一度目のプレビュー"_s));
    }

    void boothPageAddress_data() {
        QTest::addColumn<QString>("sellerId");
        QTest::addColumn<QByteArray>("requestLine");
        QTest::newRow("empty seller ID") << QString() << QByteArray("GET /jp/booth/ HTTP/1.1");
        QTest::newRow("plain seller ID") << u"taro_01"_s << QByteArray("GET /jp/booth/taro_01 HTTP/1.1");
        QTest::newRow("space and Japanese")
            << u"出品 者"_s << QByteArray("GET /jp/booth/%E5%87%BA%E5%93%81%20%E8%80%85 HTTP/1.1");
    }

    void boothPageAddress() {
        QFETCH(QString, sellerId);
        QFETCH(QByteArray, requestLine);
        lw::test::LoopbackHttpServer site;
        QVERIFY(site.start());
        m_lotwright->settings->write(lw::SettingsKey::AuctionSiteOrigin,
                                     u"http://127.0.0.1:%1"_s.arg(site.port()));
        m_lotwright->settings->setSellerId(sellerId);
        QFile::remove(m_lotwright->paths.previewPath());

        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.openBoothPage(sampleListing()); }));
        QVERIFY2(m_lotwright->messages.isEmpty(), qPrintable(m_lotwright->messages.join(u'\n')));
        QTRY_VERIFY_WITH_TIMEOUT(!site.requestLines().isEmpty(), Patience);
        QCOMPARE(site.requestLines().first(), requestLine);
        QVERIFY(m_lotwright->description().contains(u"<b>タイトル</b>"_s));
    }

    void homePageAddress() {
        lw::test::LoopbackHttpServer site;
        QVERIFY(site.start());
        m_lotwright->settings->write(lw::SettingsKey::HomePageOrigin,
                                     u"http://127.0.0.1:%1"_s.arg(site.port()));
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.openHomePage(); }));
        QVERIFY(m_lotwright->messages.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!site.requestLines().isEmpty(), Patience);
        QCOMPARE(site.requestLines().first(), QByteArray("GET /qlx/ HTTP/1.1"));
    }

    void pasteFillsTheForm_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("plain form") << u"form.html"_s;
        QTest::newRow("script-driven form") << u"form-scripted.html"_s;
    }

    void pasteFillsTheForm() {
        QFETCH(QString, page);
        const bool scripted = page == u"form-scripted.html"_s;
        const QString form = m_chromium.open(fixtureUrl(page));
        QVERIFY2(!form.isEmpty(), qPrintable(m_chromium.error()));
        // The opposite button of each pair is selected beforehand; every flag is ticked.
        m_chromium.evaluate(form, u"document.getElementsByName('shipping')[0].checked = true;"
                                  u"document.getElementsByName('shiptime')[1].checked = true; 0"_s);

        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY2(m_lotwright->messages.isEmpty(), qPrintable(m_lotwright->messages.join(u'\n')));

        const QString description = m_lotwright->description();
        QVERIFY(description.startsWith(
            u"<META http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">"_s));
        if (scripted) {
            // What the page's own scripts saw, through the input and change events alone.
            const QJsonObject model =
                QJsonDocument::fromJson(
                    m_chromium.evaluate(form, u"JSON.stringify(window.model)"_s).toString().toUtf8())
                    .object();
            for (const auto& [name, value] : expectedValues(description))
                QVERIFY2(model.value(name).toString() == value, qPrintable(name));
            for (const auto& [name, ticked] : expectedFlags()) {
                QVERIFY2(model.contains(name), qPrintable(name));
                QVERIFY2(model.value(name).toBool() == ticked, qPrintable(name));
            }
            QCOMPARE(model.value(u"shipping:b"_s).toBool(), true);
            QCOMPARE(model.value(u"shiptime:a"_s).toBool(), true);
        } else {
            const QJsonObject state = formState(m_chromium, form);
            for (const auto& [name, value] : expectedValues(description))
                QVERIFY2(valueOf(state, name) == value, qPrintable(name + u": "_s + valueOf(state, name)));
            for (const auto& [name, ticked] : expectedFlags())
                QVERIFY2(checkedOf(state, name) == ticked, qPrintable(name));
            QVERIFY(!checkedOf(state, u"shipping"_s, 0) && checkedOf(state, u"shipping"_s, 1));
            QVERIFY(checkedOf(state, u"shiptime"_s, 0) && !checkedOf(state, u"shiptime"_s, 1));
            QVERIFY(m_chromium.evaluate(form, u"window.submitted === undefined"_s).toBool());
        }
        QCOMPARE(m_chromium.pages().at(0).value(u"url"_s).toString(), fixtureUrl(page));
    }

    void unselectedChoicesAndNeitherOption() {
        const QString form = m_chromium.open(fixtureUrl(u"form.html"_s));
        QVERIFY(!form.isEmpty());
        m_chromium.evaluate(form, u"document.getElementsByName('shipping')[1].checked = true; 0"_s);
        lw::Listing listing;
        listing.choices.fill(lw::NoChoice);

        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(listing); }));
        const QJsonObject state = formState(m_chromium, form);
        QCOMPARE(valueOf(state, u"Quantity"_s), u"0"_s);
        QCOMPARE(valueOf(state, u"Duration"_s), u"1"_s);
        QCOMPARE(valueOf(state, u"numResubmit"_s), u"-1"_s);
        QCOMPARE(valueOf(state, u"ClosingTime"_s), u"-1"_s);
        QCOMPARE(valueOf(state, u"loc_cd"_s), u"0"_s);
        QCOMPARE(valueOf(state, u"giftSelected"_s), u"-1"_s);
        QCOMPARE(valueOf(state, u"Title"_s), QString()); // an empty title clears the field
        // Neither button selected: the groups keep what they had.
        QVERIFY(!checkedOf(state, u"shipping"_s, 0) && checkedOf(state, u"shipping"_s, 1));
        QVERIFY(!checkedOf(state, u"shiptime"_s, 0) && !checkedOf(state, u"shiptime"_s, 1));
    }

    void pasteFillsWhatThePartialFormHas() {
        const QString form = m_chromium.open(fixtureUrl(u"form-partial.html"_s));
        QVERIFY(!form.isEmpty());
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY(m_lotwright->messages.isEmpty());

        const QJsonObject state = formState(m_chromium, form);
        QVERIFY(!state.contains(u"Title"_s));
        QCOMPARE(m_chromium.evaluate(form, u"document.getElementsByName('StartPrice')[0].textContent"_s)
                     .toString(),
                 u"old StartPrice"_s);
        QVERIFY(checkedOf(state, u"shiptime"_s, 0)); // made, though the shipping pair lacks its second button
        QVERIFY(!checkedOf(state, u"shipping"_s, 0));
        QCOMPARE(valueOf(state, u"city"_s), u"横浜市 中区"_s);
        QCOMPARE(valueOf(state, u"ReservePrice"_s), u"800"_s);
        QVERIFY(checkedOf(state, u"aspj14"_s) && !checkedOf(state, u"aspj8"_s));
        QVERIFY(valueOf(state, u"Description"_s).startsWith(u"<META"_s));
    }

    void firstWindowWithoutTheFormGetsNothing() {
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        QTRY_COMPARE_WITH_TIMEOUT(m_chromium.pages().size(), 1, Patience);
        const QString form = m_chromium.open(fixtureUrl(u"form.html"_s));
        QVERIFY(!form.isEmpty());
        QCOMPARE(m_chromium.pages().size(), 2);

        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY(m_lotwright->messages.isEmpty());
        const QJsonObject state = formState(m_chromium, form);
        QCOMPARE(valueOf(state, u"Title"_s), u"old Title"_s);
        QVERIFY(checkedOf(state, u"aspj8"_s));
    }

    void pasteFollowsTheSellersPagesAndWindows() {
        const QString first = m_chromium.open(fixtureUrl(u"form-partial.html"_s));
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QCOMPARE(valueOf(formState(m_chromium, first), u"city"_s), u"横浜市 中区"_s);

        // The same window moves on to another page: the next Paste fills that one.
        m_chromium.evaluate(first,
                            u"location.href = %1; 0"_s.arg(u"'"_s + fixtureUrl(u"form.html"_s) + u"'"_s));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_chromium.evaluate(first, u"document.title"_s).toString() == u"listing form"_s, Patience);
        QVERIFY(m_chromium.waitLoaded(first));
        lw::Listing listing = sampleListing();
        listing.city = u"札幌市"_s;
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(listing); }));
        QVERIFY(m_lotwright->messages.isEmpty());
        QCOMPARE(valueOf(formState(m_chromium, first), u"city"_s), u"札幌市"_s);
        QCOMPARE(valueOf(formState(m_chromium, first), u"Title"_s), listing.title);

        // That window is closed and another opened: Paste finds the new one.
        QVERIFY(m_chromium.call(u"Target.closeTarget"_s, {{u"targetId"_s, first}}));
        const QString second = m_chromium.open(fixtureUrl(u"form.html"_s));
        listing.city = u"那覇市"_s;
        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(listing); }));
        QVERIFY(m_lotwright->messages.isEmpty());
        QCOMPARE(valueOf(formState(m_chromium, second), u"city"_s), u"那覇市"_s);
    }

    void windowsAreListedInOpeningOrder() {
        QStringList opened;
        for (const QString& page : {u"form.html"_s, u"form-partial.html"_s, u"form-scripted.html"_s})
            opened.append(m_chromium.open(fixtureUrl(page)));
        // Using a window moves it to the front of /json/list; the order must not follow it.
        m_chromium.call(u"Target.activateTarget"_s, {{u"targetId"_s, opened.at(0)}});
        m_chromium.call(u"Target.activateTarget"_s, {{u"targetId"_s, opened.at(2)}});

        const lw::BrowserResult<QList<lw::BrowserWindow>> listed = listWindows(*m_lotwright->driver);
        QVERIFY2(listed.ok(), qPrintable(listed.error));
        QStringList ids;
        for (const lw::BrowserWindow& window : listed.value)
            ids.append(window.targetId);
        QCOMPARE(ids, opened);
    }

    void minimizedTargetIsRestoredAndFilled() {
        const QString form = m_chromium.open(fixtureUrl(u"form.html"_s));
        const std::optional<QJsonObject> window =
            m_chromium.call(u"Browser.getWindowForTarget"_s, {{u"targetId"_s, form}});
        QVERIFY(window);
        const int windowId = window->value(u"windowId"_s).toInt();
        QVERIFY(m_chromium.call(
            u"Browser.setWindowBounds"_s,
            {{u"windowId"_s, windowId}, {u"bounds"_s, QJsonObject{{u"windowState"_s, u"minimized"_s}}}}));

        QVERIFY(m_lotwright->run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        const std::optional<QJsonObject> bounds =
            m_chromium.call(u"Browser.getWindowBounds"_s, {{u"windowId"_s, windowId}});
        QVERIFY(bounds);
        QCOMPARE(bounds->value(u"bounds"_s).toObject().value(u"windowState"_s).toString(), u"normal"_s);
        QCOMPARE(valueOf(formState(m_chromium, form), u"city"_s), u"横浜市 中区"_s);
    }

    void fixedPortReachesARunningBrowser() {
        lw::test::TempFolder folder;
        Lotwright other(folder.path());
        other.settings->write(lw::SettingsKey::BrowserPort, QString::number(m_chromium.port()));
        const QString form = m_chromium.open(fixtureUrl(u"form.html"_s));
        QVERIFY(other.run([&](lw::BrowserCommands& c) { c.paste(sampleListing()); }));
        QVERIFY(other.messages.isEmpty());
        QCOMPARE(valueOf(formState(m_chromium, form), u"ReservePrice"_s), u"800"_s);
        QVERIFY(!QFile::exists(other.paths.browserProfileFolder()));
    }

    void noBrowserRunningStartsOne() {
        lw::test::TempFolder folder;
        const BrowserStopper stopper{folder.path()};
        {
            Lotwright fresh(folder.path());
            QStringList switches = HeadlessChromium::standardSwitches();
            switches.removeAll(u"--no-sandbox"_s); // Lotwright adds it itself when run as root
            fresh.settings->write(lw::SettingsKey::BrowserArguments, switches.join(u' '));

            // Asking for the windows never starts a browser.
            const lw::BrowserResult<QList<lw::BrowserWindow>> none = listWindows(*fresh.driver);
            QVERIFY(none.ok() && none.value.isEmpty());
            QVERIFY(!QFile::exists(fresh.paths.browserProfileFolder()));

            QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
            QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
            const QFileDevice::Permissions mode = QFile::permissions(fresh.paths.browserProfileFolder());
            const QFileDevice::Permissions owner =
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;
            QCOMPARE(mode & owner, owner);
            QCOMPARE(mode & others, QFileDevice::Permissions());
        }
        // The next run finds the same browser through DevToolsActivePort.
        Lotwright next(folder.path());
        const lw::BrowserResult<QList<lw::BrowserWindow>> listed = listWindows(*next.driver);
        QVERIFY2(listed.ok(), qPrintable(listed.error));
        QCOMPARE(listed.value.size(), 1);
        QCOMPARE(listed.value.at(0).url, QUrl::fromLocalFile(next.paths.previewPath()).toString());
    }

    void staleActivePortIsNotTrusted_data() {
        QTest::addColumn<QByteArray>("answer"); // what the program on the port says; empty: nothing listens
        QTest::newRow("nothing listening") << QByteArray();
        QTest::newRow("another program answering HTTP")
            << QByteArray("<html><body>router login</body></html>");
        QTest::newRow("another browser's endpoint")
            << QByteArray("{\"Browser\":\"Chrome/1\",\"webSocketDebuggerUrl\":\"ws://127.0.0.1:PORT/devtools/"
                          "browser/other\"}");
    }

    void staleActivePortIsNotTrusted() {
        QFETCH(QByteArray, answer);
        lw::test::TempFolder folder;
        lw::test::LoopbackHttpServer squatter(answer, "application/json");
        QVERIFY(squatter.start());
        int port = squatter.port();
        if (answer.isEmpty())
            squatter.close();
        squatter.setBody(answer.replace("PORT", QByteArray::number(port)));
        const BrowserStopper stopper{folder.path()};
        folder.write(u"browser-profile/DevToolsActivePort"_s,
                     QByteArray::number(port) + "\n/devtools/browser/0a1b2c3d-lotwright\n");

        {
            Lotwright fresh(folder.path());
            fresh.settings->write(lw::SettingsKey::BrowserArguments,
                                  HeadlessChromium::standardSwitches().join(u' '));
            QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
            QVERIFY2(fresh.messages.isEmpty(), qPrintable(fresh.messages.join(u'\n')));
        }
        for (const QByteArray& line : squatter.requestLines())
            QCOMPARE(line, QByteArray("GET /json/version HTTP/1.1"));

        HeadlessChromium started;
        QVERIFY2(started.attach(folder.path() + u"/browser-profile"_s), qPrintable(started.error()));
        QVERIFY(started.port() != port);
        QList<QJsonObject> pages;
        QTRY_COMPARE_WITH_TIMEOUT((pages = started.pages()).size(), 1, Patience);
        QCOMPARE(pages.at(0).value(u"url"_s).toString(),
                 QUrl::fromLocalFile(folder.path() + u"/temp.html"_s).toString());
    }

    void browserProblemsAreExplained_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("mentioned");
        QTest::newRow("missing program") << u"/nonexistent/chromium"_s << u"BrowserPath"_s;
        QTest::newRow("not executable") << u"FILE"_s << u"BrowserPath"_s;
        QTest::newRow("program that is no browser") << u"/bin/true"_s << u"/bin/true"_s;
    }

    void browserProblemsAreExplained() {
        QFETCH(QString, program);
        QFETCH(QString, mentioned);
        lw::test::TempFolder folder;
        Lotwright fresh(folder.path());
        fresh.driver->setTimeouts(5000, 1500);
        if (program == u"FILE"_s)
            program = folder.write(u"chromium"_s, "not a program");
        fresh.settings->write(lw::SettingsKey::BrowserPath, program);

        QVERIFY(fresh.run([&](lw::BrowserCommands& c) { c.preview(sampleListing()); }));
        QCOMPARE(fresh.messages.size(), 1);
        QVERIFY2(fresh.messages.at(0).contains(mentioned), qPrintable(fresh.messages.at(0)));
        QVERIFY(fresh.messages.at(0).contains(fresh.paths.settingsPath));
        QVERIFY(QFile::exists(fresh.paths.previewPath()));
    }
};

QTEST_GUILESS_MAIN(BrowserChromiumTest)
#include "tst_browserchromium.moc"
