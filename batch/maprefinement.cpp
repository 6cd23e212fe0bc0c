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
    for (std::size_t i = 0; i < xCount; i += step)
        for (std::size_t j = 0; j < yCount; j += step)
            pending_.push_back({i, j});
}

std::size_t MapRefinement::shown(std::size_t i, std::size_t j) const
{
    if (wasRun_[index(i, j)])
        return index(i, j);
    // The starting grid was all run: the walk ends there at the latest.
    for (int k = 1; k <= levels_; ++k) {
        const std::size_t t = std::size_t{1} << k;
        const std::size_t k0 = index(i - i % t, j - j % t);
        if (wasRun_[k0])
            return k0;
    }
    return index(i - i % (std::size_t{1} << levels_), j - j % (std::size_t{1} << levels_));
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
    }
    runCount_ += runs.size();
    pending_.clear();
    // A level with nothing to split asks for nothing: the next one is
    // worked out at once, on the same runs.
    while (pending_.empty() && !done()) {
        ++level_;
        if (!done())
            planLevel();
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

    std::vector<std::uint8_t> unlike(nx * ny, 0);
    for (std::size_t a = 0; a < nx; ++a)
        for (std::size_t b = 0; b < ny; ++b) {
            const std::size_t corners[4] = {
                shown(first(a), first(b)), shown(last(a, xCount_), first(b)),
                shown(first(a), last(b, yCount_)), shown(last(a, xCount_), last(b, yCount_))};
            bool differs = false;
            for (int p = 0; p < 4 && !differs; ++p)
                for (int q = p + 1; q < 4 && !differs; ++q)
                    differs = corners[p] != corners[q]
                              && differ_(points_[corners[p]], points_[corners[q]]);
            unlike[a * ny + b] = differs ? 1 : 0;
        }

    // A cell is split when it or one of its eight neighbours has unlike
    // corners: a boundary that slips between one cell's corners is often
    // caught at the next one's.
    std::vector<std::uint8_t> queued(xCount_ * yCount_, 0);
    for (std::size_t a = 0; a < nx; ++a)
        for (std::size_t b = 0; b < ny; ++b) {
            bool split = false;
            for (std::size_t u = a > 0 ? a - 1 : 0; u <= std::min(a + 1, nx - 1) && !split; ++u)
                for (std::size_t v = b > 0 ? b - 1 : 0; v <= std::min(b + 1, ny - 1) && !split; ++v)
                    split = unlike[u * ny + v] != 0;
            if (!split)
                continue;
            for (std::size_t i = first(a); i <= last(a, xCount_); i += half)
                for (std::size_t j = first(b); j <= last(b, yCount_); j += half)
                    if (!wasRun_[index(i, j)])
                        queued[index(i, j)] = 1;
        }
    for (std::size_t i = 0; i < xCount_; i += half)
        for (std::size_t j = 0; j < yCount_; j += half)
            if (queued[index(i, j)])
                pending_.push_back({i, j});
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
    for (std::size_t i = 0; i < xCount_; ++i)
        for (std::size_t j = 0; j < yCount_; ++j)
            grid.points.push_back(points_[shown(i, j)]);
    grid.wasRun = wasRun_;
    return grid;
}
