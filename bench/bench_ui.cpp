// Start-up of the window against a bare Qt window with one label, both as real processes,
// measured in the same run: from the process start to its first exposed window and to its first
// painted frame, which each program reports on its standard output, followed by the resident
// memory of the idle window before it exits (lotwright does so with LOTWRIGHT_EXIT_WHEN_SHOWN=1).
// The programs run in turns, so each round of runs sees the same load on the machine; prints the
// median times, the median of the rounds' ratios and the resident memory (VmRSS) of the idle
// windows, split into the process's own memory (RssAnon) and the pages of files it has read
// (RssFile: libraries, the program, fonts).
//
// Each round also runs the bare window with a Japanese label in the window's font, for reference:
// the floor of any window that shows Japanese (the font's file pages and face). The rounds run
// on the offscreen platform, and again on X11 when Xvfb is installed (a private server for the
// run): the window system the window program uses, where giving a window its icon, for one,
// costs what the offscreen platform does not show.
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
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <list>
#include <memory>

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
    QStringList environment; // added to the platform's, "NAME=value"
    QList<double> shownMs;   // one per run: to the first exposed window
    QList<double> paintedMs; // to the first painted frame
    QList<double> rssKb;     // the idle window's VmRSS, RssAnon and RssFile
    QList<double> anonKb;
    QList<double> fileKb;
};

// One window system the rounds run on, with the programs measured there.
struct Platform {
    const char* name;
    const char* benchmark;
    QProcessEnvironment environment;
    Measure bare;
    Measure bareJapanese;
    Measure compared; // another build, when LOTWRIGHT_BENCH_COMPARE names one
    Measure window;
};

// The median of each round's ratio, its runs made one after the other: a slow spell on a shared
// machine slows the whole round, where a ratio of two medians would take it whole whenever it
// falls on one program's median run.
double medianRatio(const QList<double>& values, const QList<double>& bare) {
    QList<double> ratios;
    for (qsizetype i = 0; i < std::min(values.size(), bare.size()); ++i)
        ratios.append(values[i] / bare[i]);
    return median(ratios);
}

// The number of kB on the line of /proc/<pid>/status that starts with `key`, -1 without one.
double statusKb(const QByteArray& output, const char* key) {
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble();
    }
    return -1;
}

// Runs the program of `into` once to its first exposed window; false when it did not get there.
bool runOnce(const Platform& platform, Measure& into, benchmark::State& state) {
    QProcess process;
    QProcessEnvironment env = platform.environment;
    env.insert(u"LOTWRIGHT_EXIT_WHEN_SHOWN"_s, u"1"_s);
    for (const QString& entry : into.environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.setProgram(into.program);
    QElapsedTimer timer;
    timer.start();
    process.start();
    // The program prints "shown" the moment its window is exposed, the time until then is the
    // start-up, and "painted" once the first frame is painted. Its memory lines come later, from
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
    output += process.readAllStandardOutput();
    const double rss = statusKb(output, "VmRSS:");
    if (rss < 0) {
        state.SkipWithError("the program quit before its window was exposed");
        return false;
    }
    into.shownMs.append(double(shown) / 1e6);
    into.paintedMs.append(double(painted) / 1e6);
    into.rssKb.append(rss);
    into.anonKb.append(statusKb(output, "RssAnon:"));
    into.fileKb.append(statusKb(output, "RssFile:"));
    return true;
}

// One iteration starts the bare windows, the compared build if any, then lotwright, so that all
// see the same load.
void startupRound(benchmark::State& state, Platform* platform) {
    for (auto _ : state) {
        for (Measure* measure :
             {&platform->bare, &platform->bareJapanese, &platform->compared, &platform->window}) {
            if (!measure->program.isEmpty() && !runOnce(*platform, *measure, state))
                return;
        }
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

// An X server of the run's own, on a display it picks; null when Xvfb is not installed or does
// not start.
std::unique_ptr<QProcess> startXvfb(QString& display) {
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    if (xvfb.isEmpty())
        return nullptr;
    auto server = std::make_unique<QProcess>();
    // -displayfd: the server writes the display it chose once it accepts connections.
    server->start(
        xvfb, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s, u"-nolisten"_s, u"tcp"_s});
    QByteArray number;
    while (!number.endsWith('\n') && server->waitForReadyRead(10000))
        number += server->readAllStandardOutput();
    if (!number.endsWith('\n')) {
        server->kill();
        server->waitForFinished();
        return nullptr;
    }
    display = u':' + QString::fromLatin1(number.trimmed());
    return server;
}

QString megabytes(const QList<double>& kb) {
    return QString::number(median(kb) / 1024, 'f', 1) + u" MB"_s;
}

// The idle window's resident memory, with its parts when the program printed them (an older build
// prints VmRSS alone).
QString memory(const Measure& m) {
    QString text = megabytes(m.rssKb);
    if (median(m.anonKb) >= 0 && median(m.fileKb) >= 0)
        text += u" (its own "_s + megabytes(m.anonKb) + u", pages of files "_s + megabytes(m.fileKb) + u')';
    return text;
}

void report(const char* name, const Measure& m, const Measure& bare) {
    std::printf("%s: first shown window %.1f ms, first painted frame %.1f ms, ratio to the bare window %.2f "
                "shown, %.2f painted; resident memory of the idle window %s, %.2f of the bare window's\n",
                name, median(m.shownMs), median(m.paintedMs), medianRatio(m.shownMs, bare.shownMs),
                medianRatio(m.paintedMs, bare.paintedMs), qPrintable(memory(m)),
                medianRatio(m.rssKb, bare.rssKb));
}

void reportPlatform(const Platform& p) {
    if (p.bare.shownMs.isEmpty() || p.window.shownMs.isEmpty())
        return;
    std::printf("start-up on %s, medians of %lld runs each:\n", p.name,
                static_cast<long long>(p.window.shownMs.size()));
    std::printf(
        "bare window: first shown window %.1f ms, first painted frame %.1f ms; resident memory of the "
        "idle window %s\n",
        median(p.bare.shownMs), median(p.bare.paintedMs), qPrintable(memory(p.bare)));
    report("bare window with a Japanese label", p.bareJapanese, p.bare);
    if (!p.compared.shownMs.isEmpty())
        report("compared build", p.compared, p.bare);
    report("lotwright", p.window, p.bare);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString window = privateCopy(folder, QStringLiteral(LOTWRIGHT_PROGRAM));
    if (window.isEmpty()) {
        std::fprintf(stderr, "cannot copy %s\n", LOTWRIGHT_PROGRAM);
        return 1;
    }
    QTemporaryDir comparedFolder;
    QString compared = qEnvironmentVariable("LOTWRIGHT_BENCH_COMPARE");
    if (!compared.isEmpty()) {
        compared = privateCopy(comparedFolder, compared);
        if (compared.isEmpty()) {
            std::fprintf(stderr, "cannot copy %s\n",
                         qPrintable(qEnvironmentVariable("LOTWRIGHT_BENCH_COMPARE")));
            return 1;
        }
    }

    std::list<Platform> platforms;
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    platforms.push_back({"the offscreen platform", "BM_StartupRound", offscreen, {}, {}, {}, {}});
    QString display;
    const std::unique_ptr<QProcess> xvfb = startXvfb(display);
    if (xvfb) {
        QProcessEnvironment x11 = QProcessEnvironment::systemEnvironment();
        x11.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        x11.insert(u"DISPLAY"_s, display);
        platforms.push_back({"X11 (Xvfb)", "BM_StartupRoundX11", x11, {}, {}, {}, {}});
    }
    for (Platform& platform : platforms) {
        platform.bare.program = platform.bareJapanese.program = QStringLiteral(LOTWRIGHT_BARE_WINDOW);
        platform.bareJapanese.environment = QStringList{u"LOTWRIGHT_BARE_JAPANESE=1"_s};
        platform.compared.program = compared;
        platform.window.program = window;
        benchmark::RegisterBenchmark(platform.benchmark, startupRound, &platform)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(31)
            ->UseRealTime();
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const Platform& platform : platforms)
        reportPlatform(platform);
    std::printf("targets, against the bare window: shown <= 1.15, painted <= 1.35, idle memory <= 1.30\n");
    if (xvfb) {
        xvfb->terminate();
        xvfb->waitForFinished();
    }
    return 0;
}
