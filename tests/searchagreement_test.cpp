// Whole drawing runs with the plain reference scan and with the fast
// search, side by side: every value the element table holds, every line
// and circle the run gives the window, and how the run ends must be the
// same to the last bit. The same runs walked element by element compare
// what each search reports of its work as well.

#include "drawingrun.h"
#include "elementtable.h"
#include "fakeview.h"
#include "plainnumberlocale.h"
#include "searchsteps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Changes = std::vector<std::pair<Parameter, std::string>>;

struct RunRecord {
    RunOutcome outcome;
    ElementTable table;
    std::vector<std::string> progress;
    std::vector<std::string> averages;
    std::size_t canvasCalls = 0;
    std::uint64_t canvas = 0;
};

// A run on a table that an earlier run, with `earlier` changed from the
// defaults, has filled (none when `earlier` is empty).
RunRecord record(DrawingRun::Search search, const Changes& changes, const Changes& earlier)
{
    RunRecord r;
    const PlainNumberLocale locale;
    if (!earlier.empty()) {
        FakeView first;
        for (const auto& [parameter, text] : earlier)
            first.set(parameter, text);
        DrawingRun(first, r.table, locale, search).run();
    }
    FakeView view;
    for (const auto& [parameter, text] : changes)
        view.set(parameter, text);
    r.outcome = DrawingRun(view, r.table, locale, search).run();
    r.progress = view.progress;
    r.averages = view.averages;
    r.canvasCalls = view.canvas.calls.size();
    r.canvas = view.canvas.fingerprint();
    return r;
}

// Where two tables first differ in any bit: the entry (-1 when they do not)
// and the field with its two values.
struct Difference {
    int entry = -1;
    const char* field = "";
    double first = 0, second = 0;
};

Difference firstDifference(const ElementTable& a, const ElementTable& b)
{
    using Getter = double (ElementTable::*)(int) const;
    const std::pair<const char*, Getter> fields[] = {
        {"angle", &ElementTable::angle}, {"distance", &ElementTable::distance},
        {"x", &ElementTable::x},         {"y", &ElementTable::y},
        {"radius", &ElementTable::radius}};
    for (int i = 0; i < ElementTable::kSize; ++i)
        for (const auto& [name, get] : fields)
            if (std::bit_cast<std::uint64_t>((a.*get)(i))
                != std::bit_cast<std::uint64_t>((b.*get)(i)))
                return {i, name, (a.*get)(i), (b.*get)(i)};
    return {};
}

// Returns the reference run's record.
RunRecord expectSameRuns(const Changes& changes, const Changes& earlier = {})
{
    const RunRecord reference = record(DrawingRun::Search::reference, changes, earlier);
    const RunRecord fast = record(DrawingRun::Search::fast, changes, earlier);
    EXPECT_EQ(fast.outcome.status, reference.outcome.status);
    EXPECT_EQ(fast.outcome.faultKind, reference.outcome.faultKind);
    EXPECT_EQ(fast.outcome.fault, reference.outcome.fault);
    const Difference d = firstDifference(reference.table, fast.table);
    EXPECT_EQ(d.entry, -1) << d.field << " of element " << d.entry << ": reference "
                           << d.first << ", fast " << d.second;
    EXPECT_EQ(fast.progress, reference.progress);
    EXPECT_EQ(fast.averages, reference.averages);
    EXPECT_EQ(fast.canvasCalls, reference.canvasCalls);
    EXPECT_EQ(fast.canvas, reference.canvas);
    return reference;
}

struct RunCase {
    const char* name;
    Changes changes;
    RunOutcome::Status status;    // how the run ends
    std::size_t grownAtLeast = 0; // elements the run grows before it ends
    Changes earlier = {};
};

class SearchesAgree : public testing::TestWithParam<RunCase> {};

TEST_P(SearchesAgree, OverAWholeRun)
{
    const RunCase& c = GetParam();
    const RunRecord reference = expectSameRuns(c.changes, c.earlier);
    // The case is worth its name only if it runs as meant.
    EXPECT_EQ(reference.outcome.status, c.status) << faultCauseName(reference.outcome.fault.cause);
    EXPECT_GE(reference.progress.size(), c.grownAtLeast);
}

// The run's searches walked side by side, on a table as the earlier run
// leaves it: their traces agree too, at a fault as well.
TEST_P(SearchesAgree, ElementByElement)
{
    const RunCase& c = GetParam();
    ElementTable table;
    const PlainNumberLocale locale;
    if (!c.earlier.empty()) {
        FakeView first;
        for (const auto& [parameter, text] : c.earlier)
            first.set(parameter, text);
        DrawingRun(first, table, locale).run();
    }
    RunParameters parameters;
    for (const auto& [parameter, text] : c.changes)
        parameters[parameter] = locale.toNumber(text).value();
    ReferenceSearch reference;
    DivergenceSearch fast;
    const StepWalk walk = walkBoth(reference, fast, table, parameters);
    EXPECT_EQ(walk.difference, "");
}

using P = Parameter;
constexpr auto kCompleted = RunOutcome::Status::completed;
constexpr auto kFaulted = RunOutcome::Status::faulted;

INSTANTIATE_TEST_SUITE_P(
    Runs, SearchesAgree,
    testing::Values(
        RunCase{"defaults", {}, kCompleted},
        RunCase{"full_table", {{P::Imax, "2000"}}, kCompleted},
        RunCase{"three_per_degree", {{P::stepsPerDegree, "3"}}, kCompleted},
        RunCase{"ten_per_degree", {{P::stepsPerDegree, "10"}}, kCompleted},
        RunCase{"hundred_per_degree", {{P::stepsPerDegree, "100"}}, kCompleted},
        RunCase{"fractional_step", {{P::stepsPerDegree, "0.7"}}, kCompleted},
        // Candidates so close that the scores of some neighbouring ones, or
        // of all, differ by less than the search's margins.
        RunCase{"candidates_a_ten_thousandth_apart",
                {{P::M, "130"}, {P::MM, "130.01"}, {P::stepsPerDegree, "1e4"}, {P::Imax, "60"}},
                kCompleted},
        RunCase{"candidates_thirty_thousand_per_degree",
                {{P::M, "140"}, {P::MM, "141"}, {P::stepsPerDegree, "3e4"}, {P::Imax, "190"}},
                kCompleted},
        RunCase{"candidates_nearly_tied",
                {{P::M, "130"}, {P::MM, "130.0001"}, {P::stepsPerDegree, "1e8"},
                 {P::Imax, "60"}},
                kCompleted},
        RunCase{"scan_from_1", {{P::pc, "0"}}, kCompleted},
        RunCase{"scan_half", {{P::pc, "50"}}, kCompleted},
        RunCase{"scan_from_70_percent", {{P::pc, "70"}}, kCompleted},
        RunCase{"scan_last_only", {{P::pc, "100"}}, kCompleted},
        RunCase{"zone_100_to_180", {{P::M, "100"}, {P::MM, "180"}}, kCompleted},
        RunCase{"wide_zone", {{P::M, "90"}, {P::MM, "200"}}, kCompleted},
        RunCase{"whole_turn_zone", {{P::M, "0"}, {P::MM, "360"}, {P::Imax, "600"}}, kCompleted},
        RunCase{"one_candidate", {{P::M, "140"}, {P::MM, "140"}}, kCompleted},
        RunCase{"reversed_zone_downward",
                {{P::M, "150"}, {P::MM, "130"}, {P::stepsPerDegree, "-1"}}, kCompleted},
        RunCase{"reversed_zone_downward_fine",
                {{P::M, "150"}, {P::MM, "100"}, {P::stepsPerDegree, "-4"}}, kCompleted},
        RunCase{"reversed_zone_upward_is_empty", {{P::M, "150"}, {P::MM, "130"}}, kCompleted},
        RunCase{"angles_near_zero",
                {{P::f1, "0"}, {P::f2, "0.5"}, {P::f3, "1"}, {P::M, "0"}, {P::MM, "2"},
                 {P::stepsPerDegree, "10"}, {P::Imax, "300"}},
                kCompleted},
        RunCase{"equal_clearances",
                {{P::f1, "250000000"}, {P::f2, "250000100"}, {P::f3, "250000137"}, {P::M, "0"},
                 {P::MM, "2.98023223876953125e-08"}, {P::stepsPerDegree, "33554432"},
                 {P::Imax, "4"}},
                kCompleted},
        RunCase{"no_candidate_beats_the_start", {{P::f3, "300000000"}, {P::Imax, "40"}},
                kCompleted},
        RunCase{"on_a_table_a_longer_run_filled", {{P::Imax, "500"}}, kCompleted, 497,
                {{P::Imax, "1500"}, {P::M, "120"}}},
        // Seeds and settings that fault, at element 4 or further on.
        RunCase{"seed_gives_a_negative_candidate", {{P::f3, "-200"}}, kFaulted},
        RunCase{"seeds_beyond_doubles", {{P::f3, "1e308"}, {P::M, "1e308"}, {P::MM, "1e308"}},
                kFaulted},
        RunCase{"downward_steps_pass_zero",
                {{P::M, "-130"}, {P::MM, "-150"}, {P::stepsPerDegree, "-1"}}, kFaulted, 5},
        RunCase{"downward_zone_passes_zero_after_many_candidates",
                {{P::M, "-130"}, {P::MM, "-1600"}, {P::stepsPerDegree, "-1"}}, kFaulted},
        RunCase{"no_steps_per_degree", {{P::stepsPerDegree, "0"}}, kFaulted},
        RunCase{"step_too_small_to_advance", {{P::stepsPerDegree, "1e17"}}, kFaulted},
        RunCase{"past_the_table", {{P::Imax, "2001"}}, kFaulted, 1998},
        RunCase{"average_over_no_divisor", {{P::Imax, "160"}}, kFaulted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchesAgree, OverRandomParameters)
{
    std::mt19937 random(20261222);
    const auto pick = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const char* steps[] = {"0.5", "1", "2", "3", "7", "-1", "-3"};
    for (int run = 0; run < 24; ++run) {
        const double m = std::round(pick(20, 200));
        const double width = std::round(pick(0, 60));
        const std::string stepsPerDegree = steps[run % 7];
        const bool downward = stepsPerDegree[0] == '-';
        const Changes changes = {
            {Parameter::f1, std::to_string(int(pick(0, 720)))},
            {Parameter::f2, std::to_string(int(pick(0, 720)))},
            {Parameter::f3, std::to_string(int(pick(0, 1440)))},
            {Parameter::M, std::to_string(int(downward ? m + width : m))},
            {Parameter::MM, std::to_string(int(downward ? m : m + width))},
            {Parameter::stepsPerDegree, stepsPerDegree},
            {Parameter::pc, std::to_string(int(pick(-10, 110)))},
            {Parameter::Imax, std::to_string(int(pick(100, 700)))},
        };
        SCOPED_TRACE("random run " + std::to_string(run));
        expectSameRuns(changes);
        if (HasFailure())
            return;
    }
}

} // namespace
