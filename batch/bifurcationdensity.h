#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

// The divergences of a sweep counted for its density diagram, as each run
// finishes: however many values a sweep has, and however many divergences
// each, the store stays within kColumns × kRows counts.
//
// The values lie along kColumns pixel columns, the chart's plot area: the
// x axis runs half a column past the first and the last value, so that
// each value stands at the middle of its column. A column's divergences
// are counted in rows of one height, a power of two that doubles as the
// divergences spread, so that the rows of one height split exactly into
// those of half of it. At the end the counts are gathered at the height
// that the whole sweep's span gives: nothing of them depends on the order
// the runs finish in, only on which divergences were added.
class BifurcationDensity {
public:
    // The chart's plot area, as it is laid out, in pixels across.
    static constexpr int kColumns = 1000;
    // The rows a column keeps; the divergences lie within half of them, so
    // that a row is well under a pixel of the chart's height.
    static constexpr int kRows = 8192;

    // The sweep's values, in sweep order.
    explicit BifurcationDensity(const std::vector<double>& values);

    // Counts the divergences of the run of values[index] (those that are
    // not finite are left out). Safe to call from several threads at once.
    void add(std::size_t index, const std::vector<double>& divergences);

    // The x axis: half a column before the lowest value to half a column
    // after the highest; a unit around a single value.
    double left() const { return left_; }
    double right() const { return right_; }
    // The pixel column a value falls in, 0 to kColumns - 1.
    int columnOf(double value) const;

    // The lowest and the highest divergence counted; nothing before any.
    std::optional<double> low() const;
    std::optional<double> high() const;
    // Every divergence counted.
    std::uint64_t total() const;
    // The height of the rows the counts are gathered in at the end: less
    // than a 2000th of the divergences' span.
    double rowHeight() const;

    // The counts per pixel of a plot area kColumns wide and `rows` high
    // whose divergence axis runs from `bottom` to `top`: row-major, row 0
    // at the top. A pixel counts the divergences of the rows whose middle
    // lies in it, so each divergence is counted less than a row height from
    // its place; one off the axis is not counted. A count that would pass
    // what 32 bits hold stays there.
    //
    // A column that holds no value shows the counts of the nearest one that
    // does (the one on the left between two as near), as a heat map gives
    // each value the breadth up to its neighbours: a sweep of fewer values
    // than columns fills the plot rather than leaving stripes of white.
    std::vector<std::uint32_t> pixels(int rows, double bottom, double top) const;
    // Whether a value falls in the column.
    bool holdsValue(int column) const;

private:
    // The height whose rows, kRows / 2 of them at most, hold the span.
    static double heightFor(double low, double high);
    void regrid(double height);

    std::vector<double> values_;
    std::vector<bool> held_;
    double left_ = -0.5;
    double right_ = 0.5;

    mutable std::mutex mutex_;
    double low_ = std::numeric_limits<double>::infinity();
    double high_ = -std::numeric_limits<double>::infinity();
    std::uint64_t total_ = 0;
    // The rows now: their height, and the row that a column's first count
    // is, counted from zero degrees.
    double height_ = 0;
    std::int64_t base_ = 0;
    // A column's counts, made at its first divergence.
    std::vector<std::vector<std::uint32_t>> columns_;
};
