// The listing file against the bare file operations it is built from, measured in one run and
// printed as ratios: LoadListing against 144 open-read-close cycles of the same file (the work of
// 144 separate profile reads), LoadListing of a 50 MB listing against one read of that file,
// SaveListing against one atomic replacement with the same bytes (QSaveFile) and the folder flushed
// after it, as a save must be to survive a power loss. Each is run three times and the fastest run
// counts, on both sides of a ratio alike, so that other work on the machine does not decide it.
#include "model/ChoiceLists.h"
#include "storage/ListingFile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

lw::Listing fullListing() {
    lw::Listing l;
    l.title = u"①限定品 ～㈱髙田商店～ 送料無料"_s;
    l.titleBackColor = 0x00FFEEDD;
    for (int i = 0; i < lw::Listing::RowCount; ++i) {
        lw::ItemRow& r = l.rows[i];
        r.label = u"項目%1"_s.arg(i);
        r.labelBackColor = 0x102030 + i;
        r.body = u"商品の状態：未使用に近い\r\n付属品：箱、説明書\r\n\r\n<b>ご注意</b>：%1"_s.arg(i);
        r.bodyBackColor = 0xC0C0C0;
        r.included = 1;
    }
    for (int n = 0; n < lw::Listing::FlagCount; ++n)
        l.flags[n] = n % 2;
    for (int n = 0; n < lw::Listing::ChoiceCount; ++n)
        l.choices[n] = int(lw::choiceList(n).size()) - 1;
    l.shippingPayer = 1;
    l.shipTiming = 0;
    l.city = u"髙崎市"_s;
    for (int n = 0; n < lw::Listing::AmountCount; ++n)
        l.amounts[n] = QString::number(1000 * (n + 1));
    for (int i = 0; i < lw::Listing::ImageCount; ++i) {
        l.images[i].url = u"https://img.example/item/%1.jpg"_s.arg(i);
        l.images[i].included = 1;
    }
    return l;
}

struct Files {
    QTemporaryDir dir;
    QString listing;
    QString plain;
    QString large;
    QByteArray bytes;

    Files() {
        listing = dir.filePath(u"full.qlx"_s);
        plain = dir.filePath(u"plain.qlx"_s);
        large = dir.filePath(u"large.qlx"_s);
        if (!lw::SaveListing(fullListing(), listing).ok)
            qFatal("cannot write the benchmark listing");
        QFile f(listing);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read the benchmark listing");
        bytes = f.readAll();

        // 50 MB: the 144 entries after lines of another tool's own keys, and long values.
        QByteArray big = "[basicsetting]\r\n"_ba;
        for (int i = 0; big.size() < 25 * 1024 * 1024; ++i)
            big += "OtherTool_" + QByteArray::number(i) + "=" + QByteArray(60, 'x') + "\r\n";
        big += bytes.sliced(bytes.indexOf('\n') + 1);
        while (big.size() < 50 * 1024 * 1024)
            big += "Note=" + QByteArray(1000, 'y') + "\r\n";
        QFile out(large);
        if (!out.open(QIODevice::WriteOnly) || out.write(big) != big.size())
            qFatal("cannot write the large listing");
    }
};

Files& files() {
    static Files instance;
    return instance;
}

void BM_LoadListing(benchmark::State& state) {
    const QString path = files().listing;
    for (auto _ : state)
        benchmark::DoNotOptimize(lw::LoadListing(path));
}
BENCHMARK(BM_LoadListing)->Repetitions(3);

void BM_OpenReadClose144(benchmark::State& state) {
    const QString path = files().listing;
    for (auto _ : state) {
        for (int i = 0; i < 144; ++i) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                benchmark::DoNotOptimize(f.readAll());
        }
    }
}
BENCHMARK(BM_OpenReadClose144)->Repetitions(3);

void BM_LoadLargeListing(benchmark::State& state) {
    const QString path = files().large;
    for (auto _ : state)
        benchmark::DoNotOptimize(lw::LoadListing(path));
}
BENCHMARK(BM_LoadLargeListing)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_ReadLargeFile(benchmark::State& state) {
    const QString path = files().large;
    for (auto _ : state) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_ReadLargeFile)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_SaveListing(benchmark::State& state) {
    const lw::Listing listing = fullListing();
    const QString path = files().listing;
    for (auto _ : state)
        benchmark::DoNotOptimize(lw::SaveListing(listing, path));
}
BENCHMARK(BM_SaveListing)->Repetitions(3);

void BM_AtomicWrite(benchmark::State& state) {
    const QByteArray& bytes = files().bytes;
    const QString path = files().plain;
    for (auto _ : state) {
        QSaveFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(bytes);
            benchmark::DoNotOptimize(f.commit());
        }
    }
}
BENCHMARK(BM_AtomicWrite)->Repetitions(3);

// The same with the folder flushed after the rename, as a save reported done must be.
void BM_DurableAtomicWrite(benchmark::State& state) {
    const QByteArray& bytes = files().bytes;
    const QString path = files().plain;
    const QByteArray folder = QFile::encodeName(files().dir.path());
    for (auto _ : state) {
        QSaveFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(bytes);
            benchmark::DoNotOptimize(f.commit());
        }
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(fd);
        ::close(fd);
    }
}
BENCHMARK(BM_DurableAtomicWrite)->Repetitions(3);

// Keeps the fastest time per iteration of every benchmark for the ratio lines.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            const double time = run.real_accumulated_time / double(run.iterations);
            const auto [it, added] = perIteration.emplace(run.run_name.function_name, time);
            if (!added && time < it->second)
                it->second = time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void printRatio(const RecordingReporter& r, const char* what, const char* measured, const char* baseline,
                double target) {
    const auto m = r.perIteration.find(measured);
    const auto b = r.perIteration.find(baseline);
    if (m == r.perIteration.end() || b == r.perIteration.end() || b->second <= 0)
        return;
    const double ratio = m->second / b->second;
    if (target <= 0) { // for comparison only
        std::printf("%s: %.2fx\n", what, ratio);
        return;
    }
    std::printf("%s: %.2fx (target <= %gx)%s\n", what, ratio, target, ratio <= target ? "" : "  MISSED");
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatio(reporter, "LoadListing / 144 open-read-close", "BM_LoadListing", "BM_OpenReadClose144", 2);
    printRatio(reporter, "LoadListing of 50 MB / one read of the file", "BM_LoadLargeListing",
               "BM_ReadLargeFile", 2);
    // A save is flushed to the disk, the folder included: the durable replacement is the baseline.
    printRatio(reporter, "SaveListing / one atomic write (QSaveFile, folder not synced)", "BM_SaveListing",
               "BM_AtomicWrite", 0);
    printRatio(reporter, "SaveListing / one atomic write with the folder synced", "BM_SaveListing",
               "BM_DurableAtomicWrite", 2);
    benchmark::Shutdown();
    return 0;
}
