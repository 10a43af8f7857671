// Paste in Firefox as the seller runs it (the window's driver: the browser that answers found,
// one WebDriver BiDi session, window list, document, 42 guarded writes, the session ended) against
// the least a BiDi client can do for the same writes: connect, take a session, find the window,
// evaluate the writes once, end the session.
#include "HeadlessFirefox.h"
#include "PasteBench.h"
#include "browser/AnyBrowserDriver.h"
#include "browser/BidiProtocol.h"
#include "browser/BrowserCommands.h"
#include "browser/FillScript.h"
#include "browser/FillTable.h"
#include "storage/Cp932Codec.h"
#include "storage/Settings.h"
#include "storage/TextHelpers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Bench {
    QTemporaryDir folder;
    lw::test::HeadlessFirefox firefox;
    lw::ProgramPaths paths;
    std::unique_ptr<lw::Settings> settings;
    std::unique_ptr<lw::AnyBrowserDriver> driver;
    std::unique_ptr<lw::BrowserCommands> commands;
    lw::Listing listing;
    QString description;
};
Bench* bench = nullptr;

void BM_Paste(benchmark::State& state) {
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(bench->commands.get(), &lw::BrowserCommands::finished, &loop, &QEventLoop::quit);
        bench->commands->paste(bench->listing);
        loop.exec();
        // The session is ended once the command is; the next Paste needs it ended.
        while (bench->driver->bidi().holdsSession())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void BM_MinimalClient(benchmark::State& state) {
    const lw::FillRequest request = lw::bench::pasteRequest(bench->listing, bench->description);
    // The same request as Paste makes: the profiles' signatures looked for, the writes made.
    const QString expression =
        u"("_s + lw::ApplyWritesFunction + u").call(document, "_s +
        QString::fromUtf8(QJsonDocument(QJsonArray{request.json}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1) +
        u")"_s;
    const QUrl url(u"ws://127.0.0.1:%1/session"_s.arg(bench->firefox.port()));
    for (auto _ : state) {
        QWebSocket socket;
        QEventLoop loop;
        int step = 0;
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
                send(u"script.evaluate"_s, {{u"expression"_s, expression},
                                            {u"target"_s, QJsonObject{{u"context"_s, context}}},
                                            {u"awaitPromise"_s, true},
                                            {u"resultOwnership"_s, u"none"_s}});
            } else if (step == 3) {
                const lw::BrowserResult<QJsonValue> value = lw::Bidi::parseCallResult(message->result);
                const lw::BrowserResult<lw::WriteOutcomes> outcomes =
                    value.ok() ? lw::writeOutcomesFrom(value.value, request)
                               : lw::BrowserResult<lw::WriteOutcomes>::failureOf(value);
                if (!outcomes.ok() || !outcomes.value.formFound || outcomes.value.written.contains(false))
                    state.SkipWithError("the minimal client did not fill the form");
                send(u"session.end"_s, {});
            } else {
                loop.quit();
            }
        });
        socket.open(url);
        loop.exec();
        socket.close();
    }
}

BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MinimalClient)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Bench state;
    bench = &state;
    if (!state.firefox.start(state.folder.filePath(u"firefox-profile"_s))) {
        std::fprintf(stderr, "cannot start firefox: %s\n", qPrintable(state.firefox.error()));
        return 1;
    }
    state.paths.executablePath = state.folder.filePath(u"lotwright"_s);
    state.paths.programFolder = state.folder.path() + u"/"_s;
    state.paths.settingsPath = state.folder.filePath(u"lotwright.ini"_s);
    state.settings = std::make_unique<lw::Settings>(state.paths.settingsPath);
    state.driver = std::make_unique<lw::AnyBrowserDriver>(*state.settings, state.paths);
    state.commands = std::make_unique<lw::BrowserCommands>(*state.settings, state.paths, *state.driver);
    state.listing = lw::bench::pasteListing();
    state.firefox.closeAllPages();
    const int form = state.firefox.open(
        QUrl::fromLocalFile(QStringLiteral(LOTWRIGHT_FIXTURE_DIR "/browser/form.html")).toString());
    if (form != 0) {
        std::fprintf(stderr, "cannot open the form: %s\n", qPrintable(state.firefox.error()));
        return 1;
    }
    {
        QEventLoop loop;
        QObject::connect(state.commands.get(), &lw::BrowserCommands::finished, &loop, &QEventLoop::quit);
        state.commands->paste(state.listing);
        loop.exec();
    }
    while (state.driver->bidi().holdsSession())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (state.firefox.evaluate(form, u"document.getElementsByName('Title')[0].value"_s).toString() !=
        state.listing.title) {
        std::fprintf(stderr, "Paste did not fill the form\n");
        return 1;
    }
    QFile file(state.paths.previewPath());
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    state.description = lw::TrimAtNul(lw::Cp932Codec::decode(file.readAll()));

    benchmark::Initialize(&argc, argv);
    lw::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double paste = reporter.perIteration["BM_Paste"];
    const double minimal = reporter.perIteration["BM_MinimalClient"];
    if (paste > 0 && minimal > 0)
        std::printf("Paste in Firefox against the minimal BiDi client: ratio: %.2f (target <= 2)\n",
                    paste / minimal);
    state.commands.reset();
    state.driver.reset();
    state.firefox.stop();
    benchmark::Shutdown();
    return 0;
}
