#include "bifurcationdots.h"

#include "referenceangles.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The height of rows that lay no more than kRows rows over the divergences
// from low to high. A power of two, so that the rows of one height split
// exactly into those of half of it and a dot's row does not depend on when
// the height was chosen; never finer than doubles tell apart there.
double rowHeightFor(double low, double high)
{
    constexpr double spans = BifurcationDots::kRows - 2;
    const double wanted = std::max({high / spans - low / spans,
                                    std::max(std::abs(low), std::abs(high)) * 0x1p-50, 0x1p-1000});
    int exponent = 0;
    const double mantissa = std::frexp(wanted, &exponent);
    return std::ldexp(1.0, mantissa == 0.5 ? exponent - 1 : exponent);
}

std::int64_t rowOf(double divergence, double height)
{
    return static_cast<std::int64_t>(std::floor(divergence / height));
}

} // namespace

BifurcationDots::BifurcationDots(const std::vector<double>& values)
    : values_(values), rowHeight_(rowHeightFor(0, 0)),
      columns_(static_cast<std::size_t>(kColumns) + 1)
{
    if (!values.empty()) {
        first_ = std::min(values.front(), values.back());
        last_ = std::max(values.front(), values.back());
    }
    if (first_ == last_) {
        first_ -= 0.5;
        last_ += 0.5;
    }
}

std::size_t BifurcationDots::columnOf(double value) const
{
    const double width = kColumns;
    return static_cast<std::size_t>(std::clamp((value - first_) / (last_ - first_) * width, 0.0, width));
}

void BifurcationDots::add(std::size_t index, const std::vector<double>& divergences)
{
    if (divergences.empty())
        return;
    // Sorted and rid of repeats before the lock, so that the threads wait
    // on each other only for the merge.
    std::vector<Cell> added;
    added.reserve(divergences.size());
    for (std::size_t k = 0; k < divergences.size(); ++k)
        added.push_back({divergences[k], static_cast<std::uint32_t>(index),
                         static_cast<std::uint32_t>(k)});
    std::sort(added.begin(), added.end(), [](const Cell& a, const Cell& b) {
        return a.divergence < b.divergence || (a.divergence == b.divergence && a.order < b.order);
    });
    added.erase(std::unique(added.begin(), added.end(),
                            [](const Cell& a, const Cell& b) { return a.divergence == b.divergence; }),
                added.end());
    const std::size_t column = columnOf(values_[index]);

    const std::lock_guard lock(mutex_);
    if (added.front().divergence < low_ || added.back().divergence > high_) {
        low_ = std::min(low_, added.front().divergence);
        high_ = std::max(high_, added.back().divergence);
        if (const double height = rowHeightFor(low_, high_); height != rowHeight_) {
            rowHeight_ = height;
            rebin();
        }
    }
    merge(columns_[column], added);
}

// Both sorted by divergence; the column keeps one cell per row, the one
// drawn first.
void BifurcationDots::merge(std::vector<Cell>& column, const std::vector<Cell>& added)
{
    std::vector<Cell> all;
    all.reserve(column.size() + added.size());
    std::merge(column.begin(), column.end(), added.begin(), added.end(), std::back_inserter(all),
               [](const Cell& a, const Cell& b) { return a.divergence < b.divergence; });
    column.clear();
    for (const Cell& cell : all) {
        if (column.empty() || rowOf(column.back().divergence, rowHeight_)
                                  != rowOf(cell.divergence, rowHeight_))
            column.push_back(cell);
        else if (cell.index < column.back().index
                 || (cell.index == column.back().index && cell.order < column.back().order))
            column.back() = cell;
    }
}

void BifurcationDots::rebin()
{
    for (std::vector<Cell>& column : columns_) {
        std::vector<Cell> cells;
        cells.swap(column);
        merge(column, cells);
    }
}

double BifurcationDots::rowHeight() const
{
    const std::lock_guard lock(mutex_);
    return rowHeight_;
}

double BifurcationDots::low() const
{
    const std::lock_guard lock(mutex_);
    return low_ <= high_ ? low_ : kGoldenAngle;
}

double BifurcationDots::high() const
{
    const std::lock_guard lock(mutex_);
    return low_ <= high_ ? high_ : kGoldenAngle;
}

std::vector<BifurcationDots::Dot> BifurcationDots::dots() const
{
    const std::lock_guard lock(mutex_);
    std::vector<Dot> result;
    for (const std::vector<Cell>& column : columns_)
        for (const Cell& cell : column)
            result.push_back({cell.index, cell.order, values_[cell.index], cell.divergence});
    return result;
}

std::size_t BifurcationDots::cellCount() const
{
    const std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const std::vector<Cell>& column : columns_)
        count += column.size();
    return count;
}
