#include "maprefinement.h"

#include "maprunner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

constexpr int kMaxLevels = 30;

// Why a run has no mean to show, as its map cell says it: a run that did
// not complete is a fault, whatever it says.
std::optional<MeanAbsence::Reason> absenceOf(const MapPoint& point)
{
    if (point.outcome.status != RunOutcome::Status::completed)
        return MeanAbsence::Reason::faulted;
    if (point.noMean)
        return point.noMean;
    if (!point.mean)
        return MeanAbsence::Reason::noDivergence;
    return std::nullopt;
}

// Cells along an axis of `count` values at a step: an axis of one value
// has one cell, of no width.
std::size_t cellsAlong(std::size_t count, std::size_t step)
{
    return count > 1 ? (count - 1) / step : 1;
}

} // namespace

std::optional<int> MapRefinement::refinedCount(int count, int levels, int limit)
{
    if (count < 1 || levels < 0 || levels > kMaxLevels)
        return std::nullopt;
    const long long refined = (static_cast<long long>(count) - 1) * (1LL << levels) + 1;
    if (refined > limit)
        return std::nullopt;
    return static_cast<int>(refined);
}

std::vector<double> MapRefinement::values(double from, double to, int count, int levels)
{
    const std::optional<int> refined = refinedCount(count, levels, INT_MAX);
    if (!refined)
        throw std::invalid_argument("a refined axis of more values than an int counts");
    return MapRunner::values(from, to, *refined);
}

MapRefinement::Differ MapRefinement::differInMean(double tolerance)
{
    return [tolerance](const MapPoint& a, const MapPoint& b) {
        const std::optional<MeanAbsence::Reason> absent = absenceOf(a);
        if (absent != absenceOf(b))
            return true;
        if (absent)
            return false;
        return !(std::abs(*a.mean - *b.mean) <= tolerance);
    };
}

MapRefinement::Differ MapRefinement::differInPair()
{
    return [](const MapPoint& a, const MapPoint& b) {
        const std::optional<MeanAbsence::Reason> absent = absenceOf(a);
        if (absent != absenceOf(b))
            return true;
        if (absent)
            return false;
        if (a.pairClass != b.pairClass)
            return true;
        if (a.pairClass == PairClass::disordered)
            return false;
        return a.m != b.m || a.n != b.n || a.rows != b.rows || a.arms != b.arms;
    };
}

MapRefinement::Differ MapRefinement::differInClass()
{
    return [](const MapPoint& a, const MapPoint& b) {
        const std::optional<MeanAbsence::Reason> absent = absenceOf(a);
        if (absent != absenceOf(b))
            return true;
        return !absent && a.pairClass != b.pairClass;
    };
}

MapRefinement::MapRefinement(std::size_t xCount, std::size_t yCount, int levels, Differ differ)
    : xCount_(xCount), yCount_(yCount), levels_(levels), differ_(std::move(differ))
{
    if (levels < 0 || levels > kMaxLevels)
        throw std::invalid_argument("refinement levels from 0 to " + std::to_string(kMaxLevels)
                                    + ", not " + std::to_string(levels));
    const std::size_t step = std::size_t{1} << levels;
    for (const std::size_t count : {xCount, yCount})
        if (count < 1 || (count - 1) % step != 0)
            throw std::invalid_argument("an axis of " + std::to_string(count)
                                        + " values cannot be refined " + std::to_string(levels)
                                        + " times");
    if (!differ_)
        throw std::invalid_argument("a refinement needs a way to tell runs apart");
    points_.resize(xCount * yCount);
    wasRun_.assign(xCount * yCount, 0);
    shown_.assign(xCount * yCount, 0);
    for (std::size_t i = 0; i < xCount; i += step)
        for (std::size_t j = 0; j < yCount; j += step)
            pending_.push_back({i, j});
}

void MapRefinement::accept(std::vector<MapPoint> runs)
{
    if (runs.size() != pending_.size())
        throw std::invalid_argument(std::to_string(runs.size()) + " runs for "
                                    + std::to_string(pending_.size()) + " cells");
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const std::size_t at = index(pending_[k].i, pending_[k].j);
        points_[at] = std::move(runs[k]);
        wasRun_[at] = 1;
        shown_[at] = at;
    }
    runCount_ += runs.size();
    pending_.clear();
    if (level_ >= 1) {
        if (!centresPlanned_) {
            centresPlanned_ = true;
            planCentres();
            if (!pending_.empty())
                return;
        }
        fillLevel();
    }
    // A level with nothing to split asks for nothing: its points are all
    // filled and the next one is worked out at once, on the same runs.
    for (++level_; !done(); ++level_) {
        centresPlanned_ = false;
        planLevel();
        if (!pending_.empty())
            return;
        fillLevel();
    }
}

void MapRefinement::planLevel()
{
    // The cells split at this level are `step` wide; the points they add
    // lie on the grid of half that step.
    const std::size_t step = std::size_t{1} << (levels_ - level_ + 1);
    const std::size_t half = step / 2;
    const std::size_t nx = cellsAlong(xCount_, step);
    const std::size_t ny = cellsAlong(yCount_, step);
    const auto first = [step](std::size_t a) { return a * step; };
    const auto last = [step](std::size_t a, std::size_t count) {
        return count > 1 ? (a + 1) * step : 0;
    };
    const auto differ = [this](std::size_t p, std::size_t q) {
        return p != q && differ_(points_[p], points_[q]);
    };

    // Which way each cell's corners differ: across x (left from right, on
    // its lower or upper edge), across y (lower from upper), or only
    // corner to opposite corner, which a measure that is not transitive,
    // a mean within a tolerance, can give.
    std::vector<std::uint8_t> acrossX(nx * ny, 0);
    std::vector<std::uint8_t> acrossY(nx * ny, 0);
    for (std::size_t a = 0; a < nx; ++a)
        for (std::size_t b = 0; b < ny; ++b) {
            const std::size_t c00 = shown_[index(first(a), first(b))];
            const std::size_t c10 = shown_[index(last(a, xCount_), first(b))];
            const std::size_t c01 = shown_[index(first(a), last(b, yCount_))];
            const std::size_t c11 = shown_[index(last(a, xCount_), last(b, yCount_))];
            bool x = differ(c00, c10) || differ(c01, c11);
            bool y = differ(c00, c01) || differ(c10, c11);
            if (!x && !y && (differ(c00, c11) || differ(c10, c01)))
                x = y = true;
            acrossX[a * ny + b] = x ? 1 : 0;
            acrossY[a * ny + b] = y ? 1 : 0;
        }

    // A cell is split along an axis when it or one of its eight neighbours
    // has corners that differ across that axis, or the cell two away along
    // the boundary they show does: a boundary that slips between one
    // cell's corners is often caught at the next one's, and one that
    // parts x runs on along y. Split along x only, a cell adds the middles
    // of its lower and upper edges; along y only, of its left and right
    // ones; both, those and its centre. A map whose regions are strips
    // across one axis is thus refined along that axis alone.
    const auto near = [nx, ny](const std::vector<std::uint8_t>& across, std::size_t a,
                               std::size_t b, bool alongY) {
        for (std::size_t u = a > 0 ? a - 1 : 0; u <= std::min(a + 1, nx - 1); ++u)
            for (std::size_t v = b > 0 ? b - 1 : 0; v <= std::min(b + 1, ny - 1); ++v)
                if (across[u * ny + v])
                    return true;
        if (alongY)
            return (b >= 2 && across[a * ny + b - 2]) || (b + 2 < ny && across[a * ny + b + 2]);
        return (a >= 2 && across[(a - 2) * ny + b]) || (a + 2 < nx && across[(a + 2) * ny + b]);
    };
    std::vector<std::uint8_t> queued(xCount_ * yCount_, 0);
    const auto queue = [&](std::size_t i, std::size_t j) {
        if (!wasRun_[index(i, j)])
            queued[index(i, j)] = 1;
    };
    splitX_.assign(nx * ny, 0);
    splitY_.assign(nx * ny, 0);
    for (std::size_t a = 0; a < nx; ++a)
        for (std::size_t b = 0; b < ny; ++b) {
            const bool alongX = xCount_ > 1 && near(acrossX, a, b, true);
            const bool alongY = yCount_ > 1 && near(acrossY, a, b, false);
            splitX_[a * ny + b] = alongX ? 1 : 0;
            splitY_[a * ny + b] = alongY ? 1 : 0;
            const std::size_t i0 = first(a);
            const std::size_t j0 = first(b);
            if (alongX) {
                queue(i0 + half, j0);
                queue(i0 + half, last(b, yCount_));
            }
            if (alongY) {
                queue(i0, j0 + half);
                queue(last(a, xCount_), j0 + half);
            }
            if (alongX && alongY)
                queue(i0 + half, j0 + half);
        }
    for (std::size_t i = 0; i < xCount_; i += half)
        for (std::size_t j = 0; j < yCount_; j += half)
            if (queued[index(i, j)])
                pending_.push_back({i, j});
}

void MapRefinement::planCentres()
{
    // A cell split along one axis only would have its centre filled from
    // the middle of an edge; when its two new middles differ, a boundary
    // crosses it between them, slanted, and the centre is run too, in a
    // second batch of the level. An axis of one value has cells of no
    // width, and no centres.
    if (xCount_ < 2 || yCount_ < 2)
        return;
    const std::size_t step = std::size_t{1} << (levels_ - level_ + 1);
    const std::size_t half = step / 2;
    const std::size_t nx = cellsAlong(xCount_, step);
    const std::size_t ny = cellsAlong(yCount_, step);
    const auto differ = [this](std::size_t p, std::size_t q) {
        return differ_(points_[p], points_[q]);
    };
    for (std::size_t a = 0; a < nx; ++a)
        for (std::size_t b = 0; b < ny; ++b) {
            const bool alongX = splitX_[a * ny + b] != 0;
            const bool alongY = splitY_[a * ny + b] != 0;
            const std::size_t i = a * step + half;
            const std::size_t j = b * step + half;
            if (alongX && !alongY && differ(index(i, j - half), index(i, j + half)))
                pending_.push_back({i, j});
            if (alongY && !alongX && differ(index(i - half, j), index(i + half, j)))
                pending_.push_back({i, j});
        }
}

void MapRefinement::fillLevel()
{
    // The points this level adds and did not run show the run beside them
    // towards the lower left: an edge's middle its lower or left end; a
    // cell's centre the middle of its lower edge when that was run (the
    // cell was split along x), else of its left edge (split along y), else
    // its lower left corner. A strip across x is so drawn from the runs
    // made along it.
    const std::size_t step = std::size_t{1} << (levels_ - level_ + 1);
    const std::size_t half = step / 2;
    for (std::size_t i = 0; i < xCount_; i += half)
        for (std::size_t j = 0; j < yCount_; j += half) {
            const std::size_t at = index(i, j);
            if (wasRun_[at] || (i % step == 0 && j % step == 0))
                continue;
            const bool midX = i % step != 0;
            const bool midY = j % step != 0;
            std::size_t from = 0;
            if (midX && !midY)
                from = index(i - half, j);
            else if (midY && !midX)
                from = index(i, j - half);
            else if (wasRun_[index(i, j - half)])
                from = index(i, j - half);
            else if (wasRun_[index(i - half, j)])
                from = index(i - half, j);
            else
                from = index(i - half, j - half);
            shown_[at] = shown_[from];
        }
}

MapGrid MapRefinement::grid(Parameter x, Parameter y, std::vector<double> xs,
                            std::vector<double> ys) const
{
    if (!done())
        throw std::logic_error("the refinement has runs still to do");
    if (xs.size() != xCount_ || ys.size() != yCount_)
        throw std::invalid_argument("values for another grid");
    MapGrid grid;
    grid.xParameter = x;
    grid.yParameter = y;
    grid.xs = std::move(xs);
    grid.ys = std::move(ys);
    grid.points.reserve(points_.size());
    for (const std::size_t from : shown_)
        grid.points.push_back(points_[from]);
    grid.wasRun = wasRun_;
    return grid;
}
