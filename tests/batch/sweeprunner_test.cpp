/*
 * Checks that a sweep over one parameter gives for each value what a single run with that value
 * gives, and that the command line's view keeps the same divergences however they reach it. The
 * value lists are tested first, on their own. SweepRunner's points are then compared with
 * DrawingRun driving a FakeView, whose recorded lines serve as the reference. The remaining suites
 * feed CommandLineView with and without a listener for its lines and compare what it kept bit by
 * bit.
 */
#include "sweeprunner.h"

#include "commandlineview.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "fakeview.h"
#include "faultmessage.h"
#include "plainnumberlocale.h"
#include "runtexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>

namespace {

struct ValuesCase {
    const char* name;
    double from, to, step;
    int decimals;
    // Unset where the request must be refused, which is a different answer from an empty list.
    std::optional<std::vector<double>> expected;
};

class SweepValues : public testing::TestWithParam<ValuesCase> {};

TEST_P(SweepValues, StepFromTheFirstToTheLast)
{
    const ValuesCase& c = GetParam();
    EXPECT_EQ(SweepRunner::values(c.from, c.to, c.step, c.decimals), c.expected);
}

// With 151 as the end, the step after 150 would land on 155, so the list stops at 150. A zero step
// is accepted only where first and last are equal. From 0 to 1e7 by 1 would need 10,000,001
// values, which is refused as too many.
INSTANTIATE_TEST_SUITE_P(
    Cases, SweepValues,
    testing::Values(
        ValuesCase{"upward", 140, 150, 5, 0, std::vector<double>{140, 145, 150}},
        ValuesCase{"lastBeyondTheEnd", 140, 151, 5, 0, std::vector<double>{140, 145, 150}},
        ValuesCase{"downward", 150, 149, -0.5, 1, std::vector<double>{150, 149.5, 149}},
        ValuesCase{"oneValue", 3, 3, 0, 0, std::vector<double>{3}},
        // 0.1 is not a double: without rounding to its decimals, 0.3 would
        // come out as 0.30000000000000004.
        ValuesCase{"decimalSteps", 0, 0.3, 0.1, 1, std::vector<double>{0, 0.1, 0.2, 0.3}},
        ValuesCase{"zeroStep", 1, 2, 0, 0, std::nullopt},
        ValuesCase{"wrongWay", 2, 1, 1, 0, std::nullopt},
        ValuesCase{"tooMany", 0, 1e7, 1, 0, std::nullopt},
        ValuesCase{"notFinite", 0, HUGE_VAL, 1, 0, std::nullopt}),
    [](const testing::TestParamInfo<ValuesCase>& info) { return std::string(info.param.name); });

TEST(SweepValues, ReachTheEndThroughRounding)
{
    // (180 - 135) / 0.1 is 449.99999999999994 in doubles.
    const auto values = SweepRunner::values(135, 180, 0.1, 1);
    ASSERT_TRUE(values);
    // 450 steps and the first value make 451. Cutting the quotient 449.99999999999994 down to 449
    // steps would end the list at 179.9.
    ASSERT_EQ(values->size(), 451u);
    EXPECT_EQ(values->back(), 180);
    EXPECT_EQ((*values)[3], 135.3);
}

// Digits after the point are counted, and a sign makes no difference. An exponent form gives -1
// rather than 0, as 0 would mean rounding 0.001 to a whole number.
TEST(SweepValues, DecimalPlacesOfATextTellHowToRound)
{
    EXPECT_EQ(SweepRunner::decimalPlaces("140"), 0);
    EXPECT_EQ(SweepRunner::decimalPlaces("0.25"), 2);
    EXPECT_EQ(SweepRunner::decimalPlaces("-1.5"), 1);
    EXPECT_EQ(SweepRunner::decimalPlaces("1e-3"), -1);
}

TEST(SweepRunnerTest, EachPointIsTheSingleRunWithThatValue)
{
    const PlainNumberLocale locale;
    SweepRunner runner(Parameter::MM, CommandLineView::defaultTexts(), locale);
    const std::vector<double> values = {140, 150, 180};
    std::mutex mutex;
    std::map<std::size_t, std::vector<double>> divergencesOf;
    // May be called from several runs at once, hence the lock around the map. emplace adds nothing
    // for a key already there, so a value whose divergences came twice fails here.
    runner.onDivergences = [&](std::size_t index, const std::vector<double>& divergences) {
        const std::lock_guard lock(mutex);
        EXPECT_TRUE(divergencesOf.emplace(index, divergences).second) << index;
    };
    const std::vector<SweepPoint> points = runner.run(values, 3);
    ASSERT_EQ(points.size(), 3u);
    ASSERT_EQ(divergencesOf.size(), 3u);
    // The same runner sweeps again with nobody listening, and with 2 as the second argument
    // instead of 3; neither may change a result.
    runner.onDivergences = nullptr;
    const std::vector<SweepPoint> lean = runner.run(values, 2);
    for (std::size_t k = 0; k < values.size(); ++k) {
        FakeView view;
        view.set(Parameter::MM, locale.toText(values[k]));
        ElementTable table;
        ASSERT_EQ(DrawingRun(view, table, locale).run().status, RunOutcome::Status::completed);
        const SweepPoint& point = points[k];
        EXPECT_EQ(point.value, values[k]);
        ASSERT_TRUE(point.mean);
        // The view has the average only as text, so the sweep's number is put through the same
        // locale before comparing.
        EXPECT_EQ(locale.toText(*point.mean), view.averages.back());
        // The divergences of elements 161 to 1200, in order, as the
        // progress lines showed them, handed over with the value's index.
        const std::vector<double>& divergences = divergencesOf[k];
        ASSERT_EQ(divergences.size(), 1040u);
        // The first progress line is for element 4, so element 161 has index 161 - 4 = 157, and
        // element 1200 has index 1196.
        for (std::size_t e = 0; e < divergences.size(); ++e)
            EXPECT_EQ(std::to_string(161 + e) + "   " + locale.toText(divergences[e]),
                      view.progress[157 + e]);
        EXPECT_EQ(point.lastDivergence, divergences.back());
        double sum = 0;
        for (const double d : divergences)
            sum += d;
        EXPECT_DOUBLE_EQ(sum / 1040, *point.mean);
        double squares = 0;
        for (const double d : divergences)
            squares += (d - *point.mean) * (d - *point.mean);
        // The deviation divides by the full count, 1040, not by one less. The small tolerance
        // allows for sums that were rounded in another way.
        EXPECT_NEAR(*point.deviation, std::sqrt(squares / 1040), 1e-12);
        // Without anyone taking the divergences, nothing else changes.
        EXPECT_EQ(lean[k].mean, point.mean);
        EXPECT_EQ(lean[k].deviation, point.deviation);
        EXPECT_EQ(lean[k].lastDivergence, point.lastDivergence);
    }
}

TEST(SweepRunnerTest, AFaultIsTheRowsAndTheOthersGoOn)
{
    const PlainNumberLocale locale;
    SweepRunner runner(Parameter::Imax, CommandLineView::defaultTexts(), locale);
    const std::vector<SweepPoint> points = runner.run({159, 160, 2001, 200}, 2);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].outcome.status, RunOutcome::Status::completed);
    EXPECT_EQ(points[1].outcome.faultKind, FaultKind::divisionByZero);
    EXPECT_EQ(points[2].outcome.faultKind, FaultKind::indexOutOfRange);
    // This run got past element 160 before it faulted, so there were divergences to take a
    // deviation from, though no mean was reached.
    EXPECT_FALSE(points[2].mean);
    EXPECT_TRUE(points[2].deviation);
    EXPECT_EQ(points[3].outcome.status, RunOutcome::Status::completed);
    // The faulted run still reports the last divergence it grew.
    EXPECT_FALSE(points[1].mean);
    // With Imax 160 no element from 161 on was grown, so there is nothing to take a deviation
    // from.
    EXPECT_FALSE(points[1].deviation);
    EXPECT_EQ(points[1].lastDivergence, 136);
    EXPECT_EQ(FaultMessage::of(points[1].outcome.fault),
              "division by zero: the mean divides by Imax - 160, which is 0");
}

TEST(SweepRunnerTest, AStopRequestEndsEveryRun)
{
    const PlainNumberLocale locale;
    SweepRunner runner(Parameter::MM, CommandLineView::defaultTexts(), locale);
    // Says yes from the first time it is asked, so each run has to end as closing, neither
    // completed nor faulted.
    runner.stopRequested = [] { return true; };
    for (const SweepPoint& point : runner.run({140, 141, 142, 143}, 2))
        EXPECT_EQ(point.outcome.status, RunOutcome::Status::closing);
}

// The same bits, so that -0 and 0 differ.
bool sameBits(std::optional<double> a, std::optional<double> b)
{
    // After the first test, an unset a means that both are unset, which counts as equal; only set
    // values are dereferenced. memcmp is used because == holds 0 and -0 to be equal.
    return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
}

struct TakenCase {
    const char* name;
    std::optional<double> divergence;
    std::optional<double> kept; // what the view keeps; unset with `faults`
    bool faults = false;        // as a line that cannot be read back
};

class TakenDivergences : public testing::TestWithParam<TakenCase> {};

// A divergence taken as a number is kept as its progress line would have
// given it, printed or not; what the line cannot carry still faults.
TEST_P(TakenDivergences, AreKeptAsTheLineReadsBack)
{
    const TakenCase& c = GetParam();
    const PlainNumberLocale locale;
    // The three ways in: a number with no listener, a number with a listener for the line, and the
    // line itself as text.
    CommandLineView quiet(CommandLineView::defaultTexts(), locale);
    CommandLineView printing(CommandLineView::defaultTexts(), locale);
    CommandLineView reading(CommandLineView::defaultTexts(), locale);
    std::vector<std::string> printed;
    printing.onProgress = [&](const std::string& line) { printed.push_back(line); };
    const std::string line = progressText(4, c.divergence, locale);
    // A value the line cannot carry has to throw in all three, and before the listener is called,
    // so nothing is printed.
    if (c.faults) {
        EXPECT_THROW(quiet.showDivergence(4, c.divergence, locale), std::logic_error);
        EXPECT_THROW(printing.showDivergence(4, c.divergence, locale), std::logic_error);
        EXPECT_THROW(reading.showProgress(line), std::logic_error);
        EXPECT_TRUE(printed.empty());
        return;
    }
    quiet.showDivergence(4, c.divergence, locale);
    printing.showDivergence(4, c.divergence, locale);
    reading.showProgress(line);
    EXPECT_EQ(printed, std::vector<std::string>{line});
    // Element 4 goes into the second slot; the first stays unset.
    for (const CommandLineView* view : {&quiet, &printing, &reading}) {
        ASSERT_EQ(view->divergences().size(), 2u);
        EXPECT_FALSE(view->divergences()[0]);
        EXPECT_TRUE(sameBits(view->divergences()[1], c.kept));
    }
}

// The extremes, from the smallest denormal to the largest finite double, come back with every bit
// only if the text has enough digits. Negative zero is the exception: its line reads back as plain
// 0, so 0 is what all three views must keep.
INSTANTIATE_TEST_SUITE_P(
    Values, TakenDivergences,
    testing::Values(TakenCase{"unset", std::nullopt, std::nullopt},
                    TakenCase{"plain", 137.5, 137.5},
                    TakenCase{"manyDigits", 137.50776405003785, 137.50776405003785},
                    TakenCase{"negative", -12.25, -12.25},
                    TakenCase{"negativeZeroReadsAsZero", -0.0, 0.0},
                    TakenCase{"zero", 0.0, 0.0},
                    TakenCase{"tiny", 1e-7, 1e-7},
                    TakenCase{"denormal", 5e-324, 5e-324},
                    TakenCase{"huge", 1.7976931348623157e308, 1.7976931348623157e308},
                    TakenCase{"infinity", std::numeric_limits<double>::infinity(), std::nullopt, true},
                    TakenCase{"notANumber", std::numeric_limits<double>::quiet_NaN(), std::nullopt,
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

struct RunCase {
    const char* name;
    std::vector<std::pair<Parameter, std::string>> fields;
};

class ViewDivergences : public testing::TestWithParam<RunCase> {};

// A whole run gives the command line's view the same divergences whether
// it prints the progress lines or not, and the lines it prints are the
// run's own.
TEST_P(ViewDivergences, DoNotDependOnPrinting)
{
    const PlainNumberLocale locale;
    CommandLineView::Texts texts = CommandLineView::defaultTexts();
    FakeView lines;
    for (const auto& [parameter, text] : GetParam().fields) {
        texts[static_cast<std::size_t>(parameter)] = text;
        lines.set(parameter, text);
    }
    CommandLineView quiet(texts, locale);
    CommandLineView printing(texts, locale);
    std::vector<std::string> printed;
    printing.onProgress = [&](const std::string& line) { printed.push_back(line); };
    ElementTable quietTable, printingTable, linesTable;
    // The silent run's status is the measure for the other two, so a case that faults here has to
    // fault there as well.
    const RunOutcome outcome = DrawingRun(quiet, quietTable, locale).run();
    EXPECT_EQ(DrawingRun(printing, printingTable, locale).run().status, outcome.status);
    EXPECT_EQ(DrawingRun(lines, linesTable, locale).run().status, outcome.status);
    EXPECT_EQ(printed, lines.progress);
    ASSERT_EQ(quiet.divergences().size(), printing.divergences().size());
    for (std::size_t i = 0; i < quiet.divergences().size(); ++i)
        EXPECT_TRUE(sameBits(quiet.divergences()[i], printing.divergences()[i])) << i;
    EXPECT_EQ(quiet.elementsDrawn(), printing.elementsDrawn());
    EXPECT_EQ(quiet.averageText(), printing.averageText());
}

// Besides a normal run: M above MM, an Imax beyond the table, an Imax that makes the mean's
// divisor 160 - 160 = 0, and one that leaves only the seeds, with no element grown after them.
INSTANTIATE_TEST_SUITE_P(
    Runs, ViewDivergences,
    testing::Values(RunCase{"defaults", {}},
                    RunCase{"emptyZone", {{Parameter::M, "150"}, {Parameter::MM, "130"}, {Parameter::Imax, "300"}}},
                    RunCase{"faultedPastTheTable", {{Parameter::Imax, "2001"}}},
                    RunCase{"faultedMeanDivisor", {{Parameter::Imax, "160"}}},
                    RunCase{"seedsAlone", {{Parameter::Imax, "3"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
