#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Marks on a grid of values, then whether a block of it holds one, each
// block in constant time: the marks' summed areas. Mark, sum once, then
// ask.
class SummedArea {
public:
    SummedArea(std::size_t xCount, std::size_t yCount);

    // Marks the values [x0, x0 + w) × [y0, y0 + h), which must lie on the
    // grid.
    void mark(std::size_t x0, std::size_t y0, std::size_t w, std::size_t h);
    // Once every mark is made.
    void sum();
    // Whether [x0, x1) × [y0, y1), clipped to the grid, holds a mark.
    bool any(std::ptrdiff_t x0, std::ptrdiff_t x1, std::ptrdiff_t y0, std::ptrdiff_t y1) const;

private:
    std::size_t at(std::size_t i, std::size_t j) const { return i * (yCount_ + 1) + j; }

    std::size_t xCount_;
    std::size_t yCount_;
    // Marks at (i + 1, j + 1) until summed, then the marks in [0, i) × [0, j).
    std::vector<std::uint32_t> sums_;
};
