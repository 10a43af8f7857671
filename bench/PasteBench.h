#pragma once

// What the two Paste benchmarks share: the listing they paste and the reporter that keeps each
// benchmark's time for the ratio.
#include "browser/FillTable.h"
#include "model/Listing.h"
#include "storage/FormProfile.h"

#include <benchmark/benchmark.h>

#include <map>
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
