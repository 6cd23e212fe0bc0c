#include "mappicture.h"

#include "outputsink.h"
#include "picturemetadata.h"
#include "roundstep.h"

#include <QFont>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

// The layout, at kSize: where the cells go; the axes' ticks and titles sit
// left of and below it, the colour scale or the legend right of it.
constexpr QRect kPlot(110, 70, 680, 620);
constexpr QRect kScaleBar(830, 100, 28, 460);
constexpr int kSwatchSide = 18;
constexpr int kLegendTop = 100;
constexpr int kLegendSpacing = 32;
constexpr int kFaultedTop = 610;

// Most ticks an axis labels: more would crowd their numbers.
constexpr int kMaxTicks = 8;

const QColor kText(0x20, 0x20, 0x20);
const QColor kFrame(0x60, 0x60, 0x60);

// The ramp's anchors, evenly spaced from fraction 0 to 1: navy, violet,
// raspberry, orange, gold and cream, of lightness (CIE L*) 8, 23, 41, 64,
// 82 and 96. Between anchors the ramp mixes linear light, so its luminance
// only rises from one anchor to the next.
constexpr std::array<QRgb, 6> kRamp = {0x15133b, 0x4b1d78, 0xa8326e, 0xec7b3a, 0xf8c552, 0xfbf3c9};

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
    for (const MapPoint& point : grid_.points) {
        if (!point.mean)
            continue;
        lowest_ = lowest_ ? std::min(*lowest_, *point.mean) : *point.mean;
        highest_ = highest_ ? std::max(*highest_, *point.mean) : *point.mean;
    }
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
    // background. The rare "none" is a dark grey, and the faulted runs'
    // grey lies between the two, some twenty steps of lightness from each.
    switch (pairClass) {
    case PairClass::fibonacci:
        return QColor(0xe6, 0x9f, 0x00);
    case PairClass::lucas:
        return QColor(0x56, 0xb4, 0xe9);
    case PairClass::multijugate:
        return QColor(0x00, 0x9e, 0x73);
    case PairClass::distichous:
        return QColor(0xcc, 0x79, 0xa7);
    case PairClass::other:
        return QColor(0xdd, 0xdd, 0xdd);
    case PairClass::none:
        break;
    }
    return QColor(0x3d, 0x3d, 0x3d);
}

QColor MapPicture::faultedColour()
{
    return QColor(0xa6, 0xa6, 0xa6);
}

QColor MapPicture::rowsColour()
{
    return QColor(0x74, 0x74, 0x74);
}

bool MapPicture::faulted(const MapPoint& point) const
{
    return point.outcome.status != RunOutcome::Status::completed
           || (measure_ == Measure::mean && !point.mean);
}

MapPicture::Shade MapPicture::shadeOf(const MapPoint& point) const
{
    if (faulted(point))
        return Shade::faulted;
    switch (point.pairClass) {
    case PairClass::fibonacci: return Shade::fibonacci;
    case PairClass::lucas: return Shade::lucas;
    case PairClass::multijugate: return Shade::multijugate;
    case PairClass::distichous: return Shade::distichous;
    case PairClass::none: return Shade::none;
    case PairClass::other: break;
    }
    return point.rows > 0 ? Shade::rows : Shade::other;
}

QColor MapPicture::colourOf(Shade shade)
{
    switch (shade) {
    case Shade::fibonacci: return classColour(PairClass::fibonacci);
    case Shade::lucas: return classColour(PairClass::lucas);
    case Shade::multijugate: return classColour(PairClass::multijugate);
    case Shade::distichous: return classColour(PairClass::distichous);
    case Shade::rows: return rowsColour();
    case Shade::other: return classColour(PairClass::other);
    case Shade::none: return classColour(PairClass::none);
    case Shade::faulted: break;
    }
    return faultedColour();
}

QString MapPicture::nameOf(Shade shade)
{
    switch (shade) {
    case Shade::fibonacci: return fromView(pairClassName(PairClass::fibonacci));
    case Shade::lucas: return fromView(pairClassName(PairClass::lucas));
    case Shade::multijugate: return fromView(pairClassName(PairClass::multijugate));
    case Shade::distichous: return fromView(pairClassName(PairClass::distichous));
    case Shade::rows: return QStringLiteral("rows");
    case Shade::other: return fromView(pairClassName(PairClass::other));
    case Shade::none: return fromView(pairClassName(PairClass::none));
    case Shade::faulted: break;
    }
    return QStringLiteral("faulted");
}

QColor MapPicture::meanColour(double mean) const
{
    if (!lowest_ || !(*highest_ > *lowest_))
        return rampColour(0.5);
    return rampColour((mean - *lowest_) / (*highest_ - *lowest_));
}

QColor MapPicture::cellColour(std::size_t i, std::size_t j) const
{
    const MapPoint& point = grid_.at(i, j);
    if (faulted(point))
        return faultedColour();
    return measure_ == Measure::mean ? meanColour(*point.mean) : colourOf(shadeOf(point));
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
    // Every class the map could show, faulted runs last, listed when a
    // cell shows it.
    std::vector<Shade> listed;
    if (measure_ == Measure::pair)
        listed = {Shade::fibonacci, Shade::lucas, Shade::multijugate, Shade::distichous,
                  Shade::rows,      Shade::other, Shade::none};
    listed.push_back(Shade::faulted);
    std::vector<LegendEntry> entries;
    for (const Shade shade : listed) {
        const bool present =
            std::any_of(grid_.points.begin(), grid_.points.end(),
                        [&](const MapPoint& point) { return shadeOf(point) == shade; });
        if (present)
            entries.push_back({nameOf(shade), colourOf(shade)});
    }
    return entries;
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
    const int top = measure_ == Measure::mean ? kFaultedTop : kLegendTop + entry * kLegendSpacing;
    return scaled(QRect(kScaleBar.left(), top, kSwatchSide, kSwatchSide));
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
    QSvgGenerator generator;
    generator.setOutputDevice(&file.device());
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
    const QString title = measure_ == Measure::mean
                              ? QStringLiteral("Mean divergence over %1 and %2")
                              : QStringLiteral("Parastichy class of the outermost band over %1 and %2");
    return title.arg(fromView(parameterName(grid_.xParameter)),
                     fromView(parameterName(grid_.yParameter)));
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
    painter.drawText(QRect(0, 16, kSize.width(), 32), Qt::AlignCenter,
                     title() + QStringLiteral("  (%1 × %2 runs)").arg(columns).arg(rows));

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
    painter.drawText(QRect(kScaleBar.left() - 20, kScaleBar.top() - 34, 170, 24),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("mean divergence (°)"));
    if (!lowest_)
        return;
    // Row by row of the picture's pixels from the bottom, each row the
    // ramp's colour at its middle.
    painter.save();
    painter.resetTransform();
    const QRect bar = scaled(kScaleBar);
    const int height = bar.height();
    for (int r = 0; r < height; ++r)
        painter.fillRect(QRect(bar.left(), bar.bottom() - r, bar.width(), 1),
                         rampColour((r + 0.5) / height));
    paintFrame(painter, bar);
    painter.restore();

    painter.setFont(font(13));
    const bool single = !(*highest_ > *lowest_);
    for (const double value : niceTicks(*lowest_, *highest_)) {
        const double fraction = single ? 0.5 : (value - *lowest_) / (*highest_ - *lowest_);
        const int y = kScaleBar.bottom()
                      - static_cast<int>(std::lround(fraction * (kScaleBar.height() - 1)));
        painter.setPen(kFrame);
        painter.drawLine(kScaleBar.right() + 2, y, kScaleBar.right() + 6, y);
        painter.setPen(kText);
        painter.drawText(QRect(kScaleBar.right() + 9, y - 10, 120, 20),
                         Qt::AlignLeft | Qt::AlignVCenter, tickText(value));
    }
}

void MapPicture::paintLegend(QPainter& painter) const
{
    const std::vector<LegendEntry> entries = legend();
    if (measure_ == Measure::pair) {
        painter.setPen(kText);
        painter.setFont(font(14, true));
        painter.drawText(QRect(kScaleBar.left() - 20, kLegendTop - 34, 170, 24),
                         Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("outermost band"));
    }
    painter.setFont(font(14));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const int top = measure_ == Measure::mean
                            ? kFaultedTop
                            : kLegendTop + static_cast<int>(k) * kLegendSpacing;
        painter.save();
        painter.resetTransform();
        const QRect swatch = swatchRect(static_cast<int>(k));
        painter.fillRect(swatch, entries[k].colour);
        paintFrame(painter, swatch);
        painter.restore();
        painter.setPen(kText);
        painter.drawText(QRect(kScaleBar.left() + kSwatchSide + 10, top - 3, 130, kSwatchSide + 6),
                         Qt::AlignLeft | Qt::AlignVCenter, entries[k].name);
    }
}
