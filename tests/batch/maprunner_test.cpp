/*
 * Checks a map of runs against independent runs of the same model. The axis values are compared
 * with literal lists. Each grid point is then held against a separate DrawingRun given the same
 * two parameter values, with PatternAnalysis supplying the outermost band expected there. The
 * remaining tests cover how the grid behaves as a whole: the same results on one thread or
 * several, a stop request, a refused size, and the reason a point gives for having no mean.
 */
#include "maprunner.h"

#include "commandlineview.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "fakeview.h"
#include "patternanalysis.h"
#include "plainnumberlocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// One call of values(). The bounds may come in either order and count may be zero; expected lists
// the result in increasing order.
struct ValuesCase {
    const char* name;
    double from, to;
    int count;
    std::vector<double> expected;
};

class MapValues : public testing::TestWithParam<ValuesCase> {};

TEST_P(MapValues, EvenlySpacedBothEndsIncluded)
{
    // The vectors are compared with exact equality, so a case belongs here only if its values come
    // out as the very doubles written in it. Thirds or tenths need a tolerance, as in the test of
    // the last value below.
    const ValuesCase& c = GetParam();
    EXPECT_EQ(MapRunner::values(c.from, c.to, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapValues,
    testing::Values(ValuesCase{"oneValue", 5, 9, 1, {5}},
                    ValuesCase{"bothEnds", 128, 132, 3, {128, 130, 132}},
                    ValuesCase{"quarters", 0, 1, 5, {0, 0.25, 0.5, 0.75, 1}},
                    ValuesCase{"negative", -5, -1, 5, {-5, -4, -3, -2, -1}},
                    ValuesCase{"downwardComesIncreasing", 1, -1, 3, {-1, 0, 1}},
                    ValuesCase{"equalBounds", 2, 2, 3, {2, 2, 2}},
                    // The bounds' difference overflows a double.
                    ValuesCase{"farApart", -1e308, 1e308, 3, {-1e308, 0, 1e308}},
                    ValuesCase{"none", 0, 1, 0, {}}),
    [](const testing::TestParamInfo<ValuesCase>& info) { return std::string(info.param.name); });

TEST(MapValuesTest, TheLastValueIsTheUpperBoundItself)
{
    // 0.1 + 9 * 0.9 / 9 is 0.9999999999999999 in doubles.
    const std::vector<double> values = MapRunner::values(0.1, 1, 10);
    // Must stop the test on failure, since back() on an empty vector is undefined.
    ASSERT_EQ(values.size(), 10u);
    EXPECT_EQ(values.back(), 1);
    // The inner values get a tolerance because the expected product rounds too: 0.1 * 3 is
    // 0.30000000000000004 in doubles. The upper bound is held to exactly 1 above.
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_NEAR(values[k], 0.1 * static_cast<double>(k + 1), 1e-15) << k;
}

// The single run of the defaults with these texts changed.
RunOutcome singleRun(const std::vector<std::pair<Parameter, std::string>>& changes,
                     FakeView& view, ElementTable& table)
{
    for (const auto& [parameter, text] : changes)
        view.set(parameter, text);
    // The temporary locale lives until the end of the full expression, so it is still there
    // throughout run().
    return DrawingRun(view, table, PlainNumberLocale()).run();
}

// The axis values replace the default texts of Imax and MM, so the reference run gets the same
// values as text through the same locale. Three Imax by two MM values make six points, with i
// counting along x and j along y.
TEST(MapRunnerTest, EachPointIsTheSingleRunOfItsTwoValues)
{
    const PlainNumberLocale locale;
    MapRunner runner(Parameter::Imax, Parameter::MM, CommandLineView::defaultTexts(), locale);
    const std::vector<double> xs = {159, 160, 300};
    const std::vector<double> ys = {140, 155.5};
    const MapGrid grid = runner.run(xs, ys, 4);
    EXPECT_EQ(grid.xParameter, Parameter::Imax);
    EXPECT_EQ(grid.yParameter, Parameter::MM);
    EXPECT_EQ(grid.xs, xs);
    EXPECT_EQ(grid.ys, ys);
    ASSERT_EQ(grid.points.size(), 6u);
    for (std::size_t i = 0; i < xs.size(); ++i)
        for (std::size_t j = 0; j < ys.size(); ++j) {
            // A new view and table for each point, so that nothing from one reference run reaches
            // the next.
            FakeView view;
            const auto table = std::make_unique<ElementTable>();
            const RunOutcome outcome = singleRun(
                {{Parameter::Imax, locale.toText(xs[i])}, {Parameter::MM, locale.toText(ys[j])}},
                view, *table);
            const MapPoint& point = grid.at(i, j);
            EXPECT_EQ(point.outcome.status, outcome.status);
            EXPECT_EQ(point.outcome.fault, outcome.fault);
            // The view's last average and the analysis are read only for a completed run. The view
            // holds its average as text, so the point's mean is put through the locale before the
            // two are compared.
            if (outcome.status == RunOutcome::Status::completed) {
                ASSERT_TRUE(point.mean);
                EXPECT_EQ(locale.toText(*point.mean), view.averages.back());
                // The outermost band of the run's own analysis.
                const PatternAnalysis::Band outer =
                    PatternAnalysis(*table, static_cast<int>(xs[i]), {}).bandsOfSize().back();
                EXPECT_EQ(point.m, outer.m);
                EXPECT_EQ(point.n, outer.n);
                EXPECT_EQ(point.pairClass, outer.pairClass);
                // Without this, a point and an analysis that both found nothing would pass as
                // agreeing.
                EXPECT_NE(point.pairClass, PairClass::none);
            } else {
                EXPECT_FALSE(point.mean);
                EXPECT_EQ(point.pairClass, PairClass::none);
            }
        }
    // Imax 160 divides the sum by zero, whatever MM.
    EXPECT_EQ(grid.at(1, 0).outcome.faultKind, FaultKind::divisionByZero);
    EXPECT_EQ(grid.at(1, 1).outcome.faultKind, FaultKind::divisionByZero);
}

// Twelve points do not divide evenly among five threads. Means are compared as exact doubles, and
// the second map comes from the same runner, so a result that depended on the order of runs or on
// the earlier map would show up here.
TEST(MapRunnerTest, ThreadsChangeNothing)
{
    const PlainNumberLocale locale;
    CommandLineView::Texts texts = CommandLineView::defaultTexts();
    texts[static_cast<std::size_t>(Parameter::Imax)] = "500";
    MapRunner runner(Parameter::f2, Parameter::M, texts, locale);
    const std::vector<double> xs = MapRunner::values(800, 900, 4);
    const std::vector<double> ys = MapRunner::values(125, 135, 3);
    const MapGrid one = runner.run(xs, ys, 1);
    const MapGrid many = runner.run(xs, ys, 5);
    ASSERT_EQ(many.points.size(), one.points.size());
    for (std::size_t k = 0; k < one.points.size(); ++k) {
        EXPECT_EQ(many.points[k].outcome.status, one.points[k].outcome.status) << k;
        EXPECT_EQ(many.points[k].mean, one.points[k].mean) << k;
        EXPECT_EQ(many.points[k].m, one.points[k].m) << k;
        EXPECT_EQ(many.points[k].n, one.points[k].n) << k;
        EXPECT_EQ(many.points[k].pairClass, one.points[k].pairClass) << k;
    }
}

TEST(MapRunnerTest, AStopRequestEndsEveryRun)
{
    const PlainNumberLocale locale;
    MapRunner runner(Parameter::M, Parameter::MM, CommandLineView::defaultTexts(), locale);
    runner.stopRequested = [] { return true; };
    const MapGrid grid = runner.run({128, 130}, {148, 150}, 2);
    // A stopped map still has its full size, with a point marked as closing for each run.
    ASSERT_EQ(grid.points.size(), 4u);
    for (const MapPoint& point : grid.points) {
        EXPECT_EQ(point.outcome.status, RunOutcome::Status::closing);
        EXPECT_FALSE(point.mean);
    }
}

// 46341² runs are more than an int counts: refused before any run, not
// wrapped round to a count the results would be read past.
TEST(MapRunnerTest, MoreRunsThanTheCountHoldsAreRefused)
{
    const PlainNumberLocale locale;
    MapRunner runner(Parameter::M, Parameter::MM, CommandLineView::defaultTexts(), locale);
    int runs = 0;
    runner.stopRequested = [&runs] { return ++runs > 0; };
    const std::vector<double> side(46341, 130);
    // 46341 * 46341 is 2147488281, just above the largest 32-bit int, 2147483647; a side of 46340
    // would still fit.
    EXPECT_THROW(runner.run(side, side, 2), std::length_error);
    EXPECT_EQ(runs, 0);
    // The limit is on the product, not on an axis: the same long side with a single y value is
    // accepted.
    EXPECT_NO_THROW(runner.run(side, {150}, 2));
}

struct OuterCase {
    const char* name;
    Parameter x, y;
    std::vector<double> xs, ys;
    std::vector<std::pair<Parameter, std::string>> fields; // the others, else the defaults
};

class MapOuterBand : public testing::TestWithParam<OuterCase> {};

// Each point holds exactly the last band of the run's whole analysis, for
// whichever measure the map shows.
TEST_P(MapOuterBand, IsTheWholeAnalysissLastBand)
{
    const OuterCase& c = GetParam();
    const PlainNumberLocale locale;
    CommandLineView::Texts texts = CommandLineView::defaultTexts();
    for (const auto& [parameter, text] : c.fields)
        texts[static_cast<std::size_t>(parameter)] = text;
    const MapGrid grid = MapRunner(c.x, c.y, texts, locale).run(c.xs, c.ys, 3);
    for (std::size_t i = 0; i < c.xs.size(); ++i)
        for (std::size_t j = 0; j < c.ys.size(); ++j) {
            SCOPED_TRACE(testing::Message() << c.xs[i] << ", " << c.ys[j]);
            // The axis values are written last, so they win over a text the case sets for the same
            // parameter.
            CommandLineView::Texts own = texts;
            own[static_cast<std::size_t>(c.x)] = locale.toText(c.xs[i]);
            own[static_cast<std::size_t>(c.y)] = locale.toText(c.ys[j]);
            CommandLineView view(own, locale);
            const auto table = std::make_unique<ElementTable>();
            const RunOutcome outcome = DrawingRun(view, *table, locale).run();
            const MapPoint& point = grid.at(i, j);
            ASSERT_EQ(point.outcome.status, outcome.status);
            PatternAnalysis::Band outer; // none for a run that did not complete
            // A run may complete without drawing an element; the default Band then stands as the
            // expected result, as it does for a run that failed.
            if (outcome.status == RunOutcome::Status::completed && view.elementsDrawn() >= 1)
                outer = PatternAnalysis(*table, view.elementsDrawn(), view.divergences())
                            .bandsOfSize()
                            .back();
            EXPECT_EQ(point.m, outer.m);
            EXPECT_EQ(point.n, outer.n);
            EXPECT_EQ(point.pairClass, outer.pairClass);
            EXPECT_EQ(point.rows, outer.rows);
            // The share is the band's to the bit, and absent where no
            // contact gives it a meaning.
            if (outer.contacts > 0)
                EXPECT_EQ(point.share, std::optional<double>(outer.share));
            else
                EXPECT_EQ(point.share, std::nullopt);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, MapOuterBand,
    testing::Values(
        OuterCase{"spirals", Parameter::M, Parameter::MM, {126, 130}, {140, 171.5}, {}},
        OuterCase{"rowsAndDisorder", Parameter::M, Parameter::MM, {100, 180}, {180}, {}},
        OuterCase{"bandSizes", Parameter::Imax, Parameter::MM, {3, 4, 60, 161, 1249, 1250}, {150}, {}},
        OuterCase{"faulted", Parameter::Imax, Parameter::stepsPerDegree, {160, 2001, 300}, {0, 1}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An expected value of nullopt means that the run has a mean to show.
struct AbsenceCase {
    const char* name;
    Parameter x, y;
    double xValue, yValue;
    std::optional<MeanAbsence::Reason> expected;
};

class MapMeanAbsence : public testing::TestWithParam<AbsenceCase> {};

// Each point says why its run has no mean to show, and keeps what the
// model computed for a completed one.
TEST_P(MapMeanAbsence, SaysWhyARunHasNoMean)
{
    const AbsenceCase& c = GetParam();
    const PlainNumberLocale locale;
    CommandLineView::Texts texts = CommandLineView::defaultTexts();
    // Holds only where Imax is not an axis; the cases that map Imax replace it with 150 or 160.
    texts[static_cast<std::size_t>(Parameter::Imax)] = "300";
    const MapGrid grid = MapRunner(c.x, c.y, texts, locale).run({c.xValue}, {c.yValue}, 1);
    const MapPoint& point = grid.at(0, 0);
    EXPECT_EQ(point.noMean, c.expected);
    // The mean follows the run's status, not noMean: a completed run keeps its computed mean even
    // beside a reason not to show it.
    EXPECT_EQ(point.mean.has_value(), point.outcome.status == RunOutcome::Status::completed);
}

// The zone is empty when the step leads away from MM: M 160 above MM 150 with a positive step, or
// M below MM with a negative one. Imax 160 is the division by zero seen in the single-run test.
INSTANTIATE_TEST_SUITE_P(
    Reasons, MapMeanAbsence,
    testing::Values(
        AbsenceCase{"aMean", Parameter::M, Parameter::MM, 130, 150, std::nullopt},
        AbsenceCase{"emptyZone", Parameter::M, Parameter::MM, 160, 150, MeanAbsence::Reason::emptyZone},
        AbsenceCase{"downwardZone", Parameter::M, Parameter::stepsPerDegree, 100, -1,
                    MeanAbsence::Reason::emptyZone},
        AbsenceCase{"belowElement161", Parameter::Imax, Parameter::MM, 150, 150,
                    MeanAbsence::Reason::noDivergence},
        AbsenceCase{"faulted", Parameter::Imax, Parameter::MM, 160, 150, MeanAbsence::Reason::faulted}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
