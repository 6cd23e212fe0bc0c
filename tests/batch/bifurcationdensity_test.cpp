#include "bifurcationdensity.h"

#include "runpool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kColumns = BifurcationDensity::kColumns;

std::uint32_t at(const std::vector<std::uint32_t>& pixels, int row, int column)
{
    return pixels[static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column)];
}

// A sweep small enough to count by hand: each value's divergences, the
// divergence axis and its height in pixels.
struct CountCase {
    const char* name;
    std::vector<double> values;
    std::vector<std::vector<double>> divergences; // one list a value
    double bottom;
    double top;
    int rows;
};

// The pixel a divergence falls in: row 0 at the top.
int rowOf(double divergence, const CountCase& c)
{
    return static_cast<int>(std::floor((c.top - divergence) / (c.top - c.bottom) * c.rows));
}

class DensityCountTest : public testing::TestWithParam<CountCase> {};

// Every pixel of a column that holds values counts their divergences that
// fall in it, repeats included, and nothing else; the column's counts add
// up to its divergences on the axis.
TEST_P(DensityCountTest, EachPixelCountsTheDivergencesFallingInIt)
{
    const CountCase& c = GetParam();
    BifurcationDensity density(c.values);
    for (std::size_t k = 0; k < c.values.size(); ++k)
        density.add(k, c.divergences[k]);
    const std::vector<std::uint32_t> pixels = density.pixels(c.rows, c.bottom, c.top);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kColumns) * static_cast<std::size_t>(c.rows));

    std::map<std::pair<int, int>, std::uint32_t> expected; // (column, row) -> count
    std::map<int, std::uint32_t> perColumn;
    for (std::size_t k = 0; k < c.values.size(); ++k)
        for (const double d : c.divergences[k]) {
            const int column = density.columnOf(c.values[k]);
            const int row = rowOf(d, c);
            if (row < 0 || row >= c.rows)
                continue;
            ++expected[{column, row}];
            ++perColumn[column];
        }
    for (int column = 0; column < kColumns; ++column) {
        if (!density.holdsValue(column))
            continue;
        std::uint32_t sum = 0;
        for (int row = 0; row < c.rows; ++row) {
            const auto found = expected.find({column, row});
            EXPECT_EQ(at(pixels, row, column), found == expected.end() ? 0u : found->second)
                << "column " << column << ", row " << row;
            sum += at(pixels, row, column);
        }
        EXPECT_EQ(sum, perColumn[column]) << "column " << column;
    }
}

std::vector<double> range(int count, double from, double step)
{
    std::vector<double> values;
    for (int k = 0; k < count; ++k)
        values.push_back(from + step * k);
    return values;
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, DensityCountTest,
    testing::Values(
        // Whole degrees, as one step a degree gives them, half a pixel
        // from the pixels' edges; one value locked on one angle.
        CountCase{"WholeDegrees",
                  {140, 141, 142},
                  {{137, 137, 137, 138, 130}, {137, 137, 137, 137, 137}, {120, 160, 159, 137}},
                  110.25,
                  170.25,
                  60},
        // Pixels a tenth of a degree tall, divergences at their middles.
        CountCase{"FractionsOfAPixel",
                  {1, 2},
                  {{130.05, 130.05, 130.15, 139.95}, {135.55, 135.55, 135.55, 131.25}},
                  130,
                  140,
                  100},
        // Three values to a column: their counts add up.
        CountCase{"SeveralValuesToAColumn",
                  range(3000, 0, 1),
                  std::vector<std::vector<double>>(3000, {100.5, 100.5, 101.5}),
                  100,
                  110,
                  10},
        // Off the axis, above and below: not counted.
        CountCase{"OffTheAxis", {5, 6}, {{99.5, 150.5, 101.5}, {100.5, 200}}, 100, 110, 10},
        // A single value stands in the middle column.
        CountCase{"OneValue", {137}, {{137.5, 137.5, 138.5}}, 130, 140, 10}),
    [](const testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST(DensityTest, AValueStandsAtTheMiddleOfItsColumn)
{
    const BifurcationDensity density(range(11, 130, 7));
    // Half a column past the first and the last value, so that the first
    // value is the first column's middle and the last the last's.
    const double column = (density.right() - density.left()) / kColumns;
    EXPECT_NEAR(130 - density.left(), column / 2, 1e-9);
    EXPECT_NEAR(density.right() - 200, column / 2, 1e-9);
    EXPECT_EQ(density.columnOf(130), 0);
    EXPECT_EQ(density.columnOf(200), kColumns - 1);
    EXPECT_EQ(density.columnOf(165), kColumns / 2);
    const BifurcationDensity single({42});
    EXPECT_EQ(single.left(), 41.5);
    EXPECT_EQ(single.right(), 42.5);
    EXPECT_EQ(single.columnOf(42), kColumns / 2);
}

// A column between values shows its nearest value's counts, so that a
// sweep of few values is no set of stripes; a value whose run had no
// divergence shows nothing, and lends nothing to its neighbours.
TEST(DensityTest, ColumnsBetweenValuesShowTheNearest)
{
    BifurcationDensity density({0, 10, 20});
    density.add(0, {100.5});
    density.add(2, {109.5, 109.5});
    const std::vector<std::uint32_t> pixels = density.pixels(10, 100, 110);
    const int middle = density.columnOf(10);
    ASSERT_TRUE(density.holdsValue(0));
    ASSERT_TRUE(density.holdsValue(middle));
    ASSERT_TRUE(density.holdsValue(kColumns - 1));
    ASSERT_NEAR(middle, kColumns / 2, 1);
    for (int column = 0; column < kColumns; ++column) {
        const int nearest = column - 0 <= middle - column ? 0
                            : column - middle <= kColumns - 1 - column ? middle
                                                                       : kColumns - 1;
        for (int row = 0; row < 10; ++row)
            ASSERT_EQ(at(pixels, row, column), at(pixels, row, nearest))
                << "column " << column << ", row " << row;
    }
    EXPECT_EQ(at(pixels, 9, 0), 1u);
    EXPECT_EQ(at(pixels, 0, kColumns - 1), 2u);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(at(pixels, row, middle), 0u);
}

// Divergences anywhere within a pixel: each counted in the pixel it falls
// in or, within a row height of its edge, in the next.
TEST(DensityTest, EveryDivergenceIsCountedWithinARowOfItsPlace)
{
    std::vector<double> values = range(kColumns, 0, 1);
    BifurcationDensity density(values);
    std::vector<double> placed(values.size());
    std::uint64_t state = 12345;
    for (std::size_t k = 0; k < values.size(); ++k) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        placed[k] = 100 + static_cast<double>(state >> 11) * 0x1p-53 * 45;
        density.add(k, {placed[k]});
    }
    const double bottom = 99;
    const double top = 146;
    const int rows = 587;
    const std::vector<std::uint32_t> pixels = density.pixels(rows, bottom, top);
    const double height = density.rowHeight();
    ASSERT_GT(height, 0);
    EXPECT_LT(height, (*density.high() - *density.low()) / 2000);
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int column = density.columnOf(values[k]);
        int found = -1;
        for (int row = 0; row < rows; ++row)
            if (at(pixels, row, column) != 0) {
                EXPECT_EQ(found, -1) << "column " << column;
                EXPECT_EQ(at(pixels, row, column), 1u);
                found = row;
            }
        const auto rowOfPlace = [&](double d) {
            return static_cast<int>(std::floor((top - d) / (top - bottom) * rows));
        };
        EXPECT_TRUE(found == rowOfPlace(placed[k]) || found == rowOfPlace(placed[k] + height)
                    || found == rowOfPlace(placed[k] - height))
            << "divergence " << placed[k] << " counted in row " << found;
    }
}

// However the runs' ends interleave, on one thread or many, and however
// late the divergences spread (the rows keep growing taller as they come
// in order), the counts are the same.
TEST(DensityTest, CountsDoNotDependOnTheOrderTheRunsFinishIn)
{
    const std::size_t count = 600;
    std::vector<double> values;
    std::vector<std::vector<double>> runs(count);
    for (std::size_t k = 0; k < count; ++k) {
        values.push_back(140 + static_cast<double>(k) * 0.01);
        const double spread = 0.001 + static_cast<double>(k * k) * 0.0002;
        for (int j = 0; j < 200; ++j)
            runs[k].push_back(137.5 + spread * std::sin(j * 0.7 + static_cast<double>(k)));
    }
    BifurcationDensity inOrder(values);
    for (std::size_t k = 0; k < count; ++k)
        inOrder.add(k, runs[k]);
    BifurcationDensity reversed(values);
    for (std::size_t k = count; k-- > 0;)
        reversed.add(k, runs[k]);
    BifurcationDensity together(values);
    RunPool(8).forEach(static_cast<int>(count), [&](int k) {
        together.add(static_cast<std::size_t>(k), runs[static_cast<std::size_t>(k)]);
    });
    const double bottom = *inOrder.low() - 1;
    const double top = *inOrder.high() + 1;
    const std::vector<std::uint32_t> expected = inOrder.pixels(600, bottom, top);
    EXPECT_EQ(reversed.pixels(600, bottom, top), expected);
    EXPECT_EQ(together.pixels(600, bottom, top), expected);
    EXPECT_EQ(reversed.rowHeight(), inOrder.rowHeight());
    EXPECT_EQ(together.rowHeight(), inOrder.rowHeight());
    EXPECT_EQ(reversed.low(), inOrder.low());
    EXPECT_EQ(together.high(), inOrder.high());
    EXPECT_EQ(together.total(), count * 200);
    std::uint64_t counted = 0;
    for (const std::uint32_t pixel : expected)
        counted += pixel;
    // Columns between values repeat their neighbours': at least every
    // divergence once.
    EXPECT_GE(counted, count * 200);
}

// A run that spreads the divergences a little further than the rows of
// the first run's height hold well, yet within the rows kept: whichever run
// came first, the counts are gathered at the same height.
TEST(DensityTest, CountsDoNotDependOnWhichRunCameFirst)
{
    const std::vector<double> values = {1, 2};
    std::vector<std::vector<double>> runs(2);
    std::uint64_t state = 99;
    const double spans[] = {58, 75.4};
    for (std::size_t k = 0; k < 2; ++k)
        for (int j = 0; j < 5000; ++j) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            runs[k].push_back(100 - spans[k] / 2 + static_cast<double>(state >> 11) * 0x1p-53 * spans[k]);
        }
    BifurcationDensity first(values);
    first.add(0, runs[0]);
    first.add(1, runs[1]);
    BifurcationDensity second(values);
    second.add(1, runs[1]);
    second.add(0, runs[0]);
    EXPECT_EQ(first.rowHeight(), second.rowHeight());
    EXPECT_EQ(first.pixels(757, 60, 140), second.pixels(757, 60, 140));
}

// Many values, each with many divergences: the store keeps its counts,
// whatever the sweep's length, and counts every one.
TEST(DensityTest, ALongSweepCountsEveryDivergence)
{
    const std::size_t count = 20000;
    BifurcationDensity density(range(static_cast<int>(count), 0, 1));
    std::vector<double> divergences(500);
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t d = 0; d < divergences.size(); ++d)
            divergences[d] = 100 + static_cast<double>(d) * 0.09 + static_cast<double>(k) * 1e-7;
        density.add(k, divergences);
    }
    EXPECT_EQ(density.total(), count * divergences.size());
    const std::vector<std::uint32_t> pixels = density.pixels(500, 99, 146);
    std::uint64_t counted = 0;
    for (const std::uint32_t pixel : pixels)
        counted += pixel;
    // Every column holds values: no column repeats another's.
    EXPECT_EQ(counted, count * divergences.size());
}

TEST(DensityTest, NothingCountedHasNoSpan)
{
    BifurcationDensity density({1, 2, 3});
    density.add(1, {});
    density.add(2, {std::nan(""), INFINITY});
    EXPECT_FALSE(density.low());
    EXPECT_FALSE(density.high());
    EXPECT_EQ(density.total(), 0u);
    for (const std::uint32_t pixel : density.pixels(10, 0, 1))
        ASSERT_EQ(pixel, 0u);
}

} // namespace
