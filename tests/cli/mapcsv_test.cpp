/*
 * Pins the CSV text of a two-by-two parameter map, one point of which faulted, by comparing it
 * whole with one expected string.
 */
#include "mapcsv.h"

#include "plainnumberlocale.h"

#include <gtest/gtest.h>

namespace {

MapPoint completed(double mean, int m, int n, PairClass pairClass)
{
    MapPoint point;
    point.mean = mean;
    point.m = m;
    point.n = n;
    point.pairClass = pairClass;
    return point;
}

TEST(MapCsvTest, ARowPerPointByXThenY)
{
    MapGrid grid;
    grid.xParameter = Parameter::f2;
    grid.yParameter = Parameter::pc;
    grid.xs = {-0.5, 840};
    grid.ys = {80, 84.25};
    MapPoint faulted;
    // The quotes and the comma in this detail force its field to be quoted, with each inner quote
    // doubled.
    faulted.outcome = RunOutcome::faulted({.kind = FaultKind::operationFailed,
                                           .cause = FaultCause::operationFailed,
                                           .detail = "trop \"grand\", hélas"});
    // The y values run fastest: index 1, the faulted point, belongs to -0.5 and 84.25, and index 2
    // to 840 and 80.
    grid.points = {completed(99.50156, 4, 7, PairClass::lucas), faulted,
                   completed(137.5, 0, 0, PairClass::none),
                   completed(1e20, 21, 34, PairClass::fibonacci)};
    EXPECT_EQ(MapCsv::write(grid, PlainNumberLocale()),
              "f2,pc,mean,m,n,class,rows,fault\n"
              "-0.5,80,99.50156,4,7,Lucas,0,\n"
              "-0.5,84.25,,,,faulted,,\"operation failed: trop \"\"grand\"\", hélas\"\n"
              "840,80,137.5,,,none,0,\n"
              "840,84.25,1e+20,21,34,Fibonacci,0,\n");
}

} // namespace
