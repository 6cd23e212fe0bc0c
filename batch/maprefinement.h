#pragma once

#include "mapgrid.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A map that runs only where its pattern changes. It starts from a coarse
// grid and, level by level, halves the cells along each axis across which
// their corners differ, or the corners of one of their eight neighbours or
// of the cell two away along the boundary do, asking only for the runs of
// the points the split cells add, until the cells are one final cell wide.
// A region that is a strip across one axis is thus refined along that
// axis alone. The caller runs the points it asks for (locally, on a pool,
// or spread over machines) and hands the results back, batch after batch,
// one or two a level:
//
//     while (!refinement.done())
//         refinement.accept(runAll(refinement.pending()));
//
// Values: with N values on an axis and L levels the final grid has
// (N - 1) 2^L + 1 of them, and the starting grid is every 2^L-th; made by
// MapRunner::values, they are the very values of a full map of that size,
// and the starting ones those of a full map of N values.
//
// A point not run shows a run beside it towards the lower left, chosen
// when its level reaches it: the middle of an edge shows the edge's lower
// or left end; a cell's centre the middle of its lower edge when that was
// run, else of its left edge, else its lower left corner. A cell split
// along one axis alone whose two new middles differ has its centre run in
// the level's second batch. A region that lies between the corners of one
// starting cell, and of its neighbours, is not seen at all.
class MapRefinement {
public:
    // Whether two runs differ for the map; `a` and `b` are runs, or the
    // runs a filled cell shows.
    using Differ = std::function<bool(const MapPoint& a, const MapPoint& b)>;

    // The most values a refined map's axis has: a plain map's most and
    // one, so that 2^k + 1 starting values refine to 1025 and a refined
    // map is never larger than the largest plain one.
    static constexpr int kMaxValues = 1025;
    // A mean map's default tolerance, in degrees. A pattern's family sets
    // its mean tens of degrees apart from the next one's (137.5 for
    // Fibonacci, 99.5 for Lucas, 68.75 for a bijugate Fibonacci), while
    // within one region the mean drifts a fraction of a degree per cell
    // of a fine map: one degree tells the regions apart without chasing
    // the drift.
    static constexpr double kDefaultMeanTolerance = 1.0;

    // (count - 1) 2^levels + 1 values, or nothing when that is more than
    // `limit`.
    static std::optional<int> refinedCount(int count, int levels, int limit = kMaxValues);
    // The final grid's values along an axis of `count` values from FROM to
    // TO refined `levels` times.
    static std::vector<double> values(double from, double to, int count, int levels);

    // Runs differ when one has a mean to show and the other none, when
    // they lack it for different reasons, or when their means are more
    // than `tolerance` apart.
    static Differ differInMean(double tolerance);
    // Runs differ in what a pair map tells apart: a mean's absence and its
    // reason, the outermost band's class and, unless it is disordered, its
    // pair (m/n, rows and arms). A disordered band's pair is the most
    // frequent of scattered contacts: it changes from one run to the next
    // and is no region's.
    static Differ differInPair();
    // Runs differ in a mean's absence and its reason or in their class.
    static Differ differInClass();

    // A cell of the final grid: column i along x, row j along y.
    struct Cell {
        std::size_t i = 0;
        std::size_t j = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    // A final grid of xCount by yCount values, refined `levels` times:
    // each count minus one must be a multiple of 2^levels (a count of 1
    // leaves its axis alone). Throws std::invalid_argument otherwise.
    MapRefinement(std::size_t xCount, std::size_t yCount, int levels, Differ differ);

    // The cells to run next, by column then row: the starting grid's, then
    // each level's new ones and centres; none once done.
    const std::vector<Cell>& pending() const { return pending_; }
    // The runs of pending()'s cells, in its order; works out the next
    // level's cells. Throws std::invalid_argument for a wrong count.
    void accept(std::vector<MapPoint> runs);
    bool done() const { return level_ > levels_; }
    // Levels whose runs have been accepted, 0 for the starting grid only.
    int levelsDone() const { return level_ < 1 ? 0 : level_ - 1; }
    int levels() const { return levels_; }
    // Cells run so far.
    std::size_t runCount() const { return runCount_; }

    // Once done: the final grid, every cell a run or filled, and which
    // were run.
    MapGrid grid(Parameter x, Parameter y, std::vector<double> xs, std::vector<double> ys) const;

private:
    std::size_t index(std::size_t i, std::size_t j) const { return i * yCount_ + j; }
    void planLevel();
    // Once a level's runs are in: the centres it still needs.
    void planCentres();
    // Once a level's runs are in: what its points not run show.
    void fillLevel();

    std::size_t xCount_;
    std::size_t yCount_;
    int levels_;
    Differ differ_;
    // 0 while the starting grid is pending, then the level pending.
    int level_ = 0;
    std::vector<MapPoint> points_;
    std::vector<std::uint8_t> wasRun_;
    // For each cell of the grid reached so far, the cell whose run it
    // shows: its own, or the one it is filled from.
    std::vector<std::size_t> shown_;
    std::size_t runCount_ = 0;
    std::vector<Cell> pending_;
    // How the level's cells were split, along x and along y.
    std::vector<std::uint8_t> splitX_;
    std::vector<std::uint8_t> splitY_;
    // Whether the level's second batch, of centres, has been planned.
    bool centresPlanned_ = false;
};
