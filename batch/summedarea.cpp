/*
 * Tells from four table entries whether a block holds a mark. sum turns the marks into running
 * totals in place, so a second sum, or a mark made after it, would spoil them.
 */
#include "summedarea.h"

#include <algorithm>

// The extra row and column stay 0, so sums and lookups at the grid's edge need no special case.
SummedArea::SummedArea(std::size_t xCount, std::size_t yCount)
    : xCount_(xCount), yCount_(yCount), sums_((xCount + 1) * (yCount + 1), 0)
{
}

void SummedArea::mark(std::size_t x0, std::size_t y0, std::size_t w, std::size_t h)
{
    // Assigns 1 rather than adding, so overlapping marks count once.
    for (std::size_t i = x0; i < x0 + w; ++i)
        std::fill_n(sums_.begin() + static_cast<std::ptrdiff_t>(at(i + 1, y0 + 1)), h, 1u);
}

void SummedArea::sum()
{
    for (std::size_t i = 1; i <= xCount_; ++i)
        for (std::size_t j = 1; j <= yCount_; ++j)
            sums_[at(i, j)] += sums_[at(i - 1, j)] + sums_[at(i, j - 1)] - sums_[at(i - 1, j - 1)];
}

bool SummedArea::any(std::ptrdiff_t x0, std::ptrdiff_t x1, std::ptrdiff_t y0,
                     std::ptrdiff_t y1) const
{
    const auto clip = [](std::ptrdiff_t v, std::size_t count) {
        return static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(v, 0, static_cast<std::ptrdiff_t>(count)));
    };
    const std::size_t a0 = clip(x0, xCount_);
    const std::size_t a1 = clip(x1, xCount_);
    const std::size_t b0 = clip(y0, yCount_);
    const std::size_t b1 = clip(y1, yCount_);
    if (a0 >= a1 || b0 >= b1)
        return false;
    // The block's count is zero exactly when both diagonal sums agree.
    return sums_[at(a1, b1)] + sums_[at(a0, b0)] != sums_[at(a0, b1)] + sums_[at(a1, b0)];
}
