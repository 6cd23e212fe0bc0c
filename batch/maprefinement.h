#pragma once

#include "mapgrid.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A map that runs only where its pattern changes. It starts from a coarse
// grid of cells and, round after round, halves each cell along each axis
// across which it differs, or one of its eight neighbours of its size
// does (four for the cells of the last level), asking only for the runs
// of the points the halves add, until no cell is halved any more or the
// cells are one final step wide. A cell
// differs across x when two runs on its lower or upper edge are not alike
// (its corners, and the points its neighbours' halving added there), or
// its corners left and right; across y likewise. Cells are halved along
// one axis without the other, so that a region that is a strip across
// one axis is refined across it alone, its cells as long as the runs
// along it allow. The caller runs the points it asks for (locally, on a
// pool, or spread over machines) and hands the results back, batch after
// batch:
//
//     while (!refinement.done())
//         refinement.accept(runAll(refinement.pending()));
//
// Values: with N values on an axis and L levels the final grid has
// (N - 1) 2^L + 1 of them, and the starting grid is every 2^L-th; made by
// MapRunner::values, they are the very values of a full map of that size,
// and the starting ones those of a full map of N values.
//
// A value not run shows a run of the cell it lies in, which holds the
// values from its lower left corner up to, not including, its upper and
// right edges: on the cell's left edge the run below it on that line, on
// its lower edge the run to its left, inside it the lower left corner; on
// the last column, the run below; on the last row, the run to the left.
// Every cell left whole has edges alike, so what it shows is what its
// runs agree on; a region that lies inside one starting cell, and touches
// no run of it or of its neighbours, is not seen at all.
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
    // each round's new ones; none once done.
    const std::vector<Cell>& pending() const { return pending_; }
    // The runs of pending()'s cells, in its order; works out the next
    // round's cells. Throws std::invalid_argument for a wrong count.
    void accept(std::vector<MapPoint> runs);
    bool done() const { return done_; }
    // The finest level the pending runs reach, 0 for the starting grid.
    int pendingLevel() const { return pendingLevel_; }
    int levels() const { return levels_; }
    // Cells run so far.
    std::size_t runCount() const { return runCount_; }

    // Once done: the final grid, every cell a run or filled, and which
    // were run.
    MapGrid grid(Parameter x, Parameter y, std::vector<double> xs, std::vector<double> ys) const;

private:
    // A cell of the refinement: its lower left value and its width and
    // height in final steps, powers of two (0 along an axis of one value).
    struct Rect {
        std::size_t x0 = 0;
        std::size_t y0 = 0;
        std::size_t w = 0;
        std::size_t h = 0;
        // Whether its corners differ across x (1), across y (2), once
        // they are run; -1 before.
        std::int8_t corners = -1;
    };

    std::size_t index(std::size_t i, std::size_t j) const { return i * yCount_ + j; }
    // The changes counted along the rows and columns that got runs.
    void refreshChanges();
    // Halves the cells that differ, or whose neighbours do, and queues the
    // points they add; whether any cell was halved.
    bool planRound();
    // Once done: for each value, the value whose run it shows.
    std::vector<std::size_t> shownRuns() const;

    std::size_t xCount_;
    std::size_t yCount_;
    int levels_;
    Differ differ_;
    std::vector<MapPoint> points_;
    std::vector<std::uint8_t> wasRun_;
    // For each value, the runs along its row up to it (along x), and
    // along its column (along y), that differ from the run before them:
    // two runs of a cell's edge differ when the counts at its ends do.
    std::vector<std::uint32_t> changesAlongX_;
    std::vector<std::uint32_t> changesAlongY_;
    // For each run, whether it differs from the run before it on its row,
    // and on its column; compared once, when either is new.
    std::vector<std::uint8_t> differsAlongX_;
    std::vector<std::uint8_t> differsAlongY_;
    // The runs accepted since the last round.
    std::vector<std::uint8_t> fresh_;
    std::vector<Cell> freshCells_;
    std::vector<std::uint8_t> staleRows_;
    std::vector<std::uint8_t> staleColumns_;
    std::vector<std::uint8_t> queued_;
    std::vector<Rect> cells_;
    std::size_t runCount_ = 0;
    std::vector<Cell> pending_;
    int pendingLevel_ = 0;
    bool done_ = false;
};
