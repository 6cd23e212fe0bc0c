/*
 * Checks the text that MapCsv::write makes of a map, first for a whole grid of four points
 * compared character for character, then for one row at a time from a table of cases. The builders
 * return finished points: two of them take a point by value and hand it back with one more field
 * set, so a case reads as nested calls. Every expected text is for a PlainNumberLocale.
 */
#include "mapcsv.h"

#include "plainnumberlocale.h"

#include <gtest/gtest.h>

namespace {

MapPoint completed(double mean, int m, int n, PairClass pairClass, std::optional<double> share)
{
    MapPoint point;
    point.mean = mean;
    point.m = m;
    point.n = n;
    point.pairClass = pairClass;
    point.share = share;
    return point;
}

MapPoint supported(MapPoint point, double neighbourShare)
{
    point.neighbourShare = neighbourShare;
    return point;
}

MapPoint withArms(MapPoint point, int arms)
{
    point.arms = arms;
    return point;
}

// The detail holds quotes, a comma and a letter outside ASCII, so its CSV field has to be quoted
// with the inner quotes doubled.
MapPoint faulted()
{
    MapPoint point;
    point.outcome = RunOutcome::faulted({.kind = FaultKind::operationFailed,
                                         .cause = FaultCause::operationFailed,
                                         .detail = "trop \"grand\", hélas"});
    point.noMean = MeanAbsence::Reason::faulted;
    return point;
}

// A completed run whose mean the model computed but that has none to show.
MapPoint withoutMean(MeanAbsence::Reason reason)
{
    // The 0 must not reach the row: the case aMeanOfZero has the same point without a reason, and
    // there the 0 is printed.
    MapPoint point = completed(0, 3, 5, PairClass::fibonacci, 0.25);
    point.noMean = reason;
    return point;
}

TEST(MapCsvTest, ARowPerPointByXThenY)
{
    MapGrid grid;
    grid.xParameter = Parameter::f2;
    grid.yParameter = Parameter::pc;
    grid.xs = {-0.5, 840};
    grid.ys = {80, 84.25};
    // The y runs fastest: with two ys, the point of xs[i] and ys[j] is at i * 2 + j, so the
    // faulted one at 1 belongs to -0.5 and 84.25.
    grid.points = {completed(99.50156, 4, 7, PairClass::lucas, 0.875), faulted(),
                   completed(137.5, 0, 0, PairClass::none, std::nullopt),
                   completed(1e20, 21, 34, PairClass::fibonacci, 1.0 / 3)};
    EXPECT_EQ(MapCsv::write(grid, PlainNumberLocale()),
              "f2,pc,mean,noMean,m,n,class,rows,arms,share,neighbourShare,fault\n"
              "-0.5,80,99.50156,,4,7,Lucas,0,0,0.875,,\n"
              "-0.5,84.25,,faulted,,,faulted,,,,,\"operation failed: trop \"\"grand\"\", hélas\"\n"
              "840,80,137.5,,,,none,0,0,,,\n"
              "840,84.25,1e+20,,21,34,Fibonacci,0,0,0.3333333333333333,,\n");
}

struct RowCase {
    const char* name;
    MapPoint point;
    const char* row; // after the two values
};

class MapCsvRow : public testing::TestWithParam<RowCase> {};

// A run without a mean to show has an empty mean, whatever the model
// computed, and its reason; the rest of its row as any other's.
TEST_P(MapCsvRow, SaysWhetherTheRunHasAMean)
{
    MapGrid grid;
    grid.xs = {130};
    grid.ys = {150};
    // One x and one y take exactly one point. The axes' parameters are left alone because they
    // show only in the header, which is cut off below.
    grid.points = {GetParam().point};
    const std::string csv = MapCsv::write(grid, PlainNumberLocale());
    EXPECT_EQ(csv.substr(csv.find('\n') + 1), std::string("130,150,") + GetParam().row + '\n');
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapCsvRow,
    testing::Values(
        RowCase{"aMean", completed(137.25, 3, 5, PairClass::fibonacci, 0.25),
                "137.25,,3,5,Fibonacci,0,0,0.25,,"},
        RowCase{"aMeanOfZero", completed(0, 3, 5, PairClass::fibonacci, 0.25),
                "0,,3,5,Fibonacci,0,0,0.25,,"},
        RowCase{"emptyZone", withoutMean(MeanAbsence::Reason::emptyZone),
                ",empty zone,3,5,Fibonacci,0,0,0.25,,"},
        RowCase{"noDivergence", withoutMean(MeanAbsence::Reason::noDivergence),
                ",no mean,3,5,Fibonacci,0,0,0.25,,"},
        // The band inside continues the pair; arms are counted, no pair.
        RowCase{"aNeighbourShare", supported(completed(137.5, 34, 55, PairClass::fibonacci, 0.55), 2.0 / 3),
                "137.5,,34,55,Fibonacci,0,0,0.55,0.6666666666666666,"},
        RowCase{"arms", withArms(completed(154.5, 0, 0, PairClass::arms, 1), 7),
                "154.5,,,,arms,0,7,1,,"},
        RowCase{"faulted", faulted(),
                ",faulted,,,faulted,,,,,\"operation failed: trop \"\"grand\"\", hélas\""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
