// Cost of one description of a full listing (every row and image included, Japanese text):
// htmlLines alone, htmlBytes (lines + code page 932), and HtmlCode (settings reads + atomic write),
// with the two ways of replacing the file on their own for comparison.

#include "html/HtmlCode.h"
#include "storage/ReplaceFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Measures what it costs to turn one full listing into its description file, as a whole and in
// parts. The benchmarks share one lazily built fixture with the listing, the settings and a
// temporary folder; the parts that are not under test are prepared before the timed loop. A
// reporter collects the times by benchmark name, and main sets them side by side after the run and
// holds the whole, HtmlCode, against its target in milliseconds.
lw::Listing fullListing() {
    lw::Listing l;
    l.title = u"【新品・未開封】限定モデル　送料無料　即決あり"_s;
    l.titleBackColor = 0xCCFFFF;
    for (int i = 0; i < lw::Listing::RowCount; ++i) {
        lw::ItemRow& row = l.rows[i];
        row.label = u"<b>項目"_s + QString::number(i + 1) + u"</b>"_s;
        row.labelBackColor = 0xEEEEEE;
        // The circled digits are in code page 932 but not in plain JIS X 0208, so the conversion
        // has to handle the vendor characters too. Line breaks and a font tag put markup and
        // several lines into each body.
        row.body = u"商品の状態は非常に良好です。①付属品あり、②箱あり。\r\n"
                   u"<font color=\"#FF0000\">ご入札前に必ずお読みください</font>\r\n"
                   u"発送は入金確認後、２～３日以内に行います。\r\n"
                   u"ノークレーム・ノーリターンでお願いいたします。"_s;
        row.bodyBackColor = 0xFFFFFF;
        row.included = lw::Ticked;
    }
    for (int i = 0; i < lw::Listing::ImageCount; ++i)
        l.images[i] = {u"http://img.example.net/items/photo_"_s + QString::number(i) + u".jpg"_s, lw::Ticked};
    l.showBoothBanner = lw::Ticked;
    l.boothBannerText = u"他の出品もご覧ください"_s;
    l.showPaymentBanner = lw::Ticked;
    l.paymentBannerText = u"Yahoo!かんたん決済対応"_s;
    return l;
}

// The order of the members matters: settings takes its path from folder, which therefore has to be
// constructed first.
struct Fixture {
    QTemporaryDir folder;
    lw::Settings settings{folder.filePath(u"lotwright.ini"_s)};
    lw::Listing listing = fullListing();

    Fixture() {
        QFile ini(settings.path());
        // There is no benchmark State here to mark as failed, so a settings file that cannot be
        // created ends the process.
        if (!ini.open(QIODevice::WriteOnly))
            std::abort();
        ini.write("[basicsetting]\r\nTopMost=True\r\ntxtID=seller_2026\r\nForm2Text1_0=600\r\n"
                  "Form2Text1_1=150\r\nForm2Text1_2=5\r\n");
        settings.setSellerId(u"seller_2026"_s);
    }
};

// Built on the first call and shared from then on. As a static it is destroyed at normal exit,
// which also removes the temporary folder.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// The settings are read once, ahead of the loop, so the result holds the building of the lines
// alone. BM_ReadHtmlSettings has the cost of the reads.
void BM_HtmlLines(benchmark::State& state) {
    const lw::HtmlSettings settings = lw::readHtmlSettings(fixture().settings);
    for (auto _ : state)
        benchmark::DoNotOptimize(lw::htmlLines(fixture().listing, settings));
}
BENCHMARK(BM_HtmlLines)->Unit(benchmark::kMicrosecond);

void BM_HtmlBytes(benchmark::State& state) {
    const lw::HtmlSettings settings = lw::readHtmlSettings(fixture().settings);
    std::size_t size = 0;
    for (auto _ : state) {
        const QByteArray bytes = lw::htmlBytes(fixture().listing, settings);
        size = bytes.size();
        // Passing the data pointer makes the result count as used, so the compiler cannot drop the
        // work.
        benchmark::DoNotOptimize(bytes.constData());
    }
    // Set once after the loop, as a plain value and not a rate: the size of the last description
    // made.
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_HtmlBytes)->Unit(benchmark::kMicrosecond);

// HtmlCode is handed the settings object and not the values read from it, so this cost is part of
// each of its calls.
void BM_ReadHtmlSettings(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(lw::readHtmlSettings(fixture().settings));
}
BENCHMARK(BM_ReadHtmlSettings)->Unit(benchmark::kMicrosecond);

// The baseline of the file write: the same bytes through QSaveFile, nothing else.
void BM_SaveFileAlone(benchmark::State& state) {
    // The description is made in advance, which leaves only the file work in the loop.
    const QByteArray bytes = lw::htmlBytes(fixture().listing, lw::readHtmlSettings(fixture().settings));
    const QString path = fixture().folder.filePath(u"baseline.html"_s);
    for (auto _ : state) {
        QSaveFile file(path);
        // The tests run in order and stop at the first failure; a short write counts as one, so
        // commit() is reached only with all the bytes written.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            state.SkipWithError("the baseline file could not be written");
    }
}
BENCHMARK(BM_SaveFileAlone)->Unit(benchmark::kMicrosecond);

// The replacement HtmlCode makes: a sibling file renamed over the old one, not flushed.
void BM_ReplaceNotSynced(benchmark::State& state) {
    const QByteArray bytes = lw::htmlBytes(fixture().listing, lw::readHtmlSettings(fixture().settings));
    // Each writing benchmark has a file name of its own, so none replaces a file that another one
    // left.
    const QString path = fixture().folder.filePath(u"replaced.html"_s);
    for (auto _ : state) {
        if (!lw::replaceFile(path, bytes, lw::Durability::NotSynced).ok)
            state.SkipWithError("the file could not be replaced");
    }
}
BENCHMARK(BM_ReplaceNotSynced)->Unit(benchmark::kMicrosecond);

// The whole path in one call, from the settings to the file in place. From the second iteration on
// it replaces an existing file, as the two file benchmarks do.
void BM_HtmlCode(benchmark::State& state) {
    const QString preview = fixture().folder.filePath(u"temp.html"_s);
    for (auto _ : state) {
        if (!lw::HtmlCode(fixture().listing, fixture().settings, preview).ok)
            state.SkipWithError("the description could not be written");
    }
}
// Microseconds here and on the other registrations: the reporter stores times in the registered
// unit, and main prints them all as us.
BENCHMARK(BM_HtmlCode)->Unit(benchmark::kMicrosecond);

// Prints the usual table and keeps each benchmark's time per run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // The default options include colour. When the output goes to a file or a pipe the plain table
    // is chosen, which keeps escape codes out of it.
    SummaryReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // The key is the full benchmark name. The registrations above set only a unit, which adds
        // nothing to the name, so main can look up the bare function names. A later run of the
        // same name replaces the earlier time.
        for (const Run& run : runs)
            m_microseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns -1 for a name without a run, a value that no measured time can take.
    double microseconds(const std::string& name) const {
        const auto found = m_microseconds.find(name);
        return found == m_microseconds.end() ? -1.0 : found->second;
    }

private:
    std::map<std::string, double> m_microseconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The times live in the local reporter, so they can still be read after the library is shut
    // down.
    benchmark::Shutdown();

    const double lines = reporter.microseconds("BM_HtmlLines");
    const double bytes = reporter.microseconds("BM_HtmlBytes");
    const double reads = reporter.microseconds("BM_ReadHtmlSettings");
    const double saveFile = reporter.microseconds("BM_SaveFileAlone");
    const double replace = reporter.microseconds("BM_ReplaceNotSynced");
    const double code = reporter.microseconds("BM_HtmlCode");
    if (lines < 0 || bytes < 0 || reads < 0 || saveFile < 0 || replace < 0 || code < 0)
        return 0; // some benchmarks were filtered out
    std::printf("htmlLines %.1f us, htmlBytes %.1f us, settings reads %.1f us, unflushed replacement of the "
                "same bytes %.1f us (QSaveFile, flushed: %.1f us), HtmlCode %.1f us\n",
                lines, bytes, reads, replace, saveFile, code);
    // The times are in microseconds, hence the division by 1000: 180 us gives 0.180 ms and meets
    // the target, 300 us gives 0.300 ms and prints MISSED. The exit code is 0 either way.
    constexpr double TargetMs = 0.25;
    std::printf("HtmlCode: %.3f ms (target <= %g ms)%s\n", code / 1000.0, TargetMs,
                code / 1000.0 <= TargetMs ? "" : "  MISSED");
    // Measured against 1 ms, so the ratio is the same number as the milliseconds above: 180 us
    // gives 0.180.
    std::printf("ratio: %.3f (HtmlCode / 1 ms, target well under 1)\n", code / 1000.0);
    return 0;
}
