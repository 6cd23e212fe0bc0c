#pragma once

#include "mapgrid.h"
#include "pictureoptions.h"
#include "pictures.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <optional>
#include <vector>

class OutputSink;
class QPainter;

// A map as a picture: one cell per run, the first parameter's values
// increasing to the right, the second's upward, coloured by the run's mean
// divergence (a heat map with its colour scale) or by its outermost band's
// parastichy class (with a legend of the classes the map shows). Runs that
// did not complete are shown in a neutral grey, named "faulted" in the
// legend.
//
// The picture is laid out at kSize and drawn scaled to the options' width,
// its height in proportion, so that it looks the same at any size; the
// cells tile the scaled plotting area in whole pixels. Where a cell lies
// depends only on the counts of values; the legend lists what is present.
class MapPicture {
public:
    using Measure = Pictures::MapMeasure;

    static constexpr QSize kSize{1000, 800};

    MapPicture(const MapGrid& grid, Measure measure, const PictureOptions& options = {});

    // The picture, with what it says of itself and the options'
    // background and resolution; a null image when there is no memory.
    QImage paint() const;
    // The same picture as vector SVG, into the open file; false when
    // writing failed. The file is still to be committed.
    bool writeSvg(OutputSink& file) const;
    QSize size() const { return size_; }

    QColor cellColour(std::size_t i, std::size_t j) const;
    // The scale runs linearly from the map's lowest mean (fraction 0) to
    // its highest (fraction 1); with a single mean, it sits at 0.5.
    QColor meanColour(double mean) const;

    // The heat map's ramp, dark to light, at a fraction from 0 to 1.
    static QColor rampColour(double fraction);
    // Strong hues for the classes that tell a pattern's kind; neutral greys
    // for "other" and "none".
    static QColor classColour(PairClass pairClass);
    static QColor faultedColour();
    // Straight rows and no spirals across them: a grey of their own.
    static QColor rowsColour();

    // Cell (i, j), in pixels: column i from the left, row j from the
    // bottom. Cells tile the plotting area without a gap; a cell narrower
    // than a pixel may be empty.
    QRect cellRect(int i, int j) const;
    // The legend's entries, top to bottom, and their colour swatches in
    // pixels.
    QStringList legendNames() const;
    QRect swatchRect(int entry) const;

private:
    struct LegendEntry {
        QString name;
        QColor colour;
    };

    // Shown as faulted: not completed, or without a mean to colour by.
    bool faulted(const MapPoint& point) const;
    // What a class map shows a run as: its outermost band's class, rows
    // (told apart from the other classes), or faulted.
    enum class Shade { fibonacci, lucas, multijugate, distichous, rows, other, none, faulted };
    Shade shadeOf(const MapPoint& point) const;
    static QColor colourOf(Shade shade);
    static QString nameOf(Shade shade);
    std::vector<LegendEntry> legend() const;
    QString title() const;
    QString description() const;
    void paintAll(QPainter& painter) const;
    // A rectangle of the layout, in pixels of the picture.
    QRect scaled(const QRect& layout) const;

    void paintCells(QPainter& painter) const;
    void paintFrame(QPainter& painter, const QRect& inside) const;
    void paintAxes(QPainter& painter) const;
    void paintScale(QPainter& painter) const;
    void paintLegend(QPainter& painter) const;

    const MapGrid& grid_;
    Measure measure_;
    PictureOptions options_;
    QSize size_;
    double scale_;
    std::optional<double> lowest_;
    std::optional<double> highest_;
};
