// Start-up of the window against a bare Qt window with one label, both as real processes on the
// offscreen platform, measured in the same run: from the process start to its first exposed
// window and to its first painted frame, which each program reports on its standard output,
// followed by the resident memory of the idle window before it exits (lotwright does so with
// LOTWRIGHT_EXIT_WHEN_SHOWN=1). The programs run in turns, so each round of runs sees the same
// load on the machine; prints the median times, the median of the rounds' ratios and the resident
// memory (VmRSS) of the idle windows.
//
// LOTWRIGHT_BENCH_COMPARE=<another lotwright program> adds that build to every round, between the
// bare window and this build, and prints its figures beside this build's: a change measured
// before and after in one run.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

double median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Measure {
    QString program;
    QList<double> shownMs;   // one per run: to the first exposed window
    QList<double> paintedMs; // to the first painted frame
    QByteArray rss;
};

Measure g_bare;
Measure g_window;
Measure g_compared; // another build, when LOTWRIGHT_BENCH_COMPARE names one

// The median of each round's ratio, its runs made one after the other: a slow spell on a shared
// machine slows the whole round, where a ratio of two medians would take it whole whenever it
// falls on one program's median run.
double medianRatio(const QList<double>& times, const QList<double>& bare) {
    QList<double> ratios;
    for (qsizetype i = 0; i < std::min(times.size(), bare.size()); ++i)
        ratios.append(times[i] / bare[i]);
    return median(ratios);
}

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
    // The program prints "shown" the moment its window is exposed, the time until then is the
    // start-up, and "painted" once the first frame is painted. Its memory line comes later, from
    // the idle window; tearing the window down afterwards is not part of anything.
    QByteArray output;
    qint64 shown = -1;
    qint64 painted = -1;
    while (painted < 0 && process.waitForReadyRead(30000)) {
        output += process.readAllStandardOutput();
        const qint64 now = timer.nsecsElapsed();
        if (shown < 0 && output.contains("shown\n"))
            shown = now;
        if (output.contains("painted\n"))
            painted = now;
    }
    if (!process.waitForFinished(30000) || process.exitCode() != 0 || shown < 0 || painted < 0) {
        state.SkipWithError("the program did not start, paint and quit");
        return false;
    }
    into.shownMs.append(double(shown) / 1e6);
    into.paintedMs.append(double(painted) / 1e6);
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

// One iteration starts the bare window, the compared build if any, then lotwright, so that all
// see the same load.
void BM_StartupPair(benchmark::State& state) {
    for (auto _ : state) {
        if (!runOnce(g_bare.program, g_bare, state) ||
            (!g_compared.program.isEmpty() && !runOnce(g_compared.program, g_compared, state)) ||
            !runOnce(g_window.program, g_window, state))
            break;
    }
}

// A copy of `program` in a folder of its own, with a settings file that shows the item table,
// so that the developer's build/lotwright.ini is neither read nor written.
QString privateCopy(const QTemporaryDir& folder, const QString& program) {
    const QString copy = folder.filePath(u"lotwright"_s);
    if (!folder.isValid() || !QFile::copy(program, copy))
        return {};
    QFile settings(folder.filePath(u"lotwright.ini"_s));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("[basicsetting]\r\nOption1_0=True\r\n") < 0)
        return {};
    return copy;
}

void report(const char* name, const Measure& m) {
    std::printf("%s: first shown window %.1f ms, first painted frame %.1f ms, ratio to the bare window %.2f "
                "shown, %.2f painted; resident memory of the idle window %s\n",
                name, median(m.shownMs), median(m.paintedMs), medianRatio(m.shownMs, g_bare.shownMs),
                medianRatio(m.paintedMs, g_bare.paintedMs), m.rss.constData());
}

BENCHMARK(BM_StartupPair)->Unit(benchmark::kMillisecond)->Iterations(31)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_bare.program = QStringLiteral(LOTWRIGHT_BARE_WINDOW);
    QTemporaryDir folder;
    g_window.program = privateCopy(folder, QStringLiteral(LOTWRIGHT_PROGRAM));
    if (g_window.program.isEmpty()) {
        std::fprintf(stderr, "cannot copy %s\n", LOTWRIGHT_PROGRAM);
        return 1;
    }
    QTemporaryDir comparedFolder;
    const QString compared = qEnvironmentVariable("LOTWRIGHT_BENCH_COMPARE");
    if (!compared.isEmpty()) {
        g_compared.program = privateCopy(comparedFolder, compared);
        if (g_compared.program.isEmpty()) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(compared));
            return 1;
        }
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!g_bare.shownMs.isEmpty() && !g_window.shownMs.isEmpty()) {
        std::printf("start-up, medians of %lld runs each:\n",
                    static_cast<long long>(g_window.shownMs.size()));
        std::printf(
            "bare window: first shown window %.1f ms, first painted frame %.1f ms; resident memory of the "
            "idle window %s\n",
            median(g_bare.shownMs), median(g_bare.paintedMs), g_bare.rss.constData());
        if (!g_compared.shownMs.isEmpty())
            report("compared build", g_compared);
        report("lotwright", g_window);
        std::printf("ratio: %.2f (target <= 1.25)\n", medianRatio(g_window.shownMs, g_bare.shownMs));
    }
    return 0;
}
