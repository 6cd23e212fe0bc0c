/*
 * Turns the points and density of a parameter sweep into a chart page once, at construction, and
 * renders that page on request as SVG or PNG. The constructor fits the axes, thins the mean line,
 * sorts the references into lines and notes, colours the density pixels, and then builds a tree of
 * graphics items whose callbacks read the finished members. Each step uses what earlier ones
 * stored, above all the axis range and the number of notes, so their order matters. Writing lends
 * the page to a temporary scene and scales its fixed layout to the requested size, PNG in bands of
 * rows.
 */
#include "bifurcationchart.h"

#include "bifurcationdensity.h"
#include "chartfile.h"
#include "colourtable.h"
#include "charttext.h"
#include "outputsink.h"
#include "picturemetadata.h"
#include "pngstream.h"
#include "referenceangles.h"
#include "roundstep.h"

#include <QChart>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsWidget>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

// The chart's layout at ChartFile::kSize, in its pixels.
constexpr double kWidth = ChartFile::kSize.width();
constexpr double kHeight = ChartFile::kSize.height();
constexpr double kPlotLeft = 92;
constexpr double kPlotTop = 96;
// One layout pixel for each density column, so the count image fits the plot without resampling at
// the layout's own size.
constexpr double kPlotWidth = BifurcationDensity::kColumns;
// Under the plot: the values' labels and title, then the notes.
constexpr double kUnderPlot = 52;
// The constructor takes this height off the plot for each note and build() spaces the notes by it,
// so both must keep using the same value.
constexpr double kNoteHeight = 20;
constexpr double kNoteLeft = kPlotLeft;
constexpr double kLegendMiddle = 74;
constexpr double kBarLeft = kPlotLeft + kPlotWidth + 18;
constexpr double kBarWidth = 14;
static_assert(kBarLeft + kBarWidth + 60 <= kWidth, "the colour bar's labels fit");

// At most this many ticks on the values' axis.
constexpr int kMostXTicks = 12;
constexpr int kMostYTicks = 13;

// The colour table's: a strong red mean over the density's greens and
// violets, the references in an orange and a blue of their own.
const QColor kMeanColour(ColourTable::kSweepMeanColour);
static_assert(ColourTable::kSweepReferences.size() == 2
                  && ColourTable::kSweepReferences[0].angle == kGoldenAngle
                  && ColourTable::kSweepReferences[1].angle == kLucasAngle,
              "the colour table's references are the golden and the Lucas angles");

// Viridis at even steps, from its violet (0) to its yellow (1).
constexpr const auto& kViridis = ColourTable::kSweepViridis;
constexpr std::size_t kViridisSteps = kViridis.size() - 1;
// One divergence a pixel is viridis's yellow-green, dark enough on white;
// the densest pixel its violet.
constexpr double kPalest = ColourTable::kSweepPalest;

// A string_view need not end in a zero byte, so the length is passed along.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Blends linearly, channel by channel, between the two table entries on either side of the
// position; positions outside 0 to 1 take the nearer end's colour.
QColor viridis(double position)
{
    const double at = std::clamp(position, 0.0, 1.0) * kViridisSteps;
    // Capped one short of the last entry so that k + 1 stays inside the table: position 1 gives
    // the second to last k with f = 1, which is exactly the last colour.
    const auto k = std::min(static_cast<std::size_t>(at), kViridisSteps - 1);
    const double f = at - static_cast<double>(k);
    const auto mix = [&](int shift) {
        const auto channel = [shift](std::uint32_t colour) {
            return static_cast<int>((colour >> shift) & 0xff);
        };
        return static_cast<int>(std::lround(channel(kViridis[k]) * (1 - f)
                                            + channel(kViridis[k + 1]) * f));
    };
    return QColor(mix(16), mix(8), mix(0));
}

// Where a count lies on the log scale, 0 for one and 1 for the highest.
double scaleOf(std::uint32_t count, std::uint32_t highest)
{
    // The logarithm of 1 is 0, so a highest count of 1 would divide by zero; it is put at the dark
    // end instead.
    if (highest <= 1)
        return 1;
    // The count must be at least 1, as the logarithm of 0 is not finite; colourOf() deals with 0
    // beforehand. With a highest count of 1000, a count of 10 lies at a third.
    return std::log(static_cast<double>(count)) / std::log(static_cast<double>(highest));
}

// Used for both the line in the plot and its legend swatch, so the two stay alike.
QPen meanPen()
{
    QPen pen(kMeanColour, ColourTable::kSweepMeanWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Qt measures dash lengths in pen widths, so a change of the width also stretches the dashes.
QPen referencePen(const QColor& colour)
{
    QPen pen(colour, ColourTable::kSweepReferenceWidth);
    pen.setDashPattern({ColourTable::kSweepReferenceDashes[0], ColourTable::kSweepReferenceDashes[1]});
    return pen;
}

// Samples the table at nine stops, because a gradient between the two end colours alone would miss
// the hues in between. The stop at k/8 has the colour colourOf() gives a count at k/8 of the log
// scale, so the bar matches the pixels.
QLinearGradient scaleGradient(QPointF palest, QPointF darkest)
{
    QLinearGradient gradient(palest, darkest);
    for (int k = 0; k <= 8; ++k)
        gradient.setColorAt(k / 8.0, viridis(kPalest * (1 - k / 8.0)));
    return gradient;
}

// The ends of an axis and its number of ticks, both ends included.
struct NiceRange {
    double low;
    double high;
    int ticks;
};

// The narrowest range of round ends around low to high with ticks a round
// step apart, no more than kMostYTicks of them.
NiceRange niceRange(double low, double high)
{
    const double rough = (high - low) / (kMostYTicks - 1);
    // An empty, reversed or non-finite range gives no usable step, so it is handed back as it came
    // with five ticks.
    if (!std::isfinite(rough) || !(rough > 0))
        return {low, high, 5};
    const double step = RoundStep::atLeast(rough);
    // Whole multiples of the step, rounded outwards so that the data stay inside. With a step of
    // 0.5, 135.2 to 139.1 gives 270 and 279: an axis from 135 to 139.5 with 10 ticks.
    const double first = std::floor(low / step);
    const double last = std::ceil(high / step);
    return {first * step, last * step, static_cast<int>(last - first) + 1};
}

// An item that paints what it is given, within a rectangle of the page.
class PaintedItem : public QGraphicsItem {
public:
    // The parent item owns this one and deletes it. The bounds are in the parent's coordinates, as
    // the item is not moved, and must cover all that the callback paints, pen widths included.
    PaintedItem(QGraphicsItem* parent, const QRectF& bounds,
                std::function<void(QPainter&)> paint)
        : QGraphicsItem(parent), bounds_(bounds), paint_(std::move(paint))
    {
    }
    QRectF boundingRect() const override { return bounds_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        // Keeps the pen, brush, clip and hints that a callback sets from reaching what is painted
        // next.
        painter->save();
        paint_(*painter);
        painter->restore();
    }

private:
    QRectF bounds_;
    std::function<void(QPainter&)> paint_;
};

// The scene holds the page while it is drawn, and gives it back.
struct Lent {
    Lent(QGraphicsScene& scene, QGraphicsWidget& page) : scene(scene), page(page)
    {
        scene.addItem(&page);
    }
    // A scene deletes the items it still holds, and the page belongs to the chart's page_; taking
    // it out here prevents a second deletion on every way out of write(). The guard must therefore
    // be declared after the scene, to be destroyed before it.
    ~Lent() { scene.removeItem(&page); }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    QGraphicsScene& scene;
    QGraphicsWidget& page;
};

} // namespace

// The plot's area when there are no notes; the constructor shortens it from below for each one.
const QRectF BifurcationChart::kPlotArea(kPlotLeft, kPlotTop, kPlotWidth,
                                         kHeight - kPlotTop - kUnderPlot);

// Splits the sweep into runs of neighbouring points that have a mean, so that no line is drawn
// across a gap. Means at 1, 2 and 4 with none at 3 give two pieces, {1, 2} and {4}; several
// missing means in a row make one gap and no empty piece.
std::vector<std::vector<QPointF>> BifurcationChart::meanPieces(const std::vector<SweepPoint>& points)
{
    std::vector<std::vector<QPointF>> pieces;
    std::vector<QPointF> piece;
    for (const SweepPoint& point : points) {
        if (const std::optional<double> mean = point.shownMean()) {
            piece.emplace_back(point.value, *mean);
        } else if (!piece.empty()) {
            pieces.push_back(std::move(piece));
            // A moved-from vector has no specified content, so it is emptied before the next piece
            // is collected.
            piece.clear();
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return pieces;
}

// A count of 0 is transparent and lets the grid show through. Otherwise the log scale is reversed
// onto viridis: the highest count takes position 0, the violet, and a count of 1 takes kPalest,
// unless 1 is itself the highest.
QColor BifurcationChart::colourOf(std::uint32_t count, std::uint32_t highest)
{
    if (count == 0)
        return Qt::transparent;
    return viridis(kPalest * (1 - scaleOf(count, highest)));
}

BifurcationChart::BifurcationChart(const std::vector<SweepPoint>& points,
                                   const BifurcationDensity& density, const QString& parameterName,
                                   bool wholeDegrees, const PictureOptions& options)
    : title_(QStringLiteral("Divergences from element 161 against %1").arg(parameterName)),
      subtitle_(options.changed.empty() ? QStringLiteral("default parameters")
                                         : QString::fromStdString(options.changed)),
      parameterName_(parameterName), left_(density.left()), right_(density.right())
{
    // fitAxes() sets bottom_ and top_, which addReferences() needs to tell a line from a note.
    // Both addReferences() and addNotes() append to notes_, so they must be done before the rows
    // are counted below.
    fitAxes(points, density);
    thinMeanLine(points);
    addReferences();
    addNotes(points, density, wholeDegrees);

    // The notes take rows off the plot's height, not its width: the
    // columns are the density's.
    const auto rows = static_cast<int>(kPlotArea.height()
                                       - kNoteHeight * static_cast<double>(notes_.size()));
    plot_ = QRectF(kPlotArea.topLeft(), QSizeF(kPlotWidth, rows));
    // Counted anew for exactly this many rows and this axis range, so that a count's row agrees
    // with the axis beside it. The result is read row by row, kColumns to a row.
    counts_ = density.pixels(rows, bottom_, top_);
    highest_ = counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
    densityImage_ = QImage(BifurcationDensity::kColumns, rows, QImage::Format_ARGB32);
    // The image is null when it could not be allocated, and then has no scan lines to write to.
    if (!densityImage_.isNull()) {
        for (int y = 0; y < rows; ++y) {
            auto* line = reinterpret_cast<QRgb*>(densityImage_.scanLine(y));
            for (int x = 0; x < BifurcationDensity::kColumns; ++x) {
                const std::uint32_t count =
                    counts_[static_cast<std::size_t>(y) * BifurcationDensity::kColumns
                            + static_cast<std::size_t>(x)];
                line[x] = colourOf(count, highest_).rgba();
            }
        }
    }
    // The ticks and the legend depend on highest_, and build() lays out what both have collected,
    // so it comes last.
    addTicks();
    addLegend();
    build();
}

// Deleting page_ needs the complete QGraphicsWidget, which is included here; the items parented to
// the page go with it.
BifurcationChart::~BifurcationChart() = default;

void BifurcationChart::fitAxes(const std::vector<SweepPoint>& points,
                               const BifurcationDensity& density)
{
    // Real data only: the divergences counted and the means drawn; the
    // golden angle only for a sweep that has neither.
    std::optional<double> low = density.low();
    std::optional<double> high = density.high();
    for (const SweepPoint& point : points)
        if (const std::optional<double> mean = point.shownMean()) {
            // The first mean stands in for a bound the density did not supply; later ones can only
            // widen the range.
            low = std::min(low.value_or(*mean), *mean);
            high = std::max(high.value_or(*mean), *mean);
        }
    const double from = low.value_or(kGoldenAngle);
    const double to = high.value_or(kGoldenAngle);
    // Three per cent of the spread, but at least half a degree: a spread of 100 gets 3 on each
    // side, one of 10 gets 0.5. The minimum also gives a single value a range of non-zero height,
    // which yAt in build() divides by.
    const double margin = std::max((to - from) * 0.03, 0.5);
    const NiceRange range = niceRange(from - margin, to + margin);
    bottom_ = range.low;
    top_ = range.high;
}

// Reduces each piece to at most four points per pixel column: the first, lowest, highest and last.
// The line keeps its vertical extent and its joins to the neighbouring columns, while long sweeps
// stay cheap to draw and small as SVG.
void BifurcationChart::thinMeanLine(const std::vector<SweepPoint>& points)
{
    // The values go one way, so a pixel column's points follow each other.
    const double width = right_ - left_;
    const auto columnOf = [&](double value) {
        // A value at right_ comes out as kPlotWidth, one past the last column, and is clamped into
        // it.
        return std::clamp(std::floor((value - left_) / width * kPlotWidth), 0.0, kPlotWidth - 1);
    };
    // Each piece is thinned by itself, so a gap survives even where both its sides fall into the
    // same column.
    for (const std::vector<QPointF>& piece : meanPieces(points)) {
        std::vector<QPointF> thinned;
        for (std::size_t first = 0; first < piece.size();) {
            std::size_t end = first + 1;
            while (end < piece.size() && columnOf(piece[end].x()) == columnOf(piece[first].x()))
                ++end;
            std::size_t lowest = first;
            std::size_t highest = first;
            for (std::size_t k = first; k < end; ++k) {
                if (piece[k].y() < piece[lowest].y())
                    lowest = k;
                if (piece[k].y() > piece[highest].y())
                    highest = k;
            }
            // Sorting the indices restores the sweep's order, and unique drops a point that fills
            // several roles. For 137, 138, 141, 135, 136, 137 in one column, the indices 0, 3, 2,
            // 5 become 0, 2, 3, 5; a lone point is kept once.
            std::vector<std::size_t> kept{first, lowest, highest, end - 1};
            std::sort(kept.begin(), kept.end());
            kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
            for (const std::size_t k : kept)
                thinned.push_back(piece[k]);
            first = end;
        }
        meanLine_.push_back(std::move(thinned));
    }
}

// Turns each reference angle into either a line, when it lies on the axis or at its ends, or a
// note saying on which side it falls. The axis is not stretched to reach it, which would squeeze
// the data.
void BifurcationChart::addReferences()
{
    for (const ColourTable::Reference& reference : ColourTable::kSweepReferences) {
        const QString name = fromView(reference.label);
        const double angle = reference.angle;
        if (angle >= bottom_ && angle <= top_)
            references_.push_back({name, angle, referencePen(QColor(reference.colour))});
        else
            notes_.append(QStringLiteral("The %1 lies %2 the divergences, off the axis.")
                              .arg(name, angle < bottom_ ? QStringLiteral("below")
                                                         : QStringLiteral("above")));
    }
}

void BifurcationChart::addNotes(const std::vector<SweepPoint>& points,
                                const BifurcationDensity& density, bool wholeDegrees)
{
    // The map adds up the points by reason and lists the reasons in the order of their enum
    // values, whatever their order in the sweep.
    std::map<MeanAbsence::Reason, int> absent;
    int missing = 0;
    for (const SweepPoint& point : points)
        if (point.noMean) {
            ++absent[*point.noMean];
            ++missing;
        }
    if (missing > 0) {
        QStringList reasons;
        for (const auto& [reason, count] : absent)
            reasons.append(QStringLiteral("%1 %2").arg(count).arg(
                QString::fromLatin1(MeanAbsence::nameOf(reason))));
        notes_.append(QStringLiteral("%1 of the %2 values have no mean (%3): the mean line "
                                     "leaves a gap at each.")
                          .arg(missing)
                          .arg(points.size())
                          .arg(reasons.join(QStringLiteral(", "))));
    }
    if (density.total() == 0)
        notes_.append(QStringLiteral("No run has a divergence from element 161 on."));
    else if (wholeDegrees)
        notes_.append(QStringLiteral("Divergences are whole degrees at 1 step per degree: they "
                                     "lie on rows a degree apart, not on a continuum."));
}

void BifurcationChart::addTicks()
{
    // Without counts there are no ticks, and build() leaves out the colour bar.
    if (highest_ == 0)
        return;
    // Powers of ten, with twos and fives between them while there are few.
    const bool few = highest_ < 100;
    // 64-bit arithmetic keeps the products from wrapping when highest_ is near the 32-bit limit.
    // Ticks come out ascending, and 1 is among them, so back() below is valid and the largest. A
    // highest count of 70 gives 1, 2, 5, 10, 20, 50.
    for (std::uint64_t power = 1; power <= highest_; power *= 10)
        for (const std::uint64_t factor : {1, 2, 5})
            if ((factor == 1 || few) && power * factor <= highest_)
                countTicks_.push_back(static_cast<std::uint32_t>(power * factor));
    // The highest, when it is not too near the last tick to read.
    const double last = scaleOf(countTicks_.back(), highest_);
    // The distance is measured on the log scale, as a share of the bar's height. After 50, a
    // highest count of 70 is about 0.08 away and gets its tick; after 1000, 1200 is about 0.03
    // away and does not.
    if (countTicks_.back() != highest_ && 1 - last > 0.06)
        countTicks_.push_back(highest_);
}

// Lists just what the plot shows: a reference that became a note has no entry. build() draws these
// entries in this order and description() repeats their names.
void BifurcationChart::addLegend()
{
    if (highest_ > 0)
        legend_.push_back({fromView(ColourTable::kSweepDensityLabel).arg(kFirstAveragedElement),
                           true, QPen()});
    if (!meanLine_.empty())
        legend_.push_back({fromView(ColourTable::kSweepMeanLabel), false, meanPen()});
    for (const Reference& reference : references_)
        legend_.push_back({reference.name, false, reference.pen});
}

// The chart in words, for the metadata of the written file: title and subtitle, then the legend's
// names and the notes, separated by semicolons.
QString BifurcationChart::description() const
{
    QStringList parts{title_ + QStringLiteral(" (") + subtitle_ + QStringLiteral(")")};
    for (const LegendEntry& entry : legend_)
        parts.append(entry.name);
    parts.append(notes_);
    return parts.join(QStringLiteral("; "));
}

// Lays out the page in ChartFile::kSize pixels, whatever size is written later. Stacking goes by z
// value: the axes and grid at the default 0, the density at 1, the lines at 2, the legend and
// colour bar at 3.
void BifurcationChart::build()
{
    page_ = std::make_unique<QGraphicsWidget>();
    page_->setGeometry(QRectF(0, 0, kWidth, kHeight));
    const QRectF plot = plot_;

    // The axes and their grid, from Qt's charts; the rest is painted over
    // them.
    axes_ = new QChart(page_.get());
    axes_->setAnimationOptions(QChart::NoAnimation);
    axes_->setBackgroundVisible(false);
    axes_->legend()->hide();
    axes_->setPlotArea(plot);
    auto* x = new QValueAxis;
    x->setTitleText(parameterName_);
    x->setRange(left_, right_);
    x->setTickType(QValueAxis::TicksDynamic);
    // Ticks fall on multiples of the interval rather than counting from left_: with an interval of
    // 5, an axis from 3 to 47 is marked 5, 10 and so on to 45.
    x->setTickAnchor(0);
    x->setTickInterval(RoundStep::atLeast((right_ - left_) / (kMostXTicks - 1)));
    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("divergence (°)"));
    y->setRange(bottom_, top_);
    y->setTickCount(niceRange(bottom_, top_).ticks);
    for (QValueAxis* axis : {x, y}) {
        axis->setTitleFont(ChartText::font(13, true));
        axis->setLabelsFont(ChartText::font(12));
        axis->setLabelFormat(QStringLiteral("%g"));
        axes_->addAxis(axis, axis == x ? Qt::AlignBottom : Qt::AlignLeft);
    }
    axes_->setGeometry(QRectF(0, 0, kWidth, kHeight));
    // Lays the chart out at once instead of waiting for an event loop to do it.
    axes_->layout()->activate();

    // The mappings capture plot by value because the items' callbacks, which hold copies of them,
    // run long after build() has returned.
    const auto xAt = [=, this](double value) {
        return plot.left() + (value - left_) / (right_ - left_) * plot.width();
    };
    const auto yAt = [=, this](double divergence) {
        // Pixels grow downwards and divergences upwards, hence the distance from top_: on an axis
        // from 130 to 140, 137.5 lies a quarter of the way down.
        return plot.top() + (top_ - divergence) / (top_ - bottom_) * plot.height();
    };

    auto* density = new PaintedItem(page_.get(), plot, [this, plot](QPainter& painter) {
        // Each count a pixel of its own, never blended with its neighbours.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(plot, densityImage_);
    });
    density->setZValue(1);

    auto* lines = new PaintedItem(page_.get(), plot, [=, this](QPainter& painter) {
        // Keeps broad strokes and round caps at the plot's edge from running over the axes.
        painter.setClipRect(plot);
        // The mean drawn broad and under the references' thin dashed
        // lines, so that both show where the mean lies on one.
        painter.setPen(meanPen());
        for (const std::vector<QPointF>& piece : meanLine_) {
            // A path with a starting point and no segment paints nothing, so a mean with gaps on
            // both sides is drawn as a dot.
            if (piece.size() == 1) {
                painter.setBrush(kMeanColour);
                painter.drawEllipse(QPointF(xAt(piece[0].x()), yAt(piece[0].y())), 1.5, 1.5);
                continue;
            }
            QPainterPath path(QPointF(xAt(piece[0].x()), yAt(piece[0].y())));
            for (std::size_t k = 1; k < piece.size(); ++k)
                path.lineTo(xAt(piece[k].x()), yAt(piece[k].y()));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        for (const Reference& reference : references_) {
            painter.setPen(reference.pen);
            painter.drawLine(QPointF(plot.left(), yAt(reference.angle)),
                             QPointF(plot.right(), yAt(reference.angle)));
        }
    });
    lines->setZValue(2);

    // The legend, centred over the plot: each swatch as what it stands for.
    const QFont legendFont = ChartText::font(13);
    const QFontMetricsF metrics(legendFont);
    constexpr double kSwatch = 30;
    constexpr double kAfterSwatch = 6;
    constexpr double kBetween = 24;
    double width = 0;
    // The total width has to be known before the first entry can be placed. The gap is added from
    // the second entry on: names 100 and 60 wide make 136 + 120 = 256, so the row starts 128 left
    // of the plot's middle.
    for (const LegendEntry& entry : legend_)
        width += kSwatch + kAfterSwatch + metrics.horizontalAdvance(entry.name)
                 + (width > 0 ? kBetween : 0);
    double at = plot.center().x() - width / 2;
    for (const LegendEntry& entry : legend_) {
        const QRectF swatch(at, kLegendMiddle - 5, kSwatch, 10);
        // The entry and its swatch are captured by value, as the loop's variables are gone when
        // the item paints. The bounds are 2 wider on each side to leave room for the pen.
        auto* item = new PaintedItem(page_.get(), swatch.adjusted(-2, -2, 2, 2),
                                     [this, entry, swatch](QPainter& painter) {
            if (entry.colourBar) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(scaleGradient(swatch.topLeft(), swatch.topRight()));
                painter.drawRect(swatch);
            } else {
                painter.setPen(entry.pen);
                painter.drawLine(QPointF(swatch.left(), swatch.center().y()),
                                 QPointF(swatch.right(), swatch.center().y()));
            }
        });
        item->setZValue(3);
        QGraphicsSimpleTextItem* name = ChartText::add(page_.get(), entry.name, legendFont, ChartText::kText);
        name->setPos(at + kSwatch + kAfterSwatch, kLegendMiddle - name->boundingRect().height() / 2);
        at += kSwatch + kAfterSwatch + metrics.horizontalAdvance(entry.name) + kBetween;
    }

    // The colour bar beside the plot, its counts on the same log scale.
    if (highest_ > 0) {
        const QRectF bar(kBarLeft, plot.top(), kBarWidth, plot.height());
        const QFont tickFont = ChartText::font(12);
        // Widened further on the right, where the tick marks stick out 4 beyond the bar.
        auto* item = new PaintedItem(page_.get(), bar.adjusted(-2, -2, 8, 2),
                                     [this, bar](QPainter& painter) {
            painter.setPen(Qt::NoPen);
            // From bottom to top, so that the palest colour, a count of one, lies at the foot and
            // the highest count at the head, in line with the tick positions.
            painter.setBrush(scaleGradient(bar.bottomLeft(), bar.topLeft()));
            painter.drawRect(bar);
            painter.setPen(QPen(ChartText::kQuiet, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(bar);
            for (const std::uint32_t tick : countTicks_) {
                const double y = bar.bottom() - scaleOf(tick, highest_) * bar.height();
                painter.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 4, y));
            }
        });
        item->setZValue(3);
        for (const std::uint32_t tick : countTicks_) {
            // The same position as that of the tick mark painted above; the two formulas must
            // change together.
            const double y = bar.bottom() - scaleOf(tick, highest_) * bar.height();
            QGraphicsSimpleTextItem* label =
                ChartText::add(page_.get(), QString::number(tick), tickFont, ChartText::kText);
            label->setPos(bar.right() + 7, y - label->boundingRect().height() / 2);
        }
        ChartText::addCentred(page_.get(), QStringLiteral("count"), tickFont, ChartText::kQuiet,
                       QPointF(bar.center().x() + 4, plot.top() - 18));
    }

    ChartText::addCentred(page_.get(), title_, ChartText::font(18, true), ChartText::kText, QPointF(kWidth / 2, 20));
    ChartText::addCentred(page_.get(), subtitle_, ChartText::font(14), ChartText::kQuiet, QPointF(kWidth / 2, 44));
    // The block of notes ends 6 above the page's lower edge and grows upwards into the room the
    // constructor took from the plot: three notes start 66 above the edge.
    const double first = kHeight - kNoteHeight * static_cast<double>(notes_.size()) - 6;
    for (qsizetype k = 0; k < notes_.size(); ++k)
        ChartText::add(page_.get(), notes_[k], ChartText::font(13), ChartText::kText)
            ->setPos(kNoteLeft, first + kNoteHeight * static_cast<double>(k));
}

// Returns false when a stop was requested, memory ran out or writing failed; the sink may by then
// have received part of the picture. onProgress may be empty.
bool BifurcationChart::write(PictureFormat format, OutputSink& file, const PictureOptions& options,
                             const std::function<void(long done, long total)>& onProgress) const
{
    const auto report = [&](long done, long total) {
        if (onProgress)
            onProgress(done, total);
    };
    const QSize size = ChartFile::sizeFor(options);
    const QRectF layout(QPointF(0, 0), ChartFile::kSize);
    const QRectF area(QPointF(0, 0), size);
    QGraphicsScene scene;
    const Lent lent(scene, *page_);
    scene.setSceneRect(layout);
    if (file.stopRequested())
        return false;

    if (format == PictureFormat::svg) {
        report(0, 1);
        const bool written = ChartFile::writeSvg(scene, title_, description(), file, options);
        report(1, 1);
        return written;
    }

    // A band of rows at a time, each about as large as the default
    // picture: a poster is never held whole, and the user's Ctrl-C is
    // heard between two bands.
    QImage facts = PictureMetadata::blankImage(QSize(1, 1), options);
    PictureMetadata::stamp(facts, options, title_, description());
    PngStream png(file);
    const bool transparent = options.background == PictureOptions::Background::transparent;
    if (!png.begin(size, transparent, facts))
        return false;
    const long total = size.height();
    // About four million pixels a band, but at least one row and no more than the picture has: a
    // width of 2000 gives 2000 rows, a width of 10000 gives 400.
    const int bandHeight = std::clamp(4'000'000 / std::max(size.width(), 1), 1, size.height());
    report(0, total);
    for (int top = 0; top < size.height(); top += bandHeight) {
        if (file.stopRequested())
            return false;
        // The last band holds what is left: 5000 rows in bands of 2000 make 2000, 2000 and 1000.
        const int height = std::min(bandHeight, size.height() - top);
        QImage band = PictureMetadata::blankImage(QSize(size.width(), height), options);
        if (band.isNull())
            return false;
        {
            // The painter lives in a block of its own so that it has finished with the band before
            // the band is written.
            QPainter painter(&band);
            painter.setRenderHint(QPainter::Antialiasing);
            // Each band renders the whole page at the same scale, shifted up by the rows already
            // done, so that the bands join without a seam; what falls outside the image is cut
            // off.
            painter.translate(0, -top);
            scene.render(&painter, area, layout, Qt::IgnoreAspectRatio);
        }
        // Asked again because rendering a band can take a while, and a stop should not have to
        // wait for the band to be written.
        if (file.stopRequested() || !png.write(band))
            return false;
        report(top + height, total);
    }
    return png.finish();
}
