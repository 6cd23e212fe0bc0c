#include "maprefinement.h"

#include "maprunner.h"
#include "summedarea.h"

#include <algorithm>
#include <bit>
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
    changesAlongX_.assign(xCount * yCount, 0);
    changesAlongY_.assign(xCount * yCount, 0);
    differsAlongX_.assign(xCount * yCount, 0);
    differsAlongY_.assign(xCount * yCount, 0);
    fresh_.assign(xCount * yCount, 0);
    staleRows_.assign(yCount, 0);
    staleColumns_.assign(xCount, 0);
    queued_.assign(xCount * yCount, 0);
    for (std::size_t i = 0; i < xCount; i += step)
        for (std::size_t j = 0; j < yCount; j += step)
            pending_.push_back({i, j});
    const std::size_t width = xCount > 1 ? step : 0;
    const std::size_t height = yCount > 1 ? step : 0;
    for (std::size_t a = 0; a < cellsAlong(xCount, step); ++a)
        for (std::size_t b = 0; b < cellsAlong(yCount, step); ++b)
            cells_.push_back({a * step, b * step, width, height, -1});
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
        fresh_[at] = 1;
        staleColumns_[pending_[k].i] = 1;
        staleRows_[pending_[k].j] = 1;
    }
    runCount_ += runs.size();
    freshCells_ = std::move(pending_);
    pending_.clear();
    // A round whose splits add only points run already asks for nothing:
    // the next one is worked out at once.
    while (pending_.empty() && !done_)
        done_ = !planRound();
}

void MapRefinement::refreshChanges()
{
    // Only the runs new since the last round, and the runs after them on
    // their lines, have a run before them that has not been compared.
    const auto refresh = [this](std::size_t count, const auto& at, std::vector<std::uint8_t>& differs,
                                std::vector<std::uint32_t>& changes) {
        std::uint32_t total = 0;
        std::optional<std::size_t> last;
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t here = at(k);
            if (wasRun_[here]) {
                if (last && (fresh_[here] || fresh_[*last]))
                    differs[here] = differ_(points_[*last], points_[here]) ? 1 : 0;
                total += differs[here];
                last = here;
            }
            changes[here] = total;
        }
    };
    for (std::size_t j = 0; j < yCount_; ++j)
        if (staleRows_[j]) {
            staleRows_[j] = 0;
            refresh(xCount_, [this, j](std::size_t i) { return index(i, j); }, differsAlongX_,
                    changesAlongX_);
        }
    for (std::size_t i = 0; i < xCount_; ++i)
        if (staleColumns_[i]) {
            staleColumns_[i] = 0;
            refresh(yCount_, [this, i](std::size_t j) { return index(i, j); }, differsAlongY_,
                    changesAlongY_);
        }
    for (const Cell& cell : freshCells_)
        fresh_[index(cell.i, cell.j)] = 0;
    freshCells_.clear();
}

bool MapRefinement::planRound()
{
    refreshChanges();
    const auto differ = [this](std::size_t p, std::size_t q) {
        return p != q && differ_(points_[p], points_[q]);
    };

    // Which way each cell's edges differ: across x when two runs on its
    // lower or upper edge (its corners, and the points its neighbours'
    // splits added there) are not alike, or its corners left and right;
    // across y likewise on its left and right edges. Opposite corners
    // alone unlike, which a measure that is not transitive (a mean within
    // a tolerance) can give, count both ways.
    const std::size_t n = cells_.size();
    std::vector<std::uint8_t> acrossX(n, 0);
    std::vector<std::uint8_t> acrossY(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        Rect& c = cells_[k];
        const std::size_t i1 = c.x0 + c.w;
        const std::size_t j1 = c.y0 + c.h;
        const std::size_t c00 = index(c.x0, c.y0);
        const std::size_t c10 = index(i1, c.y0);
        const std::size_t c01 = index(c.x0, j1);
        const std::size_t c11 = index(i1, j1);
        // A cell keeps its corners: they are compared once.
        if (c.corners < 0) {
            bool x = differ(c00, c10) || differ(c01, c11);
            bool y = differ(c00, c01) || differ(c10, c11);
            if (!x && !y && (differ(c00, c11) || differ(c10, c01)))
                x = y = true;
            c.corners = static_cast<std::int8_t>((x ? 1 : 0) | (y ? 2 : 0));
        }
        const bool x = (c.corners & 1) != 0 || changesAlongX_[c10] != changesAlongX_[c00]
                       || changesAlongX_[c11] != changesAlongX_[c01];
        const bool y = (c.corners & 2) != 0 || changesAlongY_[c01] != changesAlongY_[c00]
                       || changesAlongY_[c11] != changesAlongY_[c10];
        acrossX[k] = x ? 1 : 0;
        acrossY[k] = y ? 1 : 0;
    }

    // A cell is halved along an axis when it or one of its eight
    // neighbours of its own size differs across that axis: a boundary
    // that slips between one cell's runs is often caught at the next
    // one's. The neighbours are the cells that overlap the eight blocks
    // of its size around it, found by summed areas of the cells that
    // differ. A cell two values wide and high or less, whose halves are
    // final, looks to the four beside, above and below it only: on the
    // maps measured its diagonal neighbours found nothing more there, for
    // 7 % more runs.
    const auto summed = [this](const std::vector<std::uint8_t>& across) {
        SummedArea area(xCount_, yCount_);
        for (std::size_t k = 0; k < cells_.size(); ++k)
            if (across[k])
                area.mark(cells_[k].x0, cells_[k].y0, std::max<std::size_t>(cells_[k].w, 1),
                          std::max<std::size_t>(cells_[k].h, 1));
        area.sum();
        return area;
    };
    const SummedArea unlikeX = summed(acrossX);
    const SummedArea unlikeY = summed(acrossY);
    std::vector<Rect> next;
    next.reserve(n);
    std::vector<std::size_t> added;
    pendingLevel_ = 0;
    bool split = false;
    const auto queue = [&](std::size_t i, std::size_t j) {
        const std::size_t at = index(i, j);
        if (!wasRun_[at] && !queued_[at]) {
            queued_[at] = 1;
            added.push_back(at);
        }
    };
    const auto levelOf = [this](std::size_t halved) {
        return levels_ - std::countr_zero(halved);
    };
    for (std::size_t k = 0; k < n; ++k) {
        const Rect& c = cells_[k];
        const std::ptrdiff_t ew = static_cast<std::ptrdiff_t>(std::max<std::size_t>(c.w, 1));
        const std::ptrdiff_t eh = static_cast<std::ptrdiff_t>(std::max<std::size_t>(c.h, 1));
        const std::ptrdiff_t x0 = static_cast<std::ptrdiff_t>(c.x0);
        const std::ptrdiff_t y0 = static_cast<std::ptrdiff_t>(c.y0);
        const bool diagonals = std::max(c.w, c.h) > 2;
        const auto near = [&](const SummedArea& unlike) {
            if (diagonals)
                return unlike.any(x0 - ew, x0 + 2 * ew, y0 - eh, y0 + 2 * eh);
            return unlike.any(x0 - ew, x0 + 2 * ew, y0, y0 + eh)
                   || unlike.any(x0, x0 + ew, y0 - eh, y0 + 2 * eh);
        };
        const bool alongX = c.w > 1 && near(unlikeX);
        const bool alongY = c.h > 1 && near(unlikeY);
        if (!alongX && !alongY) {
            next.push_back(c);
            continue;
        }
        split = true;
        const std::size_t w = alongX ? c.w / 2 : c.w;
        const std::size_t h = alongY ? c.h / 2 : c.h;
        if (alongX) {
            queue(c.x0 + w, c.y0);
            queue(c.x0 + w, c.y0 + c.h);
            pendingLevel_ = std::max(pendingLevel_, levelOf(w));
        }
        if (alongY) {
            queue(c.x0, c.y0 + h);
            queue(c.x0 + c.w, c.y0 + h);
            pendingLevel_ = std::max(pendingLevel_, levelOf(h));
        }
        if (alongX && alongY)
            queue(c.x0 + w, c.y0 + h);
        for (const std::size_t i : {c.x0, c.x0 + w}) {
            for (const std::size_t j : {c.y0, c.y0 + h}) {
                next.push_back({i, j, w, h, -1});
                if (!alongY)
                    break;
            }
            if (!alongX)
                break;
        }
    }
    cells_ = std::move(next);
    std::sort(added.begin(), added.end());
    for (const std::size_t at : added) {
        pending_.push_back({at / yCount_, at % yCount_});
        queued_[at] = 0;
    }
    return split;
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
    const std::vector<std::size_t> shown = shownRuns();
    grid.points.reserve(points_.size());
    for (const std::size_t from : shown)
        grid.points.push_back(points_[from]);
    grid.wasRun = wasRun_;
    return grid;
}

std::vector<std::size_t> MapRefinement::shownRuns() const
{
    // Each cell holds the values from its lower left corner up to, not
    // including, its upper and right edges; the last column and row are
    // no cell's. A value on a cell's left edge, or on the last column,
    // shows the run below it on that line; on its lower edge, or on the
    // last row, the run to its left; inside, the cell's lower left corner.
    // Every cell's corners were run.
    constexpr std::size_t unset = static_cast<std::size_t>(-1);
    std::vector<std::size_t> shown(points_.size(), unset);
    for (std::size_t at = 0; at < points_.size(); ++at)
        if (wasRun_[at])
            shown[at] = at;
    for (const Rect& c : cells_)
        for (std::size_t i = c.x0; i < c.x0 + c.w; ++i)
            for (std::size_t j = c.y0; j < c.y0 + c.h; ++j) {
                const std::size_t at = index(i, j);
                if (shown[at] != unset)
                    continue;
                if (i == c.x0)
                    shown[at] = shown[index(i, j - 1)];
                else if (j == c.y0)
                    shown[at] = shown[index(i - 1, j)];
                else
                    shown[at] = index(c.x0, c.y0);
            }
    for (std::size_t j = 1; j < yCount_; ++j)
        if (shown[index(xCount_ - 1, j)] == unset)
            shown[index(xCount_ - 1, j)] = shown[index(xCount_ - 1, j - 1)];
    for (std::size_t i = 1; i < xCount_; ++i)
        if (shown[index(i, yCount_ - 1)] == unset)
            shown[index(i, yCount_ - 1)] = shown[index(i - 1, yCount_ - 1)];
    return shown;
}
