// Paste in Firefox as the seller runs it (the window's driver: the browser that answers found,
// one WebDriver BiDi session, the window list, the profiles' signatures looked for and the writes
// made in one call, the session ended) against the fewest round trips the protocol allows for the
// same fill: connect, take a session, find the window, one call, end the session. Timed in turns,
// a fresh page each round: Paste until its session's end is sent, the floor client until that end
// is answered.
#include "HeadlessFirefox.h"
#include "PasteBench.h"
#include "browser/AnyBrowserDriver.h"
#include "browser/BidiProtocol.h"
#include "browser/BrowserCommands.h"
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
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebSocket>

#include <cstdio>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    lw::test::HeadlessFirefox firefox;
    lw::ProgramPaths paths;
    paths.executablePath = folder.filePath(u"lotwright"_s);
    paths.programFolder = folder.path() + u"/"_s;
    paths.settingsPath = folder.filePath(u"lotwright.ini"_s);
    if (!firefox.start(paths.firefoxProfileFolder())) {
        std::fprintf(stderr, "cannot start firefox: %s\n", qPrintable(firefox.error()));
        return 1;
    }
    lw::Settings settings(paths.settingsPath);
    auto driver = std::make_unique<lw::AnyBrowserDriver>(settings, paths);
    auto commands = std::make_unique<lw::BrowserCommands>(settings, paths, *driver);
    const lw::Listing listing = lw::bench::pasteListing();
    firefox.closeAllPages();
    const QString form =
        QUrl::fromLocalFile(QStringLiteral(LOTWRIGHT_FIXTURE_DIR "/browser/form.html")).toString();
    if (firefox.open(form) != 0) {
        std::fprintf(stderr, "cannot open the form: %s\n", qPrintable(firefox.error()));
        return 1;
    }
    // Between turns no session is held: the browser takes one at a time.
    const auto fresh = [&](int n) {
        if (!lw::bench::waitUntil([&] { return driver->bidi().idle(); }))
            return false;
        const QString url = form + u"?r="_s + QString::number(n);
        firefox.evaluate(0, lw::bench::navigateExpression(url));
        return lw::bench::waitUntil(
            [&] { return firefox.evaluate(0, lw::bench::loadedExpression(url)).toBool(); });
    };

    // Until the session's end is sent.
    const auto paste = [&] {
        return lw::bench::timedPaste(*commands, listing, [&] { return !driver->bidi().holdsSession(); });
    };

    const QString description =
        lw::TrimAtNul(lw::Cp932Codec::decode(lw::htmlBytes(listing, lw::readHtmlSettings(settings))));
    const lw::FillRequest request = lw::bench::pasteRequest(listing, description);
    const QUrl url(u"ws://127.0.0.1:%1/session"_s.arg(firefox.port()));
    const auto floor = [&]() -> double {
        QWebSocket socket;
        QEventLoop loop;
        int step = 0;
        bool filled = false;
        auto send = [&](const QString& method, const QJsonObject& params) {
            socket.sendTextMessage(QString::fromUtf8(lw::Bidi::command(++step, method, params)));
        };
        QObject::connect(&socket, &QWebSocket::connected, &loop,
                         [&] { send(u"session.new"_s, lw::Bidi::newSessionParams()); });
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &loop, [&](const QString& text) {
            const std::optional<lw::Bidi::Message> message = lw::Bidi::parseMessage(text.toUtf8());
            if (!message || message->id != step)
                return;
            if (step == 1) {
                send(u"browsingContext.getTree"_s, {{u"maxDepth"_s, 0}});
            } else if (step == 2) {
                const QString context = lw::Bidi::parseTree(message->result).value(0).id;
                QJsonObject params = lw::Bidi::callFunctionParams(
                    QString(), QString(), lw::ApplyWritesFunction, QJsonArray{request.json});
                params.remove(u"this"_s);
                params.insert(u"target"_s, QJsonObject{{u"context"_s, context}});
                send(u"script.callFunction"_s, params);
            } else if (step == 3) {
                const lw::BrowserResult<QJsonValue> value = lw::Bidi::parseCallResult(message->result);
                const lw::BrowserResult<lw::WriteOutcomes> outcomes =
                    value.ok() ? lw::writeOutcomesFrom(value.value, request)
                               : lw::BrowserResult<lw::WriteOutcomes>::failureOf(value);
                filled = outcomes.ok() && outcomes.value.formFound && !outcomes.value.written.contains(false);
                send(u"session.end"_s, {});
            } else {
                loop.quit();
            }
        });
        QElapsedTimer clock;
        clock.start();
        socket.open(url);
        loop.exec();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        socket.close();
        return filled ? ms : -1;
    };

    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const bool ok = lw::bench::interleave("Paste in Firefox against the minimal BiDi client", rounds, fresh,
                                          paste, floor);
    commands.reset();
    driver.reset();
    firefox.stop();
    return ok ? 0 : 1;
}
