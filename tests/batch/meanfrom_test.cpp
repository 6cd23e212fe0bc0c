#include "isolatedrun.h"
#include "maprunner.h"
#include "plainnumberlocale.h"
#include "sweeprunner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

bool sameBits(std::optional<double> a, std::optional<double> b)
{
    return a.has_value() == b.has_value() && (!a || std::memcmp(&*a, &*b, sizeof(double)) == 0);
}

CommandLineView::Texts textsWithImax(int imax)
{
    CommandLineView::Texts texts = CommandLineView::defaultTexts();
    texts[static_cast<std::size_t>(Parameter::Imax)] = std::to_string(imax);
    return texts;
}

struct MeanFromCase {
    const char* name;
    int meanFrom;
    int imax;
};

class MeanFrom : public testing::TestWithParam<MeanFromCase> {};

// The mean from element N is the sum, in element order, of the divergences
// of elements N to Imax (an unset one counting 0) over Imax - (N - 1), to
// the bit.
TEST_P(MeanFrom, SumsFromTheChosenElement)
{
    const MeanFromCase& c = GetParam();
    const PlainNumberLocale locale;
    IsolatedRun run(textsWithImax(c.imax), locale, {});
    run.setMeanFrom(c.meanFrom);
    ASSERT_EQ(run.run().status, RunOutcome::Status::completed);
    const auto& divergences = run.view().divergences();
    double sum = 0;
    for (int i = c.meanFrom; i <= c.imax; ++i)
        sum += divergences[static_cast<std::size_t>(i)].value_or(0);
    const double expected = sum / (c.imax - (c.meanFrom - 1));
    EXPECT_TRUE(sameBits(locale.toNumber(run.view().averageText()), expected))
        << run.view().averageText() << " against " << locale.toText(expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeanFrom,
    testing::Values(MeanFromCase{"fromTheDefault", 161, 400},
                    MeanFromCase{"fromTheFirstGrown", 4, 400},
                    MeanFromCase{"pastTheTransient", 300, 400},
                    MeanFromCase{"theLastAlone", 400, 400}),
    [](const testing::TestParamInfo<MeanFromCase>& info) { return std::string(info.param.name); });

// Element 161 is where the mean starts unless told, in a sweep as in a
// single run: choosing it changes nothing, to the bit.
TEST(MeanFromTest, ElementOneSixtyOneIsTheDefault)
{
    const PlainNumberLocale locale;
    const std::vector<double> values = {140, 150, 171.5};
    SweepRunner plain(Parameter::MM, textsWithImax(500), locale);
    SweepRunner chosen = plain;
    chosen.meanFrom = 161;
    SweepRunner elsewhere = plain;
    elsewhere.meanFrom = 162;
    const std::vector<SweepPoint> a = plain.run(values, 2);
    const std::vector<SweepPoint> b = chosen.run(values, 2);
    const std::vector<SweepPoint> c = elsewhere.run(values, 2);
    for (std::size_t k = 0; k < values.size(); ++k) {
        ASSERT_TRUE(a[k].mean);
        EXPECT_TRUE(sameBits(a[k].mean, b[k].mean));
        EXPECT_TRUE(sameBits(a[k].deviation, b[k].deviation));
        // One element fewer: a mean of its own.
        EXPECT_FALSE(sameBits(a[k].mean, c[k].mean));
    }
}

// Past the run's end no element enters the mean: no mean, and why.
TEST(MeanFromTest, PastTheLastElementThereIsNoMean)
{
    const PlainNumberLocale locale;
    SweepRunner sweep(Parameter::MM, textsWithImax(300), locale);
    sweep.meanFrom = 400;
    const std::vector<SweepPoint> points = sweep.run({150}, 1);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].noMean, MeanAbsence::Reason::noDivergence);
    EXPECT_FALSE(points[0].shownMean());
    EXPECT_FALSE(points[0].deviation);
    MapRunner map(Parameter::MM, Parameter::M, textsWithImax(300), locale);
    map.meanFrom = 400;
    EXPECT_EQ(map.run({150}, {130}, 1).at(0, 0).noMean, MeanAbsence::Reason::noDivergence);
}

// A sweep names the outermost band's pair, class and share of each value
// as the map's cell of the same parameters does.
TEST(SweepPairTest, IsTheMapCellsOutermostBand)
{
    const PlainNumberLocale locale;
    const std::vector<double> values = {140, 150, 158, 171.5};
    const CommandLineView::Texts texts = textsWithImax(600);
    const std::vector<SweepPoint> points =
        SweepRunner(Parameter::MM, texts, locale).run(values, 3);
    const MapGrid grid = MapRunner(Parameter::MM, Parameter::M, texts, locale).run(values, {130}, 3);
    int paired = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const MapPoint& cell = grid.at(k, 0);
        EXPECT_EQ(points[k].m, cell.m) << values[k];
        EXPECT_EQ(points[k].n, cell.n) << values[k];
        EXPECT_EQ(points[k].pairClass, cell.pairClass) << values[k];
        EXPECT_TRUE(sameBits(points[k].share, cell.share)) << values[k];
        paired += cell.m > 0 ? 1 : 0;
    }
    EXPECT_GT(paired, 0);
}

// A faulted run reads no band, as in a map.
TEST(SweepPairTest, AFaultedRunHasNoPair)
{
    const PlainNumberLocale locale;
    const std::vector<SweepPoint> points =
        SweepRunner(Parameter::Imax, CommandLineView::defaultTexts(), locale).run({160}, 1);
    ASSERT_EQ(points[0].outcome.status, RunOutcome::Status::faulted);
    EXPECT_EQ(points[0].m, 0);
    EXPECT_EQ(points[0].pairClass, PairClass::none);
    EXPECT_FALSE(points[0].share);
}

} // namespace
