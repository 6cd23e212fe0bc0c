#pragma once

#include "mapgrid.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <optional>
#include <vector>

// A map as a picture: one cell per run, the first parameter's values
// increasing to the right, the second's upward, coloured by the run's mean
// divergence (a heat map with its colour scale) or by its outermost band's
// parastichy class (with a legend of every class). Runs that did not
// complete are shown in a neutral grey, named "faulted" in the legend.
//
// The layout is fixed: where a cell or a legend swatch lies depends only
// on the counts of values, not on what the runs gave.
class MapPicture {
public:
    enum class Measure { mean, pair };

    static constexpr QSize kSize{1000, 800};

    MapPicture(const MapGrid& grid, Measure measure);

    QImage paint() const;

    QColor cellColour(std::size_t i, std::size_t j) const;
    // The scale runs linearly from the map's lowest mean (fraction 0) to
    // its highest (fraction 1); with a single mean, it sits at 0.5.
    QColor meanColour(double mean) const;

    // The heat map's ramp, dark to light, at a fraction from 0 to 1.
    static QColor rampColour(double fraction);
    static QColor classColour(PairClass pairClass);
    static QColor faultedColour();

    // Cell (i, j) of a map of columns × rows: column i from the left, row j
    // from the bottom. Cells tile the plotting area without a gap; a cell
    // narrower than a pixel may be empty.
    static QRect cellRect(int columns, int rows, int i, int j);
    // The legend's entries, top to bottom, and their colour swatches.
    static QStringList legendNames(Measure measure);
    static QRect swatchRect(Measure measure, int entry);

private:
    struct LegendEntry {
        QString name;
        QColor colour;
    };
    static std::vector<LegendEntry> legend(Measure measure);

    void paintCells(QPainter& painter) const;
    void paintAxes(QPainter& painter) const;
    void paintScale(QPainter& painter) const;
    void paintLegend(QPainter& painter) const;

    const MapGrid& grid_;
    Measure measure_;
    std::optional<double> lowest_;
    std::optional<double> highest_;
};
