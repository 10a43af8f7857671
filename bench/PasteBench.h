#pragma once

// What the two Paste benchmarks share: the listing they paste and the reporter that keeps each
// benchmark's time for the ratio.
#include "browser/BrowserCommands.h"
#include "browser/FillScript.h"
#include "browser/FillTable.h"
#include "model/Listing.h"
#include "storage/FormProfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lw::bench {

// A listing that fills every kind of element of the form, with long bodies.
inline Listing pasteListing() {
    using namespace Qt::StringLiterals;
    Listing listing;
    listing.title = u"ベンチマーク用の出品タイトル"_s;
    listing.amounts = {u"1000"_s, u"2000"_s, u"300"_s, u"5000"_s, u"800"_s};
    listing.city = u"横浜市"_s;
    listing.choices = {2, 5, 23, 3, 47, 8, 0};
    for (int i = 0; i < Listing::FlagCount; i += 2)
        listing.flags[i] = Ticked;
    listing.shippingPayer = 1;
    listing.shipTiming = 0;
    for (int i = 0; i < Listing::RowCount; ++i) {
        listing.rows[i].included = Ticked;
        listing.rows[i].body = u"説明の行です。\r\n二行目です。"_s.repeated(10);
    }
    return listing;
}

// The fill call's argument of a Paste of `listing` with the built-in profiles.
inline FillRequest pasteRequest(const Listing& listing, const QString& description) {
    FillContext context;
    context.description = description;
    QList<FillPlan> plans;
    for (const FormProfile& profile : builtInProfiles())
        plans.append(fillPlan(profile, listing, context));
    return fillRequest(plans, false);
}

// Whether `holds` came true within a few seconds, the events handled meanwhile.
inline bool waitUntil(const std::function<bool()>& holds) {
    for (int tries = 0; tries < 400; ++tries) {
        if (holds())
            return true;
        QEventLoop wait;
        QTimer::singleShot(5, &wait, &QEventLoop::quit);
        wait.exec();
    }
    return false;
}

// The expressions that send a page to `url` and tell when it has loaded there, for a fresh page.
inline QString navigateExpression(const QString& url) {
    using namespace Qt::StringLiterals;
    return callExpression(u"function (url) { location.replace(url); return 0; }"_s, url);
}
inline QString loadedExpression(const QString& url) {
    using namespace Qt::StringLiterals;
    return callExpression(
        u"function (url) { return location.href === url && document.readyState === 'complete'; }"_s, url);
}

// One Paste of `listing` timed from the click to its end and then until `settled` (the session's
// end sent, for a BiDi browser), in milliseconds; negative when it did not fill all 42 fields.
inline double timedPaste(
    BrowserCommands& commands, const Listing& listing,
    const std::function<bool()>& settled = [] { return true; }) {
    std::optional<PasteReport> report;
    QEventLoop loop;
    const auto pasted = QObject::connect(&commands, &BrowserCommands::pasted, &loop,
                                         [&](const PasteReport& r) { report = r; });
    const auto finished = QObject::connect(&commands, &BrowserCommands::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    commands.paste(listing);
    loop.exec();
    while (!settled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(pasted);
    QObject::disconnect(finished);
    return report && report->formFound && report->filled == 42 ? ms : -1;
}

// Paste and its floor client timed in turns on a fresh page each round (`fresh(n)` navigates to
// the form at "?r=n": a reload in Firefox would restore the old values), the one first in a round
// changing from round to round; each `timed` returns its time in milliseconds, or a negative one
// when it failed. Prints both medians and their ratio; false when a round failed.
inline bool interleave(const char* what, int rounds, const std::function<bool(int)>& fresh,
                       const std::function<double()>& paste, const std::function<double()>& floor) {
    std::vector<double> pastes;
    std::vector<double> floors;
    int page = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool pasteTurn = (round + turn) % 2 == 0;
            if (!fresh(++page)) {
                std::fprintf(stderr, "round %d: the page did not load\n", round);
                return false;
            }
            const double ms = pasteTurn ? paste() : floor();
            if (ms < 0) {
                std::fprintf(stderr, "round %d: %s failed\n", round,
                             pasteTurn ? "Paste" : "the floor client");
                return false;
            }
            (pasteTurn ? pastes : floors).push_back(ms);
        }
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    const double p = median(pastes);
    const double f = median(floors);
    std::printf("%s: %d rounds, median Paste %.2f ms, floor client %.2f ms: ratio: %.2f (target <= 1.25)\n",
                what, rounds, p, f, f > 0 ? p / f : 0.0);
    return true;
}

// Prints as usual and keeps each benchmark's time per iteration for the ratio; a benchmark that
// reported an error has none.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred)
                perIteration[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace lw::bench
