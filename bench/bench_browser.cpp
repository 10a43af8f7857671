// Paste in Chromium as the seller runs it (the window's driver: the browser that answers found,
// the window list, the description file, the profiles' signatures looked for and the writes made
// in one call, the report) against the least a DevTools client can do for the same fill: one call
// on a connection already open to the page. Timed in turns, a fresh page each round.
#include "HeadlessChromium.h"
#include "PasteBench.h"
#include "browser/AnyBrowserDriver.h"
#include "browser/BrowserCommands.h"
#include "browser/CdpProtocol.h"
#include "browser/FillScript.h"
#include "browser/FillTable.h"
#include "html/HtmlCode.h"
#include "storage/Cp932Codec.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "storage/TextHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <cstdio>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// Starts a headless Chromium on a profile in a temporary folder, opens the form there and builds
// three callables that `interleave` runs in turn: one loads a fresh page, one pastes through
// `BrowserCommands`, one sends the bare fill call over its own WebSocket. Both timed sides work on
// the same tab and the same listing. What the floor client needs (request, expression, connection)
// is made once before the rounds, so its time holds little but the call itself. The exit code is 1
// when the set-up or a round fails.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    lw::test::HeadlessChromium chromium;
    lw::ProgramPaths paths;
    paths.executablePath = folder.filePath(u"lotwright"_s);
    paths.programFolder = folder.path() + u"/"_s;
    paths.settingsPath = folder.filePath(u"lotwright.ini"_s);
    if (!chromium.start(paths.browserProfileFolder())) {
        std::fprintf(stderr, "cannot start chromium: %s\n", qPrintable(chromium.error()));
        return 1;
    }
    lw::Settings settings(paths.settingsPath);
    settings.write(lw::SettingsKey::BrowserPath, u"/usr/bin/chromium"_s);
    auto driver = std::make_unique<lw::AnyBrowserDriver>(settings, paths);
    auto commands = std::make_unique<lw::BrowserCommands>(settings, paths, *driver);
    const lw::Listing listing = lw::bench::pasteListing();
    chromium.closeAllPages();
    const QString form =
        QUrl::fromLocalFile(QStringLiteral(LOTWRIGHT_FIXTURE_DIR "/browser/form.html")).toString();
    const QString target = chromium.open(form);
    if (target.isEmpty()) {
        std::fprintf(stderr, "cannot open the form: %s\n", qPrintable(chromium.error()));
        return 1;
    }
    // `n` grows with every turn, so each address is new (n = 3 gives "?r=3"): the page of the turn
    // before, though complete, cannot pass for the one awaited.
    const auto fresh = [&](int n) {
        const QString url = form + u"?r="_s + QString::number(n);
        chromium.evaluate(target, lw::bench::navigateExpression(url));
        return lw::bench::waitUntil(
            [&] { return chromium.evaluate(target, lw::bench::loadedExpression(url)).toBool(); });
    };

    // No `settled` is given, so the clock stops as soon as `finished` has ended the loop.
    const auto paste = [&] {
        return lw::bench::timedPaste(*commands, listing);
    };

    // The floor: the same fill call, on a connection to the page opened once.
    lw::FillContext context;
    // Encoded and decoded again through CP932 and cut at the first NUL, so the text holds only
    // what survives that code page.
    context.description =
        lw::TrimAtNul(lw::Cp932Codec::decode(lw::htmlBytes(listing, lw::readHtmlSettings(settings))));
    const lw::FillRequest request = lw::bench::pasteRequest(listing, context.description);
    const QString expression = lw::callExpression(lw::ApplyWritesFunction, request.json);
    QUrl url(u"ws://127.0.0.1/devtools/page/"_s + target);
    url.setPort(chromium.port());
    QWebSocket socket;
    {
        QEventLoop loop;
        QObject::connect(&socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
        socket.open(url);
        loop.exec();
    }
    // Shared by all turns and raised before each send, so a reply can be matched to its own turn's
    // call.
    int id = 0;
    const auto floor = [&]() -> double {
        QEventLoop loop;
        bool filled = false;
        const auto answered =
            QObject::connect(&socket, &QWebSocket::textMessageReceived, &loop, [&](const QString& text) {
                const std::optional<lw::Cdp::Message> message = lw::Cdp::parseMessage(text.toUtf8());
                // Anything else on the socket is passed over and the loop goes on waiting.
                if (!message || message->id != id)
                    return;
                const lw::BrowserResult<QJsonObject> value = lw::Cdp::runtimeResult(message->result);
                const lw::BrowserResult<lw::WriteOutcomes> outcomes =
                    value.ok() ? lw::Cdp::parseWriteOutcomes(value.value, request)
                               : lw::BrowserResult<lw::WriteOutcomes>::failureOf(value);
                // One field not written is enough for -1, which makes `interleave` stop the run.
                filled = outcomes.ok() && outcomes.value.formFound && !outcomes.value.written.contains(false);
                loop.quit();
            });
        // Runs from before the command is built until its answer has been parsed.
        QElapsedTimer clock;
        clock.start();
        socket.sendTextMessage(QString::fromUtf8(lw::Cdp::command(
            ++id, u"Runtime.evaluate"_s,
            {{u"expression"_s, expression}, {u"returnByValue"_s, true}, {u"awaitPromise"_s, true}},
            QString())));
        loop.exec();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // The socket outlives the turn, while the handler refers to this turn's locals.
        QObject::disconnect(answered);
        return filled ? ms : -1;
    };

    // "20" gives 20 rounds; "0" or a word, which `atoi` reads as 0, gives 1.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const bool ok = lw::bench::interleave("Paste in Chromium against the minimal DevTools client", rounds,
                                          fresh, paste, floor);
    socket.abort();
    // `commands` was built on `*driver`, so it goes first, and both go before the browser stops.
    commands.reset();
    driver.reset();
    chromium.stop();
    return ok ? 0 : 1;
}
