#include "analysispicture.h"

#include "parastichylines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// The legend's layout at the canvas's side; other sides scale it.
constexpr double kInset = 6;
constexpr double kPadding = 5;
constexpr double kRowHeight = 13;
constexpr double kSwatch = 8;
constexpr double kSwatchStep = 9;
constexpr double kTextGap = 4;
// Band colours repeat after six: more swatches would say nothing new.
constexpr std::size_t kMostSwatches = 6;

QFont legendFont(bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setBold(bold);
    return font;
}

const QString kHeading = QStringLiteral("Parastichies: elements, pair");

PictureOptions outlinedUnlessAsked(PictureOptions options)
{
    options.marking = options.marking.value_or(false);
    return options;
}

QString pairText(const PatternAnalysis::Band& band)
{
    if (band.pairClass == PairClass::none)
        return QStringLiteral("no pair");
    if (band.rows > 0 && band.pairClass != PairClass::distichous)
        return QStringLiteral("%1 row%2").arg(band.rows).arg(band.rows == 1 ? "" : "s");
    const std::string_view name = pairClassName(band.pairClass);
    return QStringLiteral("%1/%2 %3")
        .arg(band.m)
        .arg(band.n)
        .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

std::size_t swatchColumns(const std::vector<AnalysisPicture::LegendRow>& rows)
{
    std::size_t columns = 1;
    for (const AnalysisPicture::LegendRow& row : rows)
        columns = std::max(columns, std::min(row.bands.size(), kMostSwatches));
    return columns;
}

} // namespace

AnalysisPicture::AnalysisPicture(Format format, OutputSink& file, const PictureOptions& options)
    : picture_(format, file, outlinedUnlessAsked(options))
{
    picture_.setTitle(QStringLiteral("Orbelle parastichies"));
}

std::vector<AnalysisPicture::LegendRow>
AnalysisPicture::legendRows(const std::vector<PatternAnalysis::Band>& bands)
{
    std::vector<LegendRow> rows;
    int first = 0;
    QString previous;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const QString pair = pairText(bands[b]);
        if (rows.empty() || pair != previous) {
            first = bands[b].first;
            previous = pair;
            rows.push_back({{}, {}});
        }
        rows.back().bands.push_back(b);
        rows.back().text = QStringLiteral("%1–%2  %3").arg(first).arg(bands[b].last).arg(pair);
    }
    return rows;
}

QRectF AnalysisPicture::legendArea(const std::vector<PatternAnalysis::Band>& bands, int side)
{
    const std::vector<LegendRow> rows = legendRows(bands);
    const QFontMetricsF metrics(legendFont());
    double textWidth = QFontMetricsF(legendFont(true)).horizontalAdvance(kHeading)
                       - static_cast<double>(swatchColumns(rows)) * kSwatchStep - kTextGap;
    for (const LegendRow& row : rows)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(row.text));
    const double width = 2 * kPadding + static_cast<double>(swatchColumns(rows)) * kSwatchStep
                         + kTextGap + textWidth;
    const double height = 2 * kPadding + kRowHeight * static_cast<double>(rows.size() + 1);
    const double scale = side / static_cast<double>(PictureOptions::kDefaultSide);
    return QRectF(kInset * scale, kInset * scale, width * scale, height * scale);
}

void AnalysisPicture::paintLegend(QPainter& painter,
                                  const std::vector<PatternAnalysis::Band>& bands, int side)
{
    if (bands.empty())
        return;
    const std::vector<LegendRow> rows = legendRows(bands);
    const QRectF area = legendArea(bands, side);
    const double scale = side / static_cast<double>(PictureOptions::kDefaultSide);
    painter.save();
    painter.resetTransform();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    const QRectF box(0, 0, area.width() / scale, area.height() / scale);
    // The corner is mostly free of the pattern; where circles reach it,
    // they show faintly through.
    painter.fillRect(box, QColor(255, 255, 255, 217));
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.setFont(legendFont(true));
    painter.drawText(QRectF(kPadding, kPadding, box.width(), kRowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, kHeading);
    painter.setFont(legendFont());
    const double textLeft =
        kPadding + static_cast<double>(swatchColumns(rows)) * kSwatchStep + kTextGap;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const double top = kPadding + kRowHeight * static_cast<double>(r + 1);
        const std::size_t shown = std::min(rows[r].bands.size(), kMostSwatches);
        for (std::size_t k = 0; k < shown; ++k)
            painter.fillRect(QRectF(kPadding + static_cast<double>(k) * kSwatchStep,
                                    top + (kRowHeight - kSwatch) / 2, kSwatch, kSwatch),
                             ParastichyLines::bandColour(rows[r].bands[k]));
        painter.drawText(QRectF(textLeft, top, box.width() - textLeft, kRowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, rows[r].text);
    }
    painter.restore();
}

bool AnalysisPicture::finish(const ElementTable& table, const PatternAnalysis& analysis,
                             const std::vector<PatternAnalysis::Band>& bands)
{
    QStringList rows;
    for (const LegendRow& row : legendRows(bands))
        rows.append(row.text);
    picture_.setDescription(QStringLiteral("Parastichies of elements 1 to %1 in %2 bands: %3")
                                .arg(analysis.last())
                                .arg(bands.size())
                                .arg(rows.join(QStringLiteral("; "))));
    ParastichyLines::paint(picture_.painter(), table, analysis, bands);
    paintLegend(picture_.painter(), bands, picture_.side());
    return picture_.finish();
}
