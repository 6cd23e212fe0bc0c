#include "maprefinement.h"

#include "maprunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>

namespace {

// A made-up map: each cell's "run" is a point whose m is the field's value
// there, told apart by m alone, so that a test draws the regions it needs.
using Field = std::function<int(std::size_t i, std::size_t j)>;

MapPoint pointOf(int value)
{
    MapPoint point;
    point.mean = 0;
    point.m = value;
    return point;
}

bool differInM(const MapPoint& a, const MapPoint& b)
{
    return a.m != b.m;
}

struct Refined {
    MapGrid grid;
    std::size_t runs = 0;
    int batches = 0;
};

// Runs the refinement to its end on the field, checking on the way that
// no cell is asked for twice.
Refined refine(std::size_t xCount, std::size_t yCount, int levels, const Field& field,
               const MapRefinement::Differ& differ = differInM)
{
    MapRefinement refinement(xCount, yCount, levels, differ);
    std::set<std::pair<std::size_t, std::size_t>> asked;
    Refined result;
    while (!refinement.done()) {
        std::vector<MapPoint> runs;
        for (const MapRefinement::Cell& cell : refinement.pending()) {
            EXPECT_TRUE(asked.insert({cell.i, cell.j}).second) << cell.i << ", " << cell.j;
            runs.push_back(pointOf(field(cell.i, cell.j)));
        }
        ++result.batches;
        refinement.accept(std::move(runs));
    }
    result.runs = refinement.runCount();
    EXPECT_EQ(result.runs, asked.size());
    result.grid = refinement.grid(Parameter::M, Parameter::MM, std::vector<double>(xCount),
                                  std::vector<double>(yCount));
    return result;
}

int differences(const MapGrid& grid, const Field& field)
{
    int count = 0;
    for (std::size_t i = 0; i < grid.xs.size(); ++i)
        for (std::size_t j = 0; j < grid.ys.size(); ++j)
            count += grid.at(i, j).m != field(i, j) ? 1 : 0;
    return count;
}

bool wasRun(const MapGrid& grid, std::size_t i, std::size_t j)
{
    return grid.wasRun[i * grid.ys.size() + j] != 0;
}

TEST(MapRefinementTest, AUniformMapRunsItsStartingGridAndFillsTheRest)
{
    // 5 by 3 starting values, refined 3 times: 33 by 17.
    const Refined refined = refine(33, 17, 3, [](std::size_t, std::size_t) { return 7; });
    EXPECT_EQ(refined.runs, 5u * 3u);
    EXPECT_EQ(refined.batches, 1);
    EXPECT_EQ(differences(refined.grid, [](std::size_t, std::size_t) { return 7; }), 0);
    for (std::size_t i = 0; i < 33; ++i)
        for (std::size_t j = 0; j < 17; ++j)
            EXPECT_EQ(wasRun(refined.grid, i, j), i % 8 == 0 && j % 8 == 0) << i << ", " << j;
}

TEST(MapRefinementTest, ABoundaryIsRunOnBothSidesAtTheFinalLevel)
{
    // A slanted boundary that passes between the starting grid's values.
    const Field field = [](std::size_t i, std::size_t j) {
        return 3 * static_cast<int>(i) + static_cast<int>(j) < 70 ? 1 : 2;
    };
    const std::size_t count = 8 * 8 + 1; // 9 starting values, 3 levels
    const Refined refined = refine(count, count, 3, field);
    EXPECT_EQ(differences(refined.grid, field), 0);
    // Every pair of final neighbours across the boundary was run, both.
    int across = 0;
    for (std::size_t i = 0; i + 1 < count; ++i)
        for (std::size_t j = 0; j < count; ++j)
            if (field(i, j) != field(i + 1, j)) {
                ++across;
                EXPECT_TRUE(wasRun(refined.grid, i, j) && wasRun(refined.grid, i + 1, j))
                    << i << ", " << j;
            }
    EXPECT_GT(across, 20);
    // And far fewer than all the cells.
    EXPECT_LT(refined.runs, count * count / 2);
}

TEST(MapRefinementTest, AStraightBoundaryIsRefinedAcrossItAlone)
{
    // A boundary across x, then the same across y: the cells it parts are
    // halved across it only and keep their length along it, so that only
    // the starting rows (columns) are run, and the others filled from
    // them.
    const Field acrossX = [](std::size_t i, std::size_t) { return i < 13 ? 1 : 2; };
    const Field acrossY = [](std::size_t, std::size_t j) { return j < 13 ? 1 : 2; };
    for (const bool alongY : {true, false}) {
        const Field& field = alongY ? acrossX : acrossY;
        const Refined refined = refine(33, 33, 3, field);
        EXPECT_EQ(differences(refined.grid, field), 0) << alongY;
        for (std::size_t i = 0; i < 33; ++i)
            for (std::size_t j = 0; j < 33; ++j) {
                const std::size_t across = alongY ? i : j;
                const std::size_t along = alongY ? j : i;
                if (along % 8 != 0) {
                    EXPECT_FALSE(wasRun(refined.grid, i, j)) << i << ", " << j;
                }
                if ((across == 12 || across == 13) && along % 8 == 0) {
                    EXPECT_TRUE(wasRun(refined.grid, i, j)) << i << ", " << j;
                }
            }
        // Three rounds, each halving three columns of cells on each of the
        // five starting rows.
        EXPECT_EQ(refined.runs, 5u * 5u + 3u * 3u * 5u);
    }
}

TEST(MapRefinementTest, AnIslandBetweenTheStartingCornersIsMissed)
{
    // A region of 3 by 3 final cells in the middle of one starting cell
    // 16 wide: no corner of that cell or its neighbours lies in it, so
    // nothing there is split and the island is filled over.
    const auto island = [](std::size_t i, std::size_t j) {
        return i >= 23 && i <= 25 && j >= 7 && j <= 9 ? 2 : 1;
    };
    const Refined missed = refine(65, 33, 4, island);
    EXPECT_EQ(missed.runs, 5u * 3u);
    EXPECT_EQ(differences(missed.grid, island), 9);
    EXPECT_EQ(missed.grid.at(24, 8).m, 1);

    // The same island over a starting value is found, and drawn whole.
    const auto onCorner = [](std::size_t i, std::size_t j) {
        return i >= 31 && i <= 33 && j >= 15 && j <= 17 ? 2 : 1;
    };
    const Refined found = refine(65, 33, 4, onCorner);
    EXPECT_EQ(differences(found.grid, onCorner), 0);
    EXPECT_GT(found.runs, 5u * 3u);
}

TEST(MapRefinementTest, TheNeighboursOfACellWithUnlikeCornersAreSplitToo)
{
    // A block over the starting value (16, 8), and apart from it a strip
    // 2 by 6 that no starting value lies in, in a starting cell next to
    // one of the block's: split as its neighbour, that cell finds the
    // strip.
    const Field field = [](std::size_t i, std::size_t j) {
        const bool block = i >= 10 && i <= 16 && j >= 6 && j <= 8;
        const bool strip = i >= 7 && i <= 8 && j >= 17 && j <= 22;
        return block || strip ? 2 : 1;
    };
    const Refined refined = refine(33, 33, 3, field);
    EXPECT_EQ(differences(refined.grid, field), 0);
    EXPECT_TRUE(wasRun(refined.grid, 8, 20));
}

TEST(MapRefinementTest, ACellNotRunShowsTheLowerLeftCornerOfTheCellItLiesIn)
{
    // Values a little apart count as alike, as a mean map's within its
    // tolerance: nothing is split, and each filled cell shows the lower
    // left corner of the starting cell it lies in, on its edges too.
    const auto near = [](const MapPoint& a, const MapPoint& b) { return std::abs(a.m - b.m) > 5; };
    const Field field = [](std::size_t i, std::size_t j) {
        return static_cast<int>(i / 4 + 2 * (j / 4));
    };
    const Refined refined = refine(9, 5, 2, field, near);
    EXPECT_EQ(refined.runs, 3u * 2u);
    for (std::size_t i = 0; i < 9; ++i)
        for (std::size_t j = 0; j < 5; ++j) {
            const std::size_t corner[2] = {i == 8 ? 8 : i - i % 4, j == 4 ? 4 : j - j % 4};
            EXPECT_EQ(refined.grid.at(i, j).m, field(corner[0], corner[1])) << i << ", " << j;
        }
}

TEST(MapRefinementTest, AnAxisOfOneValueRefinesTheOtherAlone)
{
    const Field field = [](std::size_t i, std::size_t) { return i < 13 ? 1 : 2; };
    const Refined refined = refine(33, 1, 3, field);
    EXPECT_EQ(differences(refined.grid, field), 0);
    EXPECT_TRUE(wasRun(refined.grid, 12, 0));
    EXPECT_TRUE(wasRun(refined.grid, 13, 0));
    EXPECT_FALSE(wasRun(refined.grid, 30, 0));
}

TEST(MapRefinementTest, NoLevelsIsTheFullMap)
{
    const Field field = [](std::size_t i, std::size_t j) { return static_cast<int>(i * j % 3); };
    const Refined refined = refine(4, 6, 0, field);
    EXPECT_EQ(refined.runs, 24u);
    EXPECT_EQ(differences(refined.grid, field), 0);
}

TEST(MapRefinementTest, RefusesWhatItCannotRefine)
{
    EXPECT_THROW(MapRefinement(10, 9, 3, differInM), std::invalid_argument);
    EXPECT_THROW(MapRefinement(9, 9, -1, differInM), std::invalid_argument);
    EXPECT_THROW(MapRefinement(9, 9, 3, nullptr), std::invalid_argument);
    MapRefinement refinement(9, 9, 3, differInM);
    EXPECT_THROW(refinement.accept(std::vector<MapPoint>(3)), std::invalid_argument);
    EXPECT_THROW((void)refinement.grid(Parameter::M, Parameter::MM, std::vector<double>(9),
                                       std::vector<double>(9)),
                 std::logic_error);
}

TEST(MapRefinementValuesTest, StartingValuesAreAFullMapsToTheBit)
{
    struct Axis {
        double from, to;
        int count, levels;
    };
    for (const Axis& axis : {Axis{100, 140, 17, 4}, Axis{140, 180, 33, 5}, Axis{0.1, 1, 10, 3},
                             Axis{-3.7, 12.9, 7, 6}, Axis{1, -1, 3, 2}}) {
        const std::vector<double> refined =
            MapRefinement::values(axis.from, axis.to, axis.count, axis.levels);
        const std::vector<double> start = MapRunner::values(axis.from, axis.to, axis.count);
        ASSERT_EQ(refined.size(), (start.size() - 1) * (std::size_t{1} << axis.levels) + 1);
        EXPECT_EQ(refined, MapRunner::values(axis.from, axis.to, static_cast<int>(refined.size())));
        for (std::size_t k = 0; k < start.size(); ++k)
            EXPECT_EQ(std::memcmp(&refined[k << axis.levels], &start[k], sizeof(double)), 0)
                << axis.from << " to " << axis.to << ", value " << k;
    }
}

TEST(MapRefinementValuesTest, RefinedCountsStopAtTheLargestGrid)
{
    EXPECT_EQ(MapRefinement::refinedCount(17, 4), 257);
    EXPECT_EQ(MapRefinement::refinedCount(33, 5), 1025);
    EXPECT_EQ(MapRefinement::refinedCount(33, 6), std::nullopt);
    EXPECT_EQ(MapRefinement::refinedCount(1, 20), 1);
    EXPECT_EQ(MapRefinement::refinedCount(2, 10), 1025);
    EXPECT_EQ(MapRefinement::refinedCount(2, 11), std::nullopt);
}

// Two runs, and whether each measure tells them apart.
struct DifferCase {
    const char* name;
    MapPoint a, b;
    bool inMean, inPair, inClass;
};

MapPoint run(double mean, int m, int n, PairClass pairClass, int rows = 0)
{
    MapPoint point;
    point.mean = mean;
    point.m = m;
    point.n = n;
    point.pairClass = pairClass;
    point.rows = rows;
    return point;
}

MapPoint withoutMean(MeanAbsence::Reason reason)
{
    MapPoint point = run(120, 0, 0, PairClass::none);
    point.noMean = reason;
    return point;
}

class MapRefinementDiffer : public testing::TestWithParam<DifferCase> {};

TEST_P(MapRefinementDiffer, TellsApartWhatTheMeasureShows)
{
    const DifferCase& c = GetParam();
    const double tolerance = 0.5;
    EXPECT_EQ(MapRefinement::differInMean(tolerance)(c.a, c.b), c.inMean);
    EXPECT_EQ(MapRefinement::differInPair()(c.a, c.b), c.inPair);
    EXPECT_EQ(MapRefinement::differInClass()(c.a, c.b), c.inClass);
    // Whichever comes first.
    EXPECT_EQ(MapRefinement::differInMean(tolerance)(c.b, c.a), c.inMean);
    EXPECT_EQ(MapRefinement::differInPair()(c.b, c.a), c.inPair);
}

const MapPoint kFibonacci = run(137.5, 34, 55, PairClass::fibonacci);

INSTANTIATE_TEST_SUITE_P(
    Cases, MapRefinementDiffer,
    testing::Values(
        DifferCase{"same", kFibonacci, kFibonacci, false, false, false},
        DifferCase{"meanWithinTolerance", kFibonacci, run(137.9, 34, 55, PairClass::fibonacci),
                   false, false, false},
        DifferCase{"meanAtTolerance", kFibonacci, run(138, 34, 55, PairClass::fibonacci), false,
                   false, false},
        DifferCase{"meanPastTolerance", kFibonacci, run(138.01, 34, 55, PairClass::fibonacci),
                   true, false, false},
        DifferCase{"otherPairSameClass", kFibonacci, run(137.5, 55, 89, PairClass::fibonacci),
                   false, true, false},
        DifferCase{"otherClass", kFibonacci, run(137.5, 34, 55, PairClass::other), false, true,
                   true},
        DifferCase{"rows", run(120, 4, 4, PairClass::rows, 4), run(120, 5, 5, PairClass::rows, 5),
                   false, true, false},
        DifferCase{"disorderedPairsAlike", run(120, 70, 72, PairClass::disordered),
                   run(120, 69, 73, PairClass::disordered), false, false, false},
        DifferCase{"noMeanAgainstMean", withoutMean(MeanAbsence::Reason::emptyZone), kFibonacci,
                   true, true, true},
        DifferCase{"sameReason", withoutMean(MeanAbsence::Reason::emptyZone),
                   withoutMean(MeanAbsence::Reason::emptyZone), false, false, false},
        DifferCase{"otherReason", withoutMean(MeanAbsence::Reason::emptyZone),
                   withoutMean(MeanAbsence::Reason::noDivergence), true, true, true}),
    [](const testing::TestParamInfo<DifferCase>& info) { return std::string(info.param.name); });

} // namespace
