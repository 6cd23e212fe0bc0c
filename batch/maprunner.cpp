/*
 * Turns pairs of parameter values into map points by making one isolated run for each pair on a
 * pool of workers. A full map runs every pair of its two axes, while a refined map passes only the
 * cells it asks for; both go through the same single-run step. The workers share this object's
 * texts, locale and settings, so each run works on its own copy of the texts.
 */
#include "maprunner.h"

#include "isolatedrun.h"
#include "numberlocale.h"
#include "patternanalysis.h"
#include "runpool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

MapRunner::MapRunner(Parameter x, Parameter y, CommandLineView::Texts texts,
                     const NumberLocale& locale)
    : x_(x), y_(y), texts_(std::move(texts)), locale_(locale)
{
}

std::vector<double> MapRunner::values(double from, double to, int count)
{
    std::vector<double> result;
    if (count < 1)
        return result;
    result.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        result.push_back(valueAt(from, to, count, k));
    return result;
}

// For example, from 10 to 0 with count 5, k = 0 gives step 4 and returns 0, and k = 1 gives step 3
// and 10 + 3 * -10 / 4 = 2.5.
double MapRunner::valueAt(double from, double to, int count, int k)
{
    // Spaced from FROM towards TO, then read backwards when TO is the
    // smaller, so that the values increase.
    const int step = from > to ? count - 1 - k : k;
    // Both bounds are returned as given, free of rounding. A count of 1 ends here too, before the
    // division by its zero intervals.
    if (step == 0)
        return from;
    if (step == count - 1)
        return to;
    const double part = static_cast<double>(step) * (to - from);
    const auto intervals = static_cast<double>(count - 1);
    if (std::isfinite(part))
        return from + part / intervals;
    // Bounds so far apart that their difference, or k times it, overflows:
    // weighing each bound on its own stays finite.
    const double t = static_cast<double>(step) / intervals;
    return from * (1 - t) + to * t;
}

MapPoint MapRunner::runOne(double x, double y) const
{
    MapPoint point;
    // Once stopped, the cells left are not even started.
    if (stopRequested && stopRequested()) {
        point.outcome = RunOutcome::closing();
        return point;
    }
    CommandLineView::Texts texts = texts_;
    // The values enter the run as text, written by the same locale that reads the mean back below.
    texts[static_cast<std::size_t>(x_)] = locale_.toText(x);
    texts[static_cast<std::size_t>(y_)] = locale_.toText(y);
    IsolatedRun run(std::move(texts), locale_, stopRequested);
    run.setMeanFrom(meanFrom);
    point.outcome = run.run();
    const CommandLineView& view = run.view();
    // Worked out before the status check, so that a run that did not complete carries its reason
    // too.
    point.noMean = MeanAbsence::of(point.outcome, view, locale_, meanFrom);
    if (point.outcome.status != RunOutcome::Status::completed)
        return point;
    point.mean = locale_.toNumber(view.averageText());
    if (view.elementsDrawn() < 1)
        return point;
    // Every measure's outputs hold the outermost band's pair, class, rows
    // and share; no other band is read.
    const std::optional<PatternAnalysis::Band> band =
        PatternAnalysis::outermostBand(run.table(), view.elementsDrawn(), view.divergences());
    if (!band)
        return point;
    point.m = band->m;
    point.n = band->n;
    point.pairClass = band->pairClass;
    point.rows = band->rows;
    point.arms = band->arms;
    point.neighbourShare = band->neighbourShare;
    // Without contacts the share stays empty, since a 0 would read as a wholly disordered band.
    if (band->contacts > 0)
        point.share = band->share;
    return point;
}

MapGrid MapRunner::run(const std::vector<double>& xs, const std::vector<double>& ys,
                       int jobs) const
{
    MapGrid grid;
    grid.xParameter = x_;
    grid.yParameter = y_;
    grid.xs = xs;
    grid.ys = ys;
    const std::size_t rows = ys.size();
    // The pool counts runs in an int.
    if (rows != 0 && xs.size() > static_cast<std::size_t>(INT_MAX) / rows)
        throw std::length_error("a map of more than " + std::to_string(INT_MAX) + " runs");
    RunPool pool(jobs);
    pool.onProgress = onProgress;
    // The index k counts y fastest, as MapGrid::at expects: with 3 y values, k = 7 is xs[2] and
    // ys[1].
    grid.points = pool.map<MapPoint>(static_cast<int>(xs.size() * rows), [&](int k) {
        const auto index = static_cast<std::size_t>(k);
        return runOne(xs[index / rows], ys[index % rows]);
    });
    return grid;
}

std::vector<MapPoint> MapRunner::runCells(
    const std::vector<double>& xs, const std::vector<double>& ys,
    const std::vector<MapRefinement::Cell>& cells, int jobs) const
{
    if (cells.size() > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("more than " + std::to_string(INT_MAX) + " runs at once");
    RunPool pool(jobs);
    pool.onProgress = onProgress;
    // MapRefinement::accept matches runs to cells by position, so k indexes the cells in the order
    // given.
    return pool.map<MapPoint>(static_cast<int>(cells.size()), [&](int k) {
        const MapRefinement::Cell& cell = cells[static_cast<std::size_t>(k)];
        return runOne(xs.at(cell.i), ys.at(cell.j));
    });
}
