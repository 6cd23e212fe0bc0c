#include "neighbourgrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// At most this many cells per point: a few far-out points must not make
// the grid mostly empty cells.
constexpr double kPointsPerCell = 2;

struct Candidate {
    double squaredDistance;
    int index;
    bool operator<(const Candidate& other) const
    {
        return squaredDistance < other.squaredDistance
               || (squaredDistance == other.squaredDistance && index < other.index);
    }
};

} // namespace

NeighbourGrid::NeighbourGrid(const double* x, const double* y, int first, int last)
    : x_(x), y_(y), first_(first), last_(last)
{
    const int count = std::max(last - first + 1, 0);
    if (count == 0) {
        cellStart_.assign(2, 0);
        return;
    }
    double minX = x[first], maxX = x[first], minY = y[first], maxY = y[first];
    for (int i = first + 1; i <= last; ++i) {
        minX = std::min(minX, x[i]);
        maxX = std::max(maxX, x[i]);
        minY = std::min(minY, y[i]);
        maxY = std::max(maxY, y[i]);
    }
    originX_ = minX;
    originY_ = minY;
    const double width = maxX - minX;
    const double height = maxY - minY;
    // Square cells holding about kPointsPerCell points each, were the
    // points spread evenly over their bounding box.
    const double area = std::max(width * height, 0.0);
    cellSize_ = std::sqrt(area * kPointsPerCell / count);
    if (!(cellSize_ > 0) || !std::isfinite(cellSize_))
        cellSize_ = std::max({width, height, 1.0});
    // A box much longer than wide would still ask for too many cells.
    const auto cellsAcross = [this](double extent) { return std::floor(extent / cellSize_) + 1; };
    while (cellsAcross(width) * cellsAcross(height) > 4.0 * count + 4)
        cellSize_ *= 2;
    columns_ = static_cast<int>(cellsAcross(width));
    rows_ = static_cast<int>(cellsAcross(height));

    const auto cellIndex = [this](int i) {
        return rowOf(y_[i]) * columns_ + columnOf(x_[i]);
    };
    const std::size_t cells = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    cellStart_.assign(cells + 1, 0);
    for (int i = first; i <= last; ++i)
        ++cellStart_[static_cast<std::size_t>(cellIndex(i)) + 1];
    for (std::size_t c = 0; c < cells; ++c)
        cellStart_[c + 1] += cellStart_[c];
    points_.resize(static_cast<std::size_t>(count));
    std::vector<int> filled(cellStart_.begin(), cellStart_.end() - 1);
    for (int i = first; i <= last; ++i)
        points_[static_cast<std::size_t>(filled[static_cast<std::size_t>(cellIndex(i))]++)] = i;
}

// Every point lies in the grid's box; clamping only catches the rounding
// of a point on the box's far edge.
int NeighbourGrid::columnOf(double x) const
{
    const double column = std::floor((x - originX_) / cellSize_);
    return static_cast<int>(std::clamp(column, 0.0, static_cast<double>(columns_ - 1)));
}

int NeighbourGrid::rowOf(double y) const
{
    const double row = std::floor((y - originY_) / cellSize_);
    return static_cast<int>(std::clamp(row, 0.0, static_cast<double>(rows_ - 1)));
}

std::vector<int> NeighbourGrid::nearest(int i, int k) const
{
    std::vector<Candidate> best;
    if (k <= 0 || i < first_ || i > last_)
        return {};
    best.reserve(static_cast<std::size_t>(k) + 1);
    const double px = x_[i];
    const double py = y_[i];
    const int cx = columnOf(px);
    const int cy = rowOf(py);

    const auto visit = [&](int column, int row) {
        if (column < 0 || column >= columns_ || row < 0 || row >= rows_)
            return;
        const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_)
                                 + static_cast<std::size_t>(column);
        for (int p = cellStart_[cell]; p < cellStart_[cell + 1]; ++p) {
            const int j = points_[static_cast<std::size_t>(p)];
            if (j == i)
                continue;
            const double dx = x_[j] - px;
            const double dy = y_[j] - py;
            const Candidate candidate{dx * dx + dy * dy, j};
            if (static_cast<int>(best.size()) == k && !(candidate < best.back()))
                continue;
            best.insert(std::upper_bound(best.begin(), best.end(), candidate), candidate);
            if (static_cast<int>(best.size()) > k)
                best.pop_back();
        }
    };

    const int rings = std::max({cx, columns_ - 1 - cx, cy, rows_ - 1 - cy});
    for (int ring = 0; ring <= rings; ++ring) {
        if (ring == 0) {
            visit(cx, cy);
        } else {
            for (int column = cx - ring; column <= cx + ring; ++column) {
                visit(column, cy - ring);
                visit(column, cy + ring);
            }
            for (int row = cy - ring + 1; row <= cy + ring - 1; ++row) {
                visit(cx - ring, row);
                visit(cx + ring, row);
            }
        }
        // Every point not yet seen lies outside the square of cells
        // visited, at least as far as its nearest side that has cells
        // beyond it. The margin covers a point placed in a neighbouring
        // cell by the rounding of its cell's index, far above that
        // rounding at any scale.
        if (static_cast<int>(best.size()) == k) {
            constexpr double kFar = std::numeric_limits<double>::infinity();
            const double left = cx - ring > 0 ? px - (originX_ + (cx - ring) * cellSize_) : kFar;
            const double right =
                cx + ring < columns_ - 1 ? originX_ + (cx + ring + 1) * cellSize_ - px : kFar;
            const double bottom = cy - ring > 0 ? py - (originY_ + (cy - ring) * cellSize_) : kFar;
            const double top =
                cy + ring < rows_ - 1 ? originY_ + (cy + ring + 1) * cellSize_ - py : kFar;
            const double margin = 1e-9 * (cellSize_ + std::abs(px) + std::abs(py)
                                          + std::abs(originX_) + std::abs(originY_));
            const double reach = std::min({left, right, bottom, top}) - margin;
            if (reach == kFar || best.back().squaredDistance < reach * reach)
                break;
        }
    }
    std::vector<int> result;
    result.reserve(best.size());
    for (const Candidate& candidate : best)
        result.push_back(candidate.index);
    return result;
}
