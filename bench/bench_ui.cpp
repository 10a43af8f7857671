// Start-up of the window against a bare Qt window with one label, both as real processes on the
// offscreen platform, measured in the same run: from the process start to its first exposed
// window, which each program reports on its standard output, followed by the resident memory of
// the idle window before it exits (lotwright does so with LOTWRIGHT_EXIT_WHEN_SHOWN=1). The two
// run in turns, so each pair of runs sees the same load on the machine; prints the median times,
// the median of the pairs' ratios and the resident memory (VmRSS) of both idle windows.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Measure {
    QList<qint64> nanoseconds; // one per run
    QByteArray rss;
    // The median: one run slowed down by another process on the machine does not move it.
    double medianMs() const {
        if (nanoseconds.isEmpty())
            return 0;
        QList<qint64> sorted = nanoseconds;
        std::sort(sorted.begin(), sorted.end());
        const qsizetype mid = sorted.size() / 2;
        const double median =
            sorted.size() % 2 ? double(sorted[mid]) : (double(sorted[mid - 1]) + double(sorted[mid])) / 2;
        return median / 1e6;
    }
};

Measure g_bare;
Measure g_window;

// The ratio of each pair's two runs, made one after the other: a slow spell on a shared machine
// slows both, where a ratio of the two medians would take it whole whenever it falls on one
// program's median run.
double medianPairRatio() {
    QList<double> ratios;
    for (qsizetype i = 0; i < std::min(g_window.nanoseconds.size(), g_bare.nanoseconds.size()); ++i)
        ratios.append(double(g_window.nanoseconds[i]) / double(g_bare.nanoseconds[i]));
    std::sort(ratios.begin(), ratios.end());
    const qsizetype mid = ratios.size() / 2;
    return ratios.size() % 2 ? ratios[mid] : (ratios[mid - 1] + ratios[mid]) / 2;
}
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
    // The program prints "shown" the moment its window is exposed; the time until then is the
    // start-up. Its memory line comes later, from the idle window; tearing the window down
    // afterwards is not part of anything.
    QByteArray output;
    while (!output.contains('\n') && process.waitForReadyRead(30000))
        output += process.readAllStandardOutput();
    const qint64 elapsed = timer.nsecsElapsed();
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        state.SkipWithError("the program did not start and quit");
        return false;
    }
    into.nanoseconds.append(elapsed);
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

// One iteration starts the bare window and then lotwright, so that both see the same load.
void BM_StartupPair(benchmark::State& state) {
    for (auto _ : state) {
        if (!runOnce(QStringLiteral(LOTWRIGHT_BARE_WINDOW), g_bare, state) ||
            !runOnce(g_windowProgram, g_window, state))
            break;
    }
}

BENCHMARK(BM_StartupPair)->Unit(benchmark::kMillisecond)->Iterations(31)->UseRealTime();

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

    if (!g_bare.nanoseconds.isEmpty() && !g_window.nanoseconds.isEmpty()) {
        std::printf(
            "start-up to the first shown window, median of %lld runs each: lotwright %.1f ms, bare window "
            "%.1f ms\n",
            static_cast<long long>(g_window.nanoseconds.size()), g_window.medianMs(), g_bare.medianMs());
        std::printf("ratio: %.2f (target <= 1.5)\n", medianPairRatio());
        std::printf("resident memory of the idle window: lotwright %s, bare window %s\n",
                    g_window.rss.constData(), g_bare.rss.constData());
    }
    return 0;
}
