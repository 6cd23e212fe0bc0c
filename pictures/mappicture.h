#pragma once

#include "colourtable.h"
#include "mapgrid.h"
#include "patternanalysis.h"
#include "pictureoptions.h"
#include "pictures.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class OutputSink;
class QPainter;

// A map as a picture: one cell per run, the first parameter's values
// increasing to the right, the second's upward, coloured by the run's mean
// divergence (a heat map with its colour scale), by its outermost band's
// parastichy pair (the most frequent pairs each in a colour of its own) or
// by that pair's class, with a legend of what the map shows. A run without
// a mean to show (faulted, an empty zone, no divergence to average) is
// drawn in its reason's colour, outside any scale, whatever the measure; a
// run whose outermost band is disordered, its pair explaining little of
// its contacts, is drawn paler.
//
// The picture is laid out at kSize and drawn scaled to the options' width,
// its height in proportion, so that it looks the same at any size; the
// cells tile the scaled plotting area in whole pixels. Where a cell lies
// depends only on the counts of values; the legend lists what is drawn.
class MapPicture {
public:
    using Measure = Pictures::MapMeasure;

    static constexpr QSize kSize{1000, 800};
    // Below this share of its contacts explained by its pair, a band is
    // disordered and its cell paler. Ordered spirals explain about two
    // thirds of a band's contacts (two of the three joins an element makes
    // lie along the pair), straight rows nearly all; disordered bands
    // spread from a third to a little over a half. Over docs/cli.md's map
    // (M 100 to 140 by MM 140 to 180) the shares gather at 0.3 to 0.5 and
    // at 0.66, with fewest cells between 0.58 and 0.64: the analysis's own
    // threshold of an ordered band.
    static constexpr double kOrderedShare = PatternAnalysis::kOrderedShare;
    static_assert(ColourTable::kMapDisorderedShare == kOrderedShare,
                  "the colour table's legend says the analysis's threshold");
    // How far a disordered cell's colour goes towards white.
    static constexpr double kPaleness = ColourTable::kMapPaleness;
    // The pairs a pair map names, each in a colour of its own; the others
    // share one. Eight hues are as many as stay apart for the common
    // colour-vision deficiencies, and on docs/cli.md's map the eight most
    // frequent ordered pairs hold four fifths of its ordered cells.
    static constexpr int kNamedPairs = static_cast<int>(ColourTable::kMapPairs.size());

    MapPicture(const MapGrid& grid, Measure measure, const PictureOptions& options = {});

    // The picture, with what it says of itself and the options'
    // background and resolution; a null image when there is no memory.
    QImage paint() const;
    // The same picture as vector SVG, into the open file; false when
    // writing failed. The file is still to be committed.
    bool writeSvg(OutputSink& file) const;
    QSize size() const { return size_; }

    QColor cellColour(std::size_t i, std::size_t j) const;
    // The scale's ends: the lowest and highest means of the runs that have
    // one to show; nothing when none has.
    std::optional<std::pair<double, double>> meanRange() const;
    // The scale runs linearly from the map's lowest mean (fraction 0) to
    // its highest (fraction 1); with a single mean, it sits at 0.5.
    QColor meanColour(double mean) const;

    // A pair a pair map tells apart: its numbers, and whether they count
    // straight rows rather than spirals.
    struct Pair {
        int m = 0;
        int n = 0;
        int rows = 0;
        PairClass pairClass = PairClass::none;
        int arms = 0;
        friend bool operator==(const Pair&, const Pair&) = default;
    };
    // The pairs this map names, in the legend's order (by n, then m), each
    // drawn in pairColour() of its place.
    const std::vector<Pair>& namedPairs() const { return namedPairs_; }

    // The heat map's ramp, dark to light, at a fraction from 0 to 1.
    static QColor rampColour(double fraction);
    // Strong hues for the classes that tell a pattern's kind; neutral greys
    // for "other" and "none".
    static QColor classColour(PairClass pairClass);
    // Straight rows and no spirals across them: a grey of their own.
    static QColor rowsColour();
    // The colour of the pair in place `rank` of namedPairs().
    static QColor pairColour(int rank);
    // The pairs a pair map does not name, and bands without contacts.
    static QColor otherPairsColour();
    static QColor noPairColour();
    // Why a run has no mean to show, in every measure.
    static QColor absenceColour(MeanAbsence::Reason reason);
    // A disordered cell's colour: the same hue, towards white.
    static QColor paler(const QColor& colour);
    // How far a refined map's filled cell goes towards black with
    // --show-runs: away from the paler disordered cells, and light enough
    // that its colour still tells its category.
    static constexpr double kVeil = 0.3;
    static QColor veiled(const QColor& colour);

    // Cell (i, j), in pixels: column i from the left, row j from the
    // bottom. Cells tile the plotting area without a gap; a cell narrower
    // than a pixel may be empty.
    QRect cellRect(int i, int j) const;
    // The legend's entries, top to bottom, and their colour swatches in
    // pixels. The entry for disordered cells shows a colour beside its
    // paler self, in the two halves of its swatch.
    QStringList legendNames() const;
    QRect swatchRect(int entry) const;
    // A heat map's colour scale in pixels, lowest mean at the bottom; the
    // disordered cells' paler scale lies right of it.
    QRect scaleRect() const;
    QRect paleScaleRect() const;

private:
    // What the legend lists and a cell is drawn as: a class, a pair, or a
    // reason for no mean. A heat map's cells with a mean have none.
    struct Category {
        QString name;
        QColor colour;
    };
    struct Cell {
        int category = -1; // in categories_; -1 for a mean on the scale
        bool pale = false;
    };
    struct LegendEntry {
        QString name;
        QColor colour;
        std::optional<QColor> paleHalf; // the disordered cells' entry
    };

    Cell cellOf(const MapPoint& point) const;
    // Whether the filled cells of a refined map are drawn veiled.
    bool veilsFilled() const;
    int categoryOfClass(const MapPoint& point) const;
    int categoryOfPair(const MapPoint& point) const;
    QColor colourOf(const MapPoint& point, const Cell& cell) const;
    std::vector<LegendEntry> legend() const;
    QString title() const;
    QString subtitle() const;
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
    std::vector<Pair> namedPairs_;
    std::vector<Category> categories_;
    // The categories of the reasons for no mean, by MeanAbsence::Reason.
    int firstAbsence_ = 0;
    std::vector<Cell> cells_;
};
