// Paste as the seller runs it (window search, description file, 42 guarded writes) against the
// least a protocol client can do for the same writes: connect to the page and evaluate them once.
#include "HeadlessChromium.h"
#include "PasteBench.h"
#include "browser/BrowserCommands.h"
#include "browser/CdpBrowserDriver.h"
#include "browser/CdpProtocol.h"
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
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Bench {
    QTemporaryDir folder;
    lw::test::HeadlessChromium chromium;
    lw::ProgramPaths paths;
    std::unique_ptr<lw::Settings> settings;
    std::unique_ptr<lw::CdpBrowserDriver> driver;
    std::unique_ptr<lw::BrowserCommands> commands;
    QString formTarget;
    lw::Listing listing;
    QString description; // as Paste read it back from the file
};
Bench* bench = nullptr;

void BM_Paste(benchmark::State& state) {
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(bench->commands.get(), &lw::BrowserCommands::finished, &loop, &QEventLoop::quit);
        bench->commands->paste(bench->listing);
        loop.exec();
    }
}

void BM_MinimalClient(benchmark::State& state) {
    const lw::FillRequest request = lw::bench::pasteRequest(bench->listing, bench->description);
    const QString expression =
        u"("_s + lw::Cdp::ApplyWritesFunction + u").call(document, "_s +
        QString::fromUtf8(QJsonDocument(QJsonArray{request.json}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1) +
        u")"_s;
    QUrl url(u"ws://127.0.0.1/devtools/page/"_s + bench->formTarget);
    url.setPort(bench->chromium.port());
    for (auto _ : state) {
        QWebSocket socket;
        QEventLoop loop;
        QObject::connect(&socket, &QWebSocket::connected, &loop, [&] {
            socket.sendTextMessage(QString::fromUtf8(lw::Cdp::command(
                1, u"Runtime.evaluate"_s,
                {{u"expression"_s, expression}, {u"returnByValue"_s, true}, {u"awaitPromise"_s, true}},
                QString())));
        });
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
        socket.open(url);
        loop.exec();
        socket.abort();
    }
}

BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MinimalClient)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Bench state;
    bench = &state;
    if (!state.chromium.start(state.folder.filePath(u"browser-profile"_s))) {
        std::fprintf(stderr, "cannot start chromium: %s\n", qPrintable(state.chromium.error()));
        return 1;
    }
    state.paths.executablePath = state.folder.filePath(u"lotwright"_s);
    state.paths.programFolder = state.folder.path() + u"/"_s;
    state.paths.settingsPath = state.folder.filePath(u"lotwright.ini"_s);
    state.settings = std::make_unique<lw::Settings>(state.paths.settingsPath);
    state.driver = std::make_unique<lw::CdpBrowserDriver>(*state.settings, state.paths);
    state.commands = std::make_unique<lw::BrowserCommands>(*state.settings, state.paths, *state.driver);
    state.listing = lw::bench::pasteListing();
    state.chromium.closeAllPages();
    state.formTarget = state.chromium.open(
        QUrl::fromLocalFile(QStringLiteral(LOTWRIGHT_FIXTURE_DIR "/browser/form.html")).toString());
    if (state.formTarget.isEmpty()) {
        std::fprintf(stderr, "cannot open the form: %s\n", qPrintable(state.chromium.error()));
        return 1;
    }

    // One Paste first, to be sure that what is measured fills the form.
    {
        QEventLoop loop;
        QObject::connect(state.commands.get(), &lw::BrowserCommands::finished, &loop, &QEventLoop::quit);
        state.commands->paste(state.listing);
        loop.exec();
    }
    if (state.chromium.evaluate(state.formTarget, u"document.getElementsByName('Title')[0].value"_s)
            .toString() != state.listing.title) {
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
        std::printf("Paste against the minimal client: ratio: %.2f (target <= 2)\n", paste / minimal);
    state.commands.reset();
    state.driver.reset();
    state.chromium.stop();
    benchmark::Shutdown();
    return 0;
}
