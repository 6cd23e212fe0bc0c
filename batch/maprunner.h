#pragma once

#include "commandlineview.h"
#include "mapgrid.h"
#include "maprefinement.h"
#include "referenceangles.h"

#include <functional>
#include <vector>

class NumberLocale;

// Runs one drawing run per pair of values of two parameters, the other
// parameters as given, on several threads at once, and reads each grown
// pattern's outermost band. The results do not depend on the number of
// threads.
class MapRunner {
public:
    MapRunner(Parameter x, Parameter y, CommandLineView::Texts texts, const NumberLocale& locale);

    // `count` values evenly spaced from FROM to TO, both included: value k
    // is FROM + k (TO - FROM) / (count - 1) and the last one TO exactly;
    // FROM alone for a count of 1. In increasing order, whichever bound is
    // the larger.
    static std::vector<double> values(double from, double to, int count);
    // Value k of values(from, to, count), alone: a caller can fill its own
    // storage, a huge count included, without a second copy.
    static double valueAt(double from, double to, int count, int k);

    // Called on the calling thread with the number of runs done: as runs
    // finish, at least ten times a second while they go on, and at the end.
    std::function<void(int done)> onProgress;
    // Checked before each run starts, at every yield and now and then inside
    // every long element search; true stops them all.
    std::function<bool()> stopRequested;
    // The first element each run's mean counts.
    int meanFrom = kFirstAveragedElement;

    // Throws std::length_error, before any run, for more runs than an int
    // counts.
    MapGrid run(const std::vector<double>& xs, const std::vector<double>& ys, int jobs) const;
    // The runs of some points of a grid, (xs[i], ys[j]) for each (i, j) of
    // `cells`, in their order: a refinement's level.
    std::vector<MapPoint> runCells(const std::vector<double>& xs, const std::vector<double>& ys,
                                   const std::vector<MapRefinement::Cell>& cells, int jobs) const;

private:
    MapPoint runOne(double x, double y) const;

    Parameter x_;
    Parameter y_;
    CommandLineView::Texts texts_;
    const NumberLocale& locale_;
};
