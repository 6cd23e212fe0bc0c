#pragma once

#include "pictureformat.h"
#include "pictureoptions.h"
#include "sweeppoint.h"

#include <QColor>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BifurcationDensity;
class OutputSink;
class QChart;
class QGraphicsWidget;

// A sweep as a density bifurcation diagram, laid out at the chart file's
// size: every pixel of the plot area shaded by how many divergences from
// element 161 on fall in it, across all the values of its column, on a log
// scale shown as a colour bar; over it the mean divergence as a line with a
// gap at every run that has no mean, and the golden and the Lucas angles
// for reference where they lie on the axis.
//
// The log scale, because the counts span orders of magnitude: a value
// locked onto one angle puts all its thousand divergences in one pixel,
// one that scatters them puts one in each; on a square-root scale a
// single divergence would be a thirtieth of a thousand's shade, on a log
// scale each tenfold has the same step and both read.
//
// A title names the chart and a subtitle the parameters that differ from
// the defaults. The legend names only what is drawn, each swatch drawn as
// what it stands for: the lines as they are, dashed or solid, the density
// as its colour bar. A reference angle off the axis, the runs without a
// mean and divergences that are whole degrees are said in notes under the
// chart.
class BifurcationChart {
public:
    // A legend entry: a line drawn with its pen, or the density's colours.
    struct LegendEntry {
        QString name;
        bool colourBar = false;
        QPen pen;
    };
    // A reference angle drawn across the plot.
    struct Reference {
        QString name;
        double angle = 0;
        QPen pen;
    };

    // The plot area as laid out without notes, in the chart file's
    // pixels: as many columns as the density counts. Each note under the
    // chart takes a row of text off its height.
    static const QRectF kPlotArea;

    // `wholeDegrees`: every run has one step per degree, so that its
    // divergences are whole degrees.
    BifurcationChart(const std::vector<SweepPoint>& points, const BifurcationDensity& density,
                     const QString& parameterName, bool wholeDegrees,
                     const PictureOptions& options);
    ~BifurcationChart();
    BifurcationChart(const BifurcationChart&) = delete;
    BifurcationChart& operator=(const BifurcationChart&) = delete;

    // The runs' means as pieces of line, in sweep order, each run's value
    // against its mean as the outputs show it (SweepPoint::shownMean()): a
    // run without one ends a piece, and the next run with one starts
    // another.
    static std::vector<std::vector<QPointF>> meanPieces(const std::vector<SweepPoint>& points);
    // The density's colour for a count, from pale for one to dark for the
    // highest: viridis, from its yellow-green to its violet.
    static QColor colourOf(std::uint32_t count, std::uint32_t highest);

    const QString& title() const { return title_; }
    // The parameters that differ from the defaults, or that none does.
    const QString& subtitle() const { return subtitle_; }
    const std::vector<LegendEntry>& legend() const { return legend_; }
    // The notes under the chart, in order; none for an ordinary sweep.
    const QStringList& notes() const { return notes_; }
    // What the file says it shows: the title, the subtitle, the legend and
    // the notes.
    QString description() const;

    // The axes' ranges: the values' axis half a pixel column past the
    // first and last value, the divergences' fitted to the divergences
    // and the means drawn.
    double left() const { return left_; }
    double right() const { return right_; }
    double bottom() const { return bottom_; }
    double top() const { return top_; }
    // The plot area as laid out, a pixel a count.
    const QRectF& plotArea() const { return plot_; }
    // The mean line as drawn: its pieces, within a pixel column thinned
    // to the first, lowest, highest and last of its points.
    const std::vector<std::vector<QPointF>>& meanLine() const { return meanLine_; }
    const std::vector<Reference>& references() const { return references_; }
    // The counts per pixel of the plot area, row-major from the top, and
    // the highest; the colour bar's ticks.
    const std::vector<std::uint32_t>& counts() const { return counts_; }
    std::uint32_t highestCount() const { return highest_; }
    const std::vector<std::uint32_t>& countTicks() const { return countTicks_; }
    // The axes and their grid, under the rest.
    QChart& axes() const { return *axes_; }

    // Writes the chart into the open file, a PNG a band of rows at a
    // time, telling how far it got (rows written of the picture's, or
    // steps for an SVG) and stopping between two bands once the file says
    // the user has interrupted. False when painting or writing failed or
    // stopped.
    bool write(PictureFormat format, OutputSink& file, const PictureOptions& options,
               const std::function<void(long done, long total)>& onProgress = {}) const;

private:
    void fitAxes(const std::vector<SweepPoint>& points, const BifurcationDensity& density);
    void thinMeanLine(const std::vector<SweepPoint>& points);
    void addReferences();
    void addNotes(const std::vector<SweepPoint>& points, const BifurcationDensity& density,
                  bool wholeDegrees);
    void addLegend();
    void addTicks();
    void build();

    QString title_;
    QString subtitle_;
    QString parameterName_;
    QStringList notes_;
    std::vector<LegendEntry> legend_;
    double left_ = 0;
    double right_ = 1;
    double bottom_ = 0;
    double top_ = 1;
    QRectF plot_;
    std::vector<std::vector<QPointF>> meanLine_;
    std::vector<Reference> references_;
    std::vector<std::uint32_t> counts_;
    std::uint32_t highest_ = 0;
    std::vector<std::uint32_t> countTicks_;
    QImage densityImage_;

    std::unique_ptr<QGraphicsWidget> page_;
    QChart* axes_ = nullptr;
};
