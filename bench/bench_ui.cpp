// Start-up of the window against a bare Qt window with one label, both as real processes on the
// offscreen platform, measured in the same run: from the process start to its first exposed
// window, which each program reports on its standard output with its resident memory before it
// exits (lotwright does so with LOTWRIGHT_EXIT_WHEN_SHOWN=1). Prints the ratio of the mean times
// and the resident memory (VmRSS) of both idle windows.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Measure {
    qint64 nanoseconds = 0;
    qint64 runs = 0;
    QByteArray rss;
    double meanMs() const { return runs ? double(nanoseconds) / double(runs) / 1e6 : 0; }
};

Measure g_bare;
Measure g_window;
QString g_windowProgram; // a copy of lotwright in a folder of its own, with its settings file

// Runs `program` once to its first exposed window; false when it did not get there.
bool runOnce(const QString& program, Measure& into, benchmark::State& state) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"LOTWRIGHT_EXIT_WHEN_SHOWN"_s, u"1"_s);
    process.setProcessEnvironment(env);
    process.setProgram(program);
    QElapsedTimer timer;
    timer.start();
    process.start();
    // The program prints its memory line the moment its window is exposed; the time until then
    // is the start-up. Tearing the window down afterwards is not part of it.
    QByteArray output;
    while (!output.contains('\n') && process.waitForReadyRead(30000))
        output += process.readAllStandardOutput();
    const qint64 elapsed = timer.nsecsElapsed();
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        state.SkipWithError("the program did not start and quit");
        return false;
    }
    into.nanoseconds += elapsed;
    ++into.runs;
    output += process.readAllStandardOutput();
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("VmRSS:"))
            into.rss = line.mid(6).trimmed();
    }
    if (into.rss.isEmpty()) {
        state.SkipWithError("the program quit before its window was exposed");
        return false;
    }
    return true;
}

void BM_BareWindowStartup(benchmark::State& state) {
    for (auto _ : state) {
        if (!runOnce(QStringLiteral(LOTWRIGHT_BARE_WINDOW), g_bare, state))
            break;
    }
}

void BM_LotwrightStartup(benchmark::State& state) {
    for (auto _ : state) {
        if (!runOnce(g_windowProgram, g_window, state))
            break;
    }
}

BENCHMARK(BM_BareWindowStartup)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();
BENCHMARK(BM_LotwrightStartup)->Unit(benchmark::kMillisecond)->Iterations(15)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A private copy, so that the developer's build/lotwright.ini is neither read nor written.
    QTemporaryDir folder;
    g_windowProgram = folder.filePath(u"lotwright"_s);
    if (!folder.isValid() || !QFile::copy(QStringLiteral(LOTWRIGHT_PROGRAM), g_windowProgram)) {
        std::fprintf(stderr, "cannot copy %s\n", LOTWRIGHT_PROGRAM);
        return 1;
    }
    QFile settings(folder.filePath(u"lotwright.ini"_s));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[basicsetting]\r\nOption1_0=True\r\n") < 0)
        return 1;
    settings.close();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (g_bare.runs && g_window.runs) {
        std::printf("start-up to the first shown window: lotwright %.1f ms, bare window %.1f ms\n",
                    g_window.meanMs(), g_bare.meanMs());
        std::printf("ratio: %.2f (target <= 1.5)\n", g_window.meanMs() / g_bare.meanMs());
        std::printf("resident memory of the idle window: lotwright %s, bare window %s\n",
                    g_window.rss.constData(), g_bare.rss.constData());
    }
    return 0;
}
