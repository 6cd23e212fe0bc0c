#include "bifurcationdensity.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int64_t kHeld = BifurcationDensity::kRows / 2;

std::int64_t rowOf(double divergence, double height)
{
    // Exact: the height is a power of two.
    return static_cast<std::int64_t>(std::floor(divergence / height));
}

void addTo(std::uint32_t& count, std::uint64_t added)
{
    count = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(count + added, std::numeric_limits<std::uint32_t>::max()));
}

// The rows of height `from` gathered into those of height `to`, a power of
// two times taller: a row's index shifted right, rounding down below zero
// as above it.
std::int64_t coarser(std::int64_t row, double from, double to)
{
    int shift = 0;
    std::frexp(to / from, &shift);
    shift = std::clamp(shift - 1, 0, 63);
    return row >> shift;
}

// The first row of a column's window, the span's rows in its middle.
std::int64_t baseFor(double low, double high, double height)
{
    const std::int64_t first = rowOf(low, height);
    const std::int64_t held = rowOf(high, height) - first + 1;
    return first - (BifurcationDensity::kRows - held) / 2;
}

} // namespace

BifurcationDensity::BifurcationDensity(const std::vector<double>& values)
    : values_(values), held_(static_cast<std::size_t>(kColumns)),
      columns_(static_cast<std::size_t>(kColumns))
{
    if (values.empty())
        return;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    if (*lowest == *highest) {
        left_ = *lowest - 0.5;
        right_ = *highest + 0.5;
    } else {
        const double half = (*highest - *lowest) / (2.0 * (kColumns - 1));
        left_ = *lowest - half;
        right_ = *highest + half;
    }
    for (const double value : values)
        held_[static_cast<std::size_t>(columnOf(value))] = true;
}

bool BifurcationDensity::holdsValue(int column) const
{
    return column >= 0 && column < kColumns && held_[static_cast<std::size_t>(column)];
}

int BifurcationDensity::columnOf(double value) const
{
    const double column = std::floor((value - left_) / (right_ - left_) * kColumns);
    return static_cast<int>(std::clamp(column, 0.0, static_cast<double>(kColumns - 1)));
}

double BifurcationDensity::heightFor(double low, double high)
{
    // Never finer than doubles tell apart there, so that a row's index
    // stays well within 64 bits.
    const double magnitude = std::max(std::abs(low), std::abs(high));
    const double wanted = std::max({(high - low) / static_cast<double>(kHeld - 2),
                                    magnitude * 0x1p-50, 0x1p-1000});
    int exponent = 0;
    const double mantissa = std::frexp(wanted, &exponent);
    double height = std::ldexp(1.0, mantissa == 0.5 ? exponent - 1 : exponent);
    while (rowOf(high, height) - rowOf(low, height) + 1 > kHeld)
        height *= 2;
    return height;
}

void BifurcationDensity::regrid(double height)
{
    const std::int64_t base = baseFor(low_, high_, height);
    std::vector<std::uint32_t> old;
    for (std::vector<std::uint32_t>& column : columns_) {
        if (column.empty())
            continue;
        old.swap(column);
        column.assign(static_cast<std::size_t>(kRows), 0);
        for (std::size_t k = 0; k < old.size(); ++k)
            if (old[k] != 0) {
                const std::int64_t row =
                    coarser(base_ + static_cast<std::int64_t>(k), height_, height) - base;
                addTo(column[static_cast<std::size_t>(row)], old[k]);
            }
    }
    height_ = height;
    base_ = base;
}

void BifurcationDensity::add(std::size_t index, const std::vector<double>& divergences)
{
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    std::uint64_t counted = 0;
    for (const double d : divergences)
        if (std::isfinite(d)) {
            lowest = std::min(lowest, d);
            highest = std::max(highest, d);
            ++counted;
        }
    if (counted == 0)
        return;
    const auto column = static_cast<std::size_t>(columnOf(values_[index]));

    const std::lock_guard lock(mutex_);
    low_ = std::min(low_, lowest);
    high_ = std::max(high_, highest);
    if (height_ == 0) {
        height_ = heightFor(low_, high_);
        base_ = baseFor(low_, high_, height_);
    } else if (rowOf(lowest, height_) < base_ || rowOf(highest, height_) >= base_ + kRows) {
        // Centred again in rows that hold no more than half the window,
        // so that the window moves again only once the span has grown by
        // a quarter of it, and the rows' height is never lowered.
        regrid(std::max(height_, heightFor(low_, high_)));
    }
    std::vector<std::uint32_t>& counts = columns_[column];
    if (counts.empty())
        counts.assign(static_cast<std::size_t>(kRows), 0);
    for (const double d : divergences)
        if (std::isfinite(d))
            addTo(counts[static_cast<std::size_t>(rowOf(d, height_) - base_)], 1);
    total_ += counted;
}

std::optional<double> BifurcationDensity::low() const
{
    const std::lock_guard lock(mutex_);
    return total_ > 0 ? std::optional(low_) : std::nullopt;
}

std::optional<double> BifurcationDensity::high() const
{
    const std::lock_guard lock(mutex_);
    return total_ > 0 ? std::optional(high_) : std::nullopt;
}

std::uint64_t BifurcationDensity::total() const
{
    const std::lock_guard lock(mutex_);
    return total_;
}

double BifurcationDensity::rowHeight() const
{
    const std::lock_guard lock(mutex_);
    return total_ > 0 ? heightFor(low_, high_) : 0;
}

std::vector<std::uint32_t> BifurcationDensity::pixels(int rows, double bottom, double top) const
{
    std::vector<std::uint32_t> result(static_cast<std::size_t>(kColumns)
                                      * static_cast<std::size_t>(std::max(rows, 0)));
    const std::lock_guard lock(mutex_);
    if (total_ == 0 || rows <= 0 || !(top > bottom))
        return result;
    // The rows every order of the runs ends with: those of the whole
    // span's height. The rows kept now are never taller, and split into
    // them exactly.
    const double height = heightFor(low_, high_);
    const double scale = rows / (top - bottom);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const std::vector<std::uint32_t>& counts = columns_[c];
        for (std::size_t k = 0; k < counts.size(); ++k) {
            if (counts[k] == 0)
                continue;
            const std::int64_t row = coarser(base_ + static_cast<std::int64_t>(k), height_, height);
            const double middle = (static_cast<double>(row) + 0.5) * height;
            const double y = std::floor((top - middle) * scale);
            if (y >= 0 && y < rows)
                addTo(result[static_cast<std::size_t>(y) * kColumns + c], counts[k]);
        }
    }
    // The empty columns between values, each from its nearest value's.
    std::vector<int> nearest(static_cast<std::size_t>(kColumns), -1);
    int previous = -1;
    for (int c = 0; c < kColumns; ++c) {
        if (held_[static_cast<std::size_t>(c)])
            previous = c;
        nearest[static_cast<std::size_t>(c)] = previous;
    }
    int next = -1;
    for (int c = kColumns - 1; c >= 0; --c) {
        if (held_[static_cast<std::size_t>(c)]) {
            next = c;
            continue;
        }
        int& from = nearest[static_cast<std::size_t>(c)];
        if (next >= 0 && (from < 0 || next - c < c - from))
            from = next;
    }
    for (int c = 0; c < kColumns; ++c) {
        const int from = nearest[static_cast<std::size_t>(c)];
        if (from < 0 || from == c)
            continue;
        for (std::size_t y = 0; y < static_cast<std::size_t>(rows); ++y)
            result[y * kColumns + static_cast<std::size_t>(c)] =
                result[y * kColumns + static_cast<std::size_t>(from)];
    }
    return result;
}
