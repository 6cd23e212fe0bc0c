#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

// The dots of a bifurcation diagram, binned as each run finishes into
// cells finer than the chart's pixels and no more kept than one per cell:
// however many values a sweep has, and however many divergences each, the
// store stays within the chart's size.
//
// Each column of the chart's width holds the values that fall in it; a
// column's divergences fall into rows of one height, a power of two that
// doubles as the divergences spread, so that kRows rows always cover them
// all, and no more than the divergences' own span: the chart's axis fits
// them, not the reference angles. A cell keeps the dot that a plot drawing every dot in sweep order
// would draw first there: the earliest value's, and of its divergences
// the earliest. Nothing of that depends on the order the runs finish in.
class BifurcationDots {
public:
    struct Dot {
        std::size_t index = 0; // of the value, in sweep order
        std::size_t order = 0; // of the divergence, among its run's
        double value = 0;
        double divergence = 0;
    };

    // The chart's width in pixels, as it is laid out.
    static constexpr int kColumns = 1200;
    // Twice the chart's height: rounded up to a power of two, a cell is
    // still less than a pixel tall.
    static constexpr int kRows = 1600;

    // The height of the cells' rows now: every divergence added lies less
    // than this from its cell's dot.
    double rowHeight() const;

    // The sweep's values, in sweep order.
    explicit BifurcationDots(const std::vector<double>& values);

    // Adds the divergences of the run of values[index]. Safe to call from
    // several threads at once.
    void add(std::size_t index, const std::vector<double>& divergences);

    // The x axis's span: the lowest and the highest value, half a unit
    // each side of a single one.
    double first() const { return first_; }
    double last() const { return last_; }
    // The divergences' span: the lowest and the highest added, both the
    // golden angle before any was.
    double low() const;
    double high() const;

    // Every cell's dot, by column and then by divergence.
    std::vector<Dot> dots() const;
    // The cells that hold a dot: at most the columns times kRows.
    std::size_t cellCount() const;

    // The column of the chart's width that a value falls in.
    std::size_t columnOf(double value) const;

private:
    struct Cell {
        double divergence;
        std::uint32_t index;
        std::uint32_t order;
    };

    void merge(std::vector<Cell>& column, const std::vector<Cell>& added);
    void rebin();

    std::vector<double> values_;
    double first_ = 0;
    double last_ = 1;
    mutable std::mutex mutex_;
    // No divergence yet: an empty span.
    double low_ = std::numeric_limits<double>::infinity();
    double high_ = -std::numeric_limits<double>::infinity();
    double rowHeight_;
    std::vector<std::vector<Cell>> columns_;
};
