#include "mappicture.h"

#include "outputsink.h"
#include "sinkdevice.h"
#include "picturemetadata.h"
#include "roundstep.h"

#include <QFont>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <tuple>

namespace {

// The layout, at kSize: the title and the subtitle above, where the cells
// go; the axes' ticks and titles left of and below it, the colour scale or
// the legend right of it, wide enough for "144/233 multijugate".
constexpr QRect kPlot(100, 84, 640, 606);
constexpr QRect kScaleBar(775, 110, 26, 420);
constexpr QRect kPaleBar(803, 110, 26, 420);
constexpr int kLegendLeft = 775;
constexpr int kSwatchSide = 18;
constexpr int kLegendTop = 110;
constexpr int kLegendSpacing = 30;
// A heat map's legend, of its cells off the scale, below the scale.
constexpr int kScaleLegendTop = 580;

// Most ticks an axis labels: more would crowd their numbers.
constexpr int kMaxTicks = 8;

const QColor kText(0x20, 0x20, 0x20);
const QColor kFrame(0x60, 0x60, 0x60);

// The ramp's anchors (the colour table's), evenly spaced from fraction 0
// to 1: navy, violet, raspberry, orange, gold and cream, of lightness (CIE
// L*) 8, 23, 41, 64, 82 and 96. Between anchors the ramp mixes linear
// light, so its luminance only rises from one anchor to the next.
constexpr const auto& kRamp = ColourTable::kMapRamp;
static_assert(kRamp.size() >= 2);

// The named pairs' hues, in the colour table: Okabe and Ito's seven, which
// stay apart for protanopes, deuteranopes and tritanopes, and a dark wine
// after them, far in lightness from the reddish purple and the vermilion.
// Ordered so that pairs next to each other in the legend, often next to
// each other on the map (21/34 beside 34/55), differ most.
constexpr const auto& kPairHues = ColourTable::kMapPairs;

double toLinear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int fromLinear(double value)
{
    const double c = value <= 0.0031308 ? value * 12.92 : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(c * 255)), 0, 255);
}

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString tickText(double value)
{
    return QString::number(value, 'g', 6);
}

// Round values from `low` to `high` for an axis or a scale: steps of 1, 2,
// 2.5 or 5 times a power of ten, as many as fit in kMaxTicks. A single
// value when the two are equal.
std::vector<double> niceTicks(double low, double high)
{
    if (!(high > low))
        return {low};
    const double step = RoundStep::atLeast((high - low) / (kMaxTicks - 1));
    // Each tick is a whole number of steps, so that none gathers rounding.
    // Ends a few doubles apart have no round value between them that a
    // double tells apart: then the ends themselves.
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    if (!(last - first >= 0 && last - first < 2 * kMaxTicks) || !(std::abs(first) < 0x1p52))
        return {low, high};
    std::vector<double> ticks;
    for (auto k = static_cast<long long>(first); k <= static_cast<long long>(last); ++k)
        ticks.push_back(k == 0 ? 0 : static_cast<double>(k) * step);
    return ticks;
}

// Where along a row of `count` cells, `length` pixels long, a value lies,
// the first value at the first cell's middle and the last at the last's.
double along(double value, double first, double last, int count, int length)
{
    const double index = last > first ? (value - first) / (last - first) * (count - 1) : 0;
    return (index + 0.5) * length / count;
}

// The reasons for no mean, in the legend's order: the colour table's.
constexpr std::array<MeanAbsence::Reason, 3> kAbsences = {
    MeanAbsence::Reason::noDivergence, MeanAbsence::Reason::emptyZone, MeanAbsence::Reason::faulted};
static_assert(kAbsences.size() == ColourTable::kMapNoMean.size());

// The colour table's entry of a class on a class map. A class the table
// does not name is drawn as its last entry, none.
std::size_t classEntry(PairClass pairClass)
{
    const std::string_view name = pairClassName(pairClass);
    for (const ColourTable::ClassOf& of : ColourTable::kMapClassOf)
        if (of.pairClass == name)
            return of.entry;
    return ColourTable::kMapClasses.size() - 1;
}

QString pairName(const MapPicture::Pair& pair)
{
    if (pair.pairClass == PairClass::rows)
        return QStringLiteral("%1 rows").arg(pair.rows);
    if (pair.pairClass == PairClass::arms)
        return QStringLiteral("%1 arms").arg(pair.arms);
    return QStringLiteral("%1/%2 %3").arg(pair.m).arg(pair.n).arg(fromView(pairClassName(pair.pairClass)));
}

QFont font(int pixels, bool bold = false)
{
    QFont result(QStringLiteral("DejaVu Sans"));
    result.setPixelSize(pixels);
    result.setBold(bold);
    return result;
}

} // namespace

MapPicture::MapPicture(const MapGrid& grid, Measure measure, const PictureOptions& options)
    : grid_(grid), measure_(measure), options_(options)
{
    const int width = options.size.value_or(kSize.width());
    size_ = QSize(width, std::max(1, static_cast<int>(std::lround(static_cast<double>(width)
                                                                  * kSize.height() / kSize.width()))));
    scale_ = static_cast<double>(width) / kSize.width();

    // The runs that have a mean to show, and those that have a band; only
    // ordered bands rank the pairs, so that a disordered region's chance
    // pairs take no colour from the real ones.
    std::vector<std::pair<Pair, int>> counts;
    for (const MapPoint& point : grid_.points) {
        const std::optional<double> mean = point.shownMean();
        if (point.outcome.status != RunOutcome::Status::completed || !mean)
            continue;
        lowest_ = lowest_ ? std::min(*lowest_, *mean) : *mean;
        highest_ = highest_ ? std::max(*highest_, *mean) : *mean;
        if (point.pairClass == PairClass::none || !point.share || *point.share < kOrderedShare)
            continue;
        const Pair pair{point.m, point.n, point.rows, point.pairClass, point.arms};
        const auto found = std::find_if(counts.begin(), counts.end(),
                                        [&pair](const auto& count) { return count.first == pair; });
        if (found == counts.end())
            counts.emplace_back(pair, 1);
        else
            ++found->second;
    }
    const auto byNumbers = [](const Pair& a, const Pair& b) {
        return std::tie(a.n, a.m, a.rows) < std::tie(b.n, b.m, b.rows);
    };
    std::sort(counts.begin(), counts.end(), [&byNumbers](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : byNumbers(a.first, b.first);
    });
    if (measure_ == Measure::pair) {
        for (std::size_t k = 0; k < counts.size() && k < static_cast<std::size_t>(kNamedPairs); ++k)
            namedPairs_.push_back(counts[k].first);
        std::sort(namedPairs_.begin(), namedPairs_.end(), byNumbers);
    }

    switch (measure_) {
    case Measure::mean:
        break;
    case Measure::pair:
        for (std::size_t k = 0; k < namedPairs_.size(); ++k)
            categories_.push_back({pairName(namedPairs_[k]), pairColour(static_cast<int>(k))});
        categories_.push_back({fromView(ColourTable::kMapOtherPairs.label), otherPairsColour()});
        categories_.push_back({fromView(ColourTable::kMapNoPair.label), noPairColour()});
        break;
    case Measure::pairClass:
        // The classes a reader looks for, then rows, other and none.
        for (const ColourTable::Entry& entry : ColourTable::kMapClasses)
            categories_.push_back({fromView(entry.label), QColor(entry.colour)});
        break;
    }
    firstAbsence_ = static_cast<int>(categories_.size());
    for (std::size_t k = 0; k < kAbsences.size(); ++k)
        categories_.push_back({fromView(ColourTable::kMapNoMean[k].label), absenceColour(kAbsences[k])});

    cells_.reserve(grid_.points.size());
    for (const MapPoint& point : grid_.points)
        cells_.push_back(cellOf(point));
}

QColor MapPicture::rampColour(double fraction)
{
    const double f = std::isnan(fraction) ? 0.5 : std::clamp(fraction, 0.0, 1.0);
    const double position = f * (kRamp.size() - 1);
    const auto below = std::min(static_cast<std::size_t>(position), kRamp.size() - 2);
    const double t = position - static_cast<double>(below);
    const QRgb from = kRamp[below];
    const QRgb to = kRamp[below + 1];
    const auto mix = [t](int a, int b) {
        return fromLinear(toLinear(a) * (1 - t) + toLinear(b) * t);
    };
    return QColor(mix(qRed(from), qRed(to)), mix(qGreen(from), qGreen(to)),
                  mix(qBlue(from), qBlue(to)));
}

QColor MapPicture::classColour(PairClass pairClass)
{
    // Hues that stay apart for the common kinds of colour blindness, for
    // the classes a reader looks for. "Other" is what most of a map's
    // disordered runs are: a light grey that leaves them in the
    // background. The rare "none" is a dark grey, rows a grey of their own.
    return QColor(ColourTable::kMapClasses[classEntry(pairClass)].colour);
}

QColor MapPicture::rowsColour()
{
    return classColour(PairClass::rows);
}

QColor MapPicture::pairColour(int rank)
{
    return QColor(kPairHues[static_cast<std::size_t>(std::clamp(rank, 0, kNamedPairs - 1))]);
}

QColor MapPicture::otherPairsColour()
{
    return QColor(ColourTable::kMapOtherPairs.colour);
}

QColor MapPicture::noPairColour()
{
    return QColor(ColourTable::kMapNoPair.colour);
}

QColor MapPicture::absenceColour(MeanAbsence::Reason reason)
{
    // Off every measure's colours, for normal sight and for protanopes and
    // deuteranopes alike: no hue of the pairs or the classes, no grey of
    // theirs, no colour of the ramp nor their paler selves. A fault, rare
    // and worth seeing, is black; no divergence to average (a map over
    // Imax below 161) a dark olive; an empty zone, half of a map over M
    // and MM, a quiet light stone, yellower than the greys.
    const auto place = std::find(kAbsences.begin(), kAbsences.end(), reason) - kAbsences.begin();
    return QColor(ColourTable::kMapNoMean[static_cast<std::size_t>(place)].colour);
}

QColor MapPicture::paler(const QColor& colour)
{
    const auto towardsWhite = [](int channel) {
        return static_cast<int>(std::lround(channel + (255 - channel) * kPaleness));
    };
    return QColor(towardsWhite(colour.red()), towardsWhite(colour.green()),
                  towardsWhite(colour.blue()));
}

int MapPicture::categoryOfClass(const MapPoint& point) const
{
    // Straight rows across a band of no class of its own are shown as rows.
    const std::size_t entry = classEntry(point.pairClass);
    if (point.rows > 0 && entry == classEntry(PairClass::other))
        return static_cast<int>(classEntry(PairClass::rows));
    return static_cast<int>(entry);
}

int MapPicture::categoryOfPair(const MapPoint& point) const
{
    const int named = static_cast<int>(namedPairs_.size());
    if (point.pairClass == PairClass::none)
        return named + 1;
    const Pair pair{point.m, point.n, point.rows, point.pairClass, point.arms};
    const auto found = std::find(namedPairs_.begin(), namedPairs_.end(), pair);
    return found != namedPairs_.end() ? static_cast<int>(found - namedPairs_.begin()) : named;
}

MapPicture::Cell MapPicture::cellOf(const MapPoint& point) const
{
    // A run that did not complete is a fault, whatever it says.
    std::optional<MeanAbsence::Reason> absence = point.noMean;
    if (point.outcome.status != RunOutcome::Status::completed)
        absence = MeanAbsence::Reason::faulted;
    else if (!absence && !point.mean)
        absence = MeanAbsence::Reason::noDivergence;
    if (absence) {
        const auto place = std::find(kAbsences.begin(), kAbsences.end(), *absence) - kAbsences.begin();
        return {firstAbsence_ + static_cast<int>(place), false};
    }
    const bool pale = point.share && *point.share < kOrderedShare;
    switch (measure_) {
    case Measure::mean:
        break;
    case Measure::pair:
        return {categoryOfPair(point), pale};
    case Measure::pairClass:
        return {categoryOfClass(point), pale};
    }
    return {-1, pale};
}

std::optional<std::pair<double, double>> MapPicture::meanRange() const
{
    if (!lowest_)
        return std::nullopt;
    return std::make_pair(*lowest_, *highest_);
}

QColor MapPicture::meanColour(double mean) const
{
    if (!lowest_ || !(*highest_ > *lowest_))
        return rampColour(0.5);
    return rampColour((mean - *lowest_) / (*highest_ - *lowest_));
}

QColor MapPicture::colourOf(const MapPoint& point, const Cell& cell) const
{
    const QColor colour = cell.category < 0 ? meanColour(*point.shownMean())
                                            : categories_[static_cast<std::size_t>(cell.category)].colour;
    return cell.pale ? paler(colour) : colour;
}

QColor MapPicture::cellColour(std::size_t i, std::size_t j) const
{
    const std::size_t k = i * grid_.ys.size() + j;
    const QColor colour = colourOf(grid_.points[k], cells_[k]);
    return veilsFilled() && grid_.wasRun[k] == 0 ? veiled(colour) : colour;
}

QRect MapPicture::scaled(const QRect& layout) const
{
    const auto at = [this](int coordinate) {
        return static_cast<int>(std::lround(coordinate * scale_));
    };
    const int left = at(layout.left());
    const int top = at(layout.top());
    return QRect(left, top, at(layout.left() + layout.width()) - left,
                 at(layout.top() + layout.height()) - top);
}

QRect MapPicture::cellRect(int i, int j) const
{
    // Whole-pixel edges, worked out in integers: every pixel of the area
    // belongs to exactly one cell.
    const int columns = static_cast<int>(grid_.xs.size());
    const int rows = static_cast<int>(grid_.ys.size());
    const QRect plot = scaled(kPlot);
    const auto edge = [](int k, int count, int length) {
        return static_cast<int>(static_cast<long long>(k) * length / count);
    };
    const int left = plot.left() + edge(i, columns, plot.width());
    const int right = plot.left() + edge(i + 1, columns, plot.width());
    const int bottom = plot.top() + plot.height() - edge(j, rows, plot.height());
    const int top = plot.top() + plot.height() - edge(j + 1, rows, plot.height());
    return QRect(left, top, right - left, bottom - top);
}

std::vector<MapPicture::LegendEntry> MapPicture::legend() const
{
    // What is drawn, in the categories' order: a category's swatch in its
    // colour, or paler where only disordered cells show it; the disordered
    // cells' entry after the measure's own and before the reasons for no
    // mean, its swatch a colour that some of them are drawn paler from
    // (the category most of them have, or a heat map's first) beside its
    // paler self.
    std::vector<int> full(categories_.size());
    std::vector<int> pale(categories_.size());
    std::optional<QColor> paleRamp; // a disordered heat map cell's own colour
    for (std::size_t k = 0; k < cells_.size(); ++k) {
        const Cell& cell = cells_[k];
        if (cell.category >= 0)
            ++(cell.pale ? pale : full)[static_cast<std::size_t>(cell.category)];
        else if (cell.pale && !paleRamp)
            paleRamp = meanColour(*grid_.points[k].shownMean());
    }
    std::vector<LegendEntry> entries;
    const auto add = [&](std::size_t k) {
        if (full[k] + pale[k] > 0)
            entries.push_back({categories_[k].name,
                               full[k] > 0 ? categories_[k].colour : paler(categories_[k].colour),
                               std::nullopt});
    };
    for (std::size_t k = 0; k < static_cast<std::size_t>(firstAbsence_); ++k)
        add(k);
    const auto mostPale = std::max_element(pale.begin(), pale.end());
    if (paleRamp || (mostPale != pale.end() && *mostPale > 0)) {
        const QColor shown = paleRamp ? *paleRamp
                                      : categories_[static_cast<std::size_t>(mostPale - pale.begin())].colour;
        entries.push_back({fromView(ColourTable::kMapDisorderedLabel).arg(kOrderedShare), shown,
                           paler(shown)});
    }
    for (std::size_t k = static_cast<std::size_t>(firstAbsence_); k < categories_.size(); ++k)
        add(k);
    // Filled cells: the first one's colour beside its veiled self.
    const auto filled = std::find(grid_.wasRun.begin(), grid_.wasRun.end(), std::uint8_t{0});
    if (veilsFilled() && filled != grid_.wasRun.end()) {
        const auto k = static_cast<std::size_t>(filled - grid_.wasRun.begin());
        const QColor shown = colourOf(grid_.points[k], cells_[k]);
        entries.push_back({QStringLiteral("filled, not run"), shown, veiled(shown)});
    }
    return entries;
}

bool MapPicture::veilsFilled() const
{
    return options_.showRuns && grid_.wasRun.size() == grid_.points.size();
}

QColor MapPicture::veiled(const QColor& colour)
{
    const auto towardsBlack = [](int channel) {
        return static_cast<int>(std::lround(channel * (1 - kVeil)));
    };
    return QColor(towardsBlack(colour.red()), towardsBlack(colour.green()),
                  towardsBlack(colour.blue()));
}

QStringList MapPicture::legendNames() const
{
    QStringList names;
    for (const LegendEntry& entry : legend())
        names.append(entry.name);
    return names;
}

QRect MapPicture::swatchRect(int entry) const
{
    const int top = (measure_ == Measure::mean ? kScaleLegendTop : kLegendTop) + entry * kLegendSpacing;
    return scaled(QRect(kLegendLeft, top, kSwatchSide, kSwatchSide));
}

QRect MapPicture::scaleRect() const
{
    return scaled(kScaleBar);
}

QRect MapPicture::paleScaleRect() const
{
    return scaled(kPaleBar);
}

void MapPicture::paintAll(QPainter& painter) const
{
    paintCells(painter);
    paintFrame(painter, scaled(kPlot));
    painter.scale(scale_, scale_);
    paintAxes(painter);
    if (measure_ == Measure::mean)
        paintScale(painter);
    paintLegend(painter);
}

QImage MapPicture::paint() const
{
    QImage image = PictureMetadata::blankImage(size_, options_);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    paintAll(painter);
    painter.end();
    PictureMetadata::stamp(image, options_, title(), description());
    return image;
}

bool MapPicture::writeSvg(OutputSink& file) const
{
    SinkDevice device(file);
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setSize(size_);
    const QRect area(QPoint(0, 0), size_);
    generator.setViewBox(area);
    generator.setResolution(96);
    PictureMetadata::stamp(generator, options_, title(), description());
    QPainter painter;
    if (!painter.begin(&generator))
        return false;
    if (options_.background == PictureOptions::Background::white)
        painter.fillRect(area, Qt::white);
    paintAll(painter);
    // The generator writes through a text stream that drops a failed write
    // unsaid: the file knows.
    return painter.end() && !file.failed();
}

QString MapPicture::description() const
{
    const QString xName = fromView(parameterName(grid_.xParameter));
    const QString yName = fromView(parameterName(grid_.yParameter));
    return QStringLiteral("%1 from %2 to %3 (%4 values), %5 from %6 to %7 (%8 values)")
            .arg(xName, tickText(grid_.xs.front()), tickText(grid_.xs.back()))
            .arg(grid_.xs.size())
            .arg(yName, tickText(grid_.ys.front()), tickText(grid_.ys.back()))
            .arg(grid_.ys.size());
}

QString MapPicture::title() const
{
    QString title;
    switch (measure_) {
    case Measure::mean:
        title = QStringLiteral("Mean divergence over %1 and %2");
        break;
    case Measure::pair:
        title = QStringLiteral("Parastichy pair of the outermost band over %1 and %2");
        break;
    case Measure::pairClass:
        title = QStringLiteral("Parastichy class of the outermost band over %1 and %2");
        break;
    }
    return title.arg(fromView(parameterName(grid_.xParameter)),
                     fromView(parameterName(grid_.yParameter)));
}

QString MapPicture::subtitle() const
{
    QString runs = QStringLiteral("%1 × %2 runs").arg(grid_.xs.size()).arg(grid_.ys.size());
    if (!grid_.wasRun.empty())
        runs = QStringLiteral("%1 × %2 cells refined, %3 run")
                   .arg(grid_.xs.size())
                   .arg(grid_.ys.size())
                   .arg(std::count(grid_.wasRun.begin(), grid_.wasRun.end(), std::uint8_t{1}));
    if (options_.changed.empty())
        return runs + QStringLiteral(", the other parameters at their defaults");
    return runs + QStringLiteral(" with ") + QString::fromStdString(options_.changed);
}

void MapPicture::paintCells(QPainter& painter) const
{
    const int columns = static_cast<int>(grid_.xs.size());
    const int rows = static_cast<int>(grid_.ys.size());
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            const QRect cell = cellRect(i, j);
            if (!cell.isEmpty())
                painter.fillRect(
                    cell, cellColour(static_cast<std::size_t>(i), static_cast<std::size_t>(j)));
        }
}

// A frame just outside the area, in whole pixels, so that it covers none
// of it: one layout pixel thick.
void MapPicture::paintFrame(QPainter& painter, const QRect& inside) const
{
    const int t = std::max(1, static_cast<int>(std::lround(scale_)));
    const QRect outside = inside.adjusted(-t, -t, t, t);
    painter.fillRect(QRect(outside.left(), outside.top(), outside.width(), t), kFrame);
    painter.fillRect(QRect(outside.left(), inside.bottom() + 1, outside.width(), t), kFrame);
    painter.fillRect(QRect(outside.left(), inside.top(), t, inside.height()), kFrame);
    painter.fillRect(QRect(inside.right() + 1, inside.top(), t, inside.height()), kFrame);
}

void MapPicture::paintAxes(QPainter& painter) const
{
    const int columns = static_cast<int>(grid_.xs.size());
    const int rows = static_cast<int>(grid_.ys.size());
    const QString xName = fromView(parameterName(grid_.xParameter));
    const QString yName = fromView(parameterName(grid_.yParameter));

    painter.setPen(kText);
    painter.setFont(font(20, true));
    painter.drawText(QRect(0, 12, kSize.width(), 30), Qt::AlignCenter, title());
    painter.setFont(font(14));
    painter.drawText(QRect(0, 42, kSize.width(), 24), Qt::AlignCenter, subtitle());

    painter.setFont(font(13));
    for (const double value : niceTicks(grid_.xs.front(), grid_.xs.back())) {
        const int x = kPlot.left()
                      + static_cast<int>(std::lround(along(value, grid_.xs.front(), grid_.xs.back(),
                                                           columns, kPlot.width())));
        painter.setPen(kFrame);
        painter.drawLine(x, kPlot.bottom() + 2, x, kPlot.bottom() + 6);
        painter.setPen(kText);
        painter.drawText(QRect(x - 60, kPlot.bottom() + 8, 120, 20), Qt::AlignHCenter | Qt::AlignTop,
                         tickText(value));
    }
    for (const double value : niceTicks(grid_.ys.front(), grid_.ys.back())) {
        const int y = kPlot.top() + kPlot.height()
                      - static_cast<int>(std::lround(along(value, grid_.ys.front(), grid_.ys.back(),
                                                           rows, kPlot.height())));
        painter.setPen(kFrame);
        painter.drawLine(kPlot.left() - 7, y, kPlot.left() - 2, y);
        painter.setPen(kText);
        painter.drawText(QRect(0, y - 10, kPlot.left() - 10, 20), Qt::AlignRight | Qt::AlignVCenter,
                         tickText(value));
    }

    painter.setFont(font(16, true));
    painter.drawText(QRect(kPlot.left(), kPlot.bottom() + 34, kPlot.width(), 30), Qt::AlignCenter,
                     xName);
    painter.save();
    painter.translate(22, kPlot.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-kPlot.height() / 2, -15, kPlot.height(), 30), Qt::AlignCenter, yName);
    painter.restore();
}

void MapPicture::paintScale(QPainter& painter) const
{
    painter.setPen(kText);
    painter.setFont(font(14, true));
    painter.drawText(QRect(kLegendLeft, kScaleBar.top() - 36, kSize.width() - kLegendLeft, 24),
                     Qt::AlignLeft | Qt::AlignVCenter, fromView(ColourTable::kMapScaleTitle));
    if (!lowest_)
        return;
    // The paler scale only where disordered cells are drawn by it.
    const bool pale = std::any_of(cells_.begin(), cells_.end(),
                                  [](const Cell& cell) { return cell.category < 0 && cell.pale; });
    // Row by row of the picture's pixels from the bottom, each row the
    // ramp's colour at its middle.
    painter.save();
    painter.resetTransform();
    const QRect bar = scaleRect();
    const QRect paleBar = paleScaleRect();
    const int height = bar.height();
    for (int r = 0; r < height; ++r) {
        const QColor colour = rampColour((r + 0.5) / height);
        painter.fillRect(QRect(bar.left(), bar.bottom() - r, bar.width(), 1), colour);
        if (pale)
            painter.fillRect(QRect(paleBar.left(), paleBar.bottom() - r, paleBar.width(), 1),
                             paler(colour));
    }
    paintFrame(painter, bar);
    if (pale)
        paintFrame(painter, paleBar);
    painter.restore();

    const QRect& right = pale ? kPaleBar : kScaleBar;
    painter.setFont(font(13));
    const bool single = !(*highest_ > *lowest_);
    for (const double value : niceTicks(*lowest_, *highest_)) {
        const double fraction = single ? 0.5 : (value - *lowest_) / (*highest_ - *lowest_);
        const int y = kScaleBar.bottom()
                      - static_cast<int>(std::lround(fraction * (kScaleBar.height() - 1)));
        painter.setPen(kFrame);
        painter.drawLine(right.right() + 2, y, right.right() + 6, y);
        painter.setPen(kText);
        painter.drawText(QRect(right.right() + 9, y - 10, 120, 20), Qt::AlignLeft | Qt::AlignVCenter,
                         tickText(value));
    }
}

void MapPicture::paintLegend(QPainter& painter) const
{
    const std::vector<LegendEntry> entries = legend();
    const int top = measure_ == Measure::mean ? kScaleLegendTop : kLegendTop;
    if (measure_ != Measure::mean) {
        painter.setPen(kText);
        painter.setFont(font(14, true));
        painter.drawText(QRect(kLegendLeft, top - 36, kSize.width() - kLegendLeft, 24),
                         Qt::AlignLeft | Qt::AlignVCenter, fromView(ColourTable::kMapLegendTitle));
    }
    painter.setFont(font(14));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const int entryTop = top + static_cast<int>(k) * kLegendSpacing;
        painter.save();
        painter.resetTransform();
        const QRect swatch = swatchRect(static_cast<int>(k));
        painter.fillRect(swatch, entries[k].colour);
        if (entries[k].paleHalf) {
            const int half = swatch.width() / 2;
            painter.fillRect(swatch.adjusted(half, 0, 0, 0), *entries[k].paleHalf);
        }
        paintFrame(painter, swatch);
        painter.restore();
        painter.setPen(kText);
        painter.drawText(QRect(kLegendLeft + kSwatchSide + 10, entryTop - 3,
                               kSize.width() - kLegendLeft - kSwatchSide - 12, kSwatchSide + 6),
                         Qt::AlignLeft | Qt::AlignVCenter, entries[k].name);
    }
}
