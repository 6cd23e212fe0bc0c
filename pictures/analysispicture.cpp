/*
 * Adds parastichy lines to a pattern picture and a legend for them in a column right of the
 * pattern's square. legendRows() merges bands into rows and chooses which are drawn; the lines,
 * the legend, the note on undrawn stretches and the description all start from that choice, so
 * they agree. finish() paints over what the picture already holds: lines first, then for some SVGs
 * a white cover over the column, then the legend, and last it calls the picture's own finish().
 * The legend is laid out in units of the default side and scaled to the actual one.
 */
#include "analysispicture.h"

#include "charttext.h"
#include "colourtable.h"
#include "elementtable.h"
#include "parastichylines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The legend's layout in its column at the canvas's side, from the
// pattern's square on; other sides scale it.
constexpr double kGap = 16;
constexpr double kRight = 10;
constexpr double kTop = 12;
constexpr double kHeadingHeight = 22;
constexpr double kLineHeight = 17;
constexpr double kRowGap = 7;
constexpr double kSwatchLength = 22;
constexpr double kSwatchPen = 3;
constexpr double kLabelGap = 5;
constexpr double kFamilyGap = 18;
// What the legend's column leaves for text between the left gap and the right margin.
constexpr double kWidth = AnalysisPicture::kLegendWidth - kGap - kRight;

// The length is passed along because a string view need not end in a NUL byte.
const QString kHeading = QString::fromUtf8(ColourTable::kAnalysisHeading.data(),
                                           static_cast<qsizetype>(ColourTable::kAnalysisHeading.size()));
const QString kKey = QString::fromUtf8(ColourTable::kAnalysisKey.data(),
                                       static_cast<qsizetype>(ColourTable::kAnalysisKey.size()));

QFont rowFont() { return ChartText::font(12); }
QFont noteFont() { return ChartText::font(11); }

// A marking left unset becomes false; one that was set passes through unchanged.
PictureOptions outlinedUnlessAsked(PictureOptions options)
{
    options.marking = options.marking.value_or(false);
    return options;
}

// The tests run from special to general: no pair, rows, arms, then m/n with the class name. One
// row gives "1 row", three give "3 rows". legendRows() merges neighbouring bands by comparing this
// text, so a change of wording here can also change which bands share a row.
QString pairText(const PatternAnalysis::Band& band)
{
    // When m, rows and arms are all zero the band counts as having no pair, whatever its class.
    if (band.pairClass == PairClass::none || band.m + band.rows + band.arms == 0)
        return QStringLiteral("no pair");
    // A distichous band skips this text even with rows counted, and gets its m/n text unless it
    // also has arms.
    if (band.rows > 0 && band.pairClass != PairClass::distichous)
        return QStringLiteral("%1 row%2").arg(band.rows).arg(band.rows == 1 ? "" : "s");
    if (band.arms > 0)
        return QStringLiteral("%1 arm%2").arg(band.arms).arg(band.arms == 1 ? "" : "s");
    const std::string_view name = pairClassName(band.pairClass);
    return QStringLiteral("%1/%2 %3")
        .arg(band.m)
        .arg(band.n)
        .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

// The labels of a band's families beside their swatches: m and n, or the
// one family of its rows or arms.
QStringList familyLabels(const PatternAnalysis::Band& band)
{
    if (band.rows > 0 || band.arms > 0)
        return {band.rows > 0 ? QStringLiteral("rows") : QStringLiteral("arms")};
    // The number of labels sets the number of swatches in paintLegend(), so a band without n steps
    // gets a single one, in the m colour.
    if (band.nSteps.empty())
        return {QString::number(band.m)};
    return {QString::number(band.m), QString::number(band.n)};
}

// Where each part of the legend goes, in the column's own units.
struct Layout {
    struct Row {
        // Undrawn rows have no place in the layout, so a position here differs from the position
        // in the full list; this index leads back to it.
        std::size_t index; // of the legend row
        QRectF text;
        QRectF swatches;
    };
    QRectF heading;
    QRectF key;
    std::vector<Row> rows;
    QString noteText;
    QRectF note;
    QRectF box;
};

// Parts are stacked downwards from kTop. The heading is at 12, the key at 34 and the first drawn
// row at 12 + 22 + 17 + 7 = 58, with its swatches one line lower at 75. Each drawn row takes 2 *
// 17 + 7 = 41, so a second starts at 99 and a note after two rows at 140.
Layout layoutOf(const std::vector<AnalysisPicture::LegendRow>& rows, const QString& note)
{
    Layout layout;
    double y = kTop;
    layout.heading = QRectF(kGap, y, kWidth, kHeadingHeight);
    y += kHeadingHeight;
    layout.key = QRectF(kGap, y, kWidth, kLineHeight);
    y += kLineHeight + kRowGap;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (!rows[r].drawn)
            continue;
        layout.rows.push_back({r, QRectF(kGap, y, kWidth, kLineHeight),
                               QRectF(kGap, y + kLineHeight, kWidth, kLineHeight)});
        y += 2 * kLineHeight + kRowGap;
    }
    if (!note.isEmpty()) {
        layout.noteText = note;
        // The font, width and flags must match those paintLegend() draws the note with, or the
        // height reserved would not fit the text. The 1000 is only room to measure in; the wrapped
        // height is what counts.
        const QRectF wrapped = QFontMetricsF(noteFont())
                                   .boundingRect(QRectF(kGap, y, kWidth, 1000),
                                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                 note);
        layout.note = QRectF(kGap, y, kWidth, wrapped.height());
        y += wrapped.height();
    }
    // Without a note the box still includes the gap after the last row: two drawn rows give a
    // height of 140 - 12 = 128.
    layout.box = QRectF(kGap, kTop, kWidth, y - kTop);
    return layout;
}

// Whether a circle of the unfitted pattern reaches past the canvas's
// right edge, its outline's half included.
bool crossesRight(const ElementTable& table, int last)
{
    // Elements count from 1 and the last is included. A circle that just touches the edge does not
    // cross it.
    for (int i = 1; i <= last; ++i)
        if (kPatternCentre + table.x(i) + table.radius(i) + 0.5 > PictureOptions::kDefaultSide)
            return true;
    return false;
}

double scaleOf(int side)
{
    // The cast keeps the fraction: half the default side gives 0.5, where whole-number division
    // would give 0.
    return side / static_cast<double>(PictureOptions::kDefaultSide);
}

} // namespace

// The background and fit are kept as well as passed on, because finish() needs them to decide
// whether to cover the legend's column.
AnalysisPicture::AnalysisPicture(Format format, OutputSink& file, const PictureOptions& options)
    : format_(format), background_(options.background), fit_(options.fit),
      picture_(format, file, outlinedUnlessAsked(options))
{
    picture_.setTitle(QStringLiteral("Orbelle parastichies"));
    // Taken from pictureSize() rather than computed again, so that the column and the announced
    // size round to the same pixel.
    picture_.setRoomBeside(pictureSize(picture_.side()).width() - picture_.side());
}

QSize AnalysisPicture::pictureSize(int side)
{
    return QSize(side + static_cast<int>(std::lround(kLegendWidth * scaleOf(side))), side);
}

// Only neighbours merge: bands 1–10 and 11–20 with one pair text and 21–40 with another give the
// rows 1–20 and 21–40, and a pair that returns further out starts a new row. No bands give no
// rows.
std::vector<AnalysisPicture::LegendRow>
AnalysisPicture::legendRows(const std::vector<PatternAnalysis::Band>& bands)
{
    std::vector<LegendRow> rows;
    QString previous;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const QString pair = pairText(bands[b]);
        // The test for an empty list guarantees that rows.back() below has a row to refer to.
        if (rows.empty() || pair != previous) {
            previous = pair;
            rows.push_back({{}, {}, bands[b].first, 0, std::nullopt});
        }
        LegendRow& row = rows.back();
        row.bands.push_back(b);
        row.last = bands[b].last;
        // Rebuilt for each band added, so the text ends up with the range of the whole row.
        row.text = QStringLiteral("%1–%2  %3").arg(row.first).arg(row.last).arg(pair);
    }
    // The outermost stretches with lines to draw, outermost first: the
    // outer part is what the suggested marking draws.
    std::size_t drawn = 0;
    // A row without join steps is passed over without using up one of the kMostDrawn places.
    for (auto row = rows.rbegin(); row != rows.rend() && drawn < ParastichyLines::kMostDrawn; ++row) {
        const bool lines = std::any_of(row->bands.begin(), row->bands.end(),
                                       [&bands](std::size_t b) { return !bands[b].joinSteps.empty(); });
        // The number picks the row's colours, 0 for the outermost drawn row. Since 0 is a valid
        // number, a row counts as drawn by having a value, not by the value itself.
        if (lines)
            row->drawn = drawn++;
    }
    return rows;
}

// Neighbouring undrawn rows are joined into one stretch: 1–20 and 21–50 undrawn before a drawn
// 51–200 read as "1–50". The result is empty when every row is drawn or there are none.
QString AnalysisPicture::undrawnNote(const std::vector<PatternAnalysis::Band>& bands)
{
    const std::vector<LegendRow> rows = legendRows(bands);
    QStringList stretches;
    std::optional<std::pair<int, int>> open;
    const auto close = [&] {
        if (open)
            stretches.append(QStringLiteral("%1–%2").arg(open->first).arg(open->second));
        open.reset();
    };
    for (const LegendRow& row : rows) {
        if (row.drawn) {
            close();
            continue;
        }
        if (open)
            open->second = row.last;
        else
            open = std::pair{row.first, row.last};
    }
    // A stretch that reaches the last row has no drawn row after it to close it.
    close();
    if (stretches.isEmpty())
        return {};
    const bool none = std::none_of(rows.begin(), rows.end(),
                                   [](const LegendRow& row) { return row.drawn.has_value(); });
    return QStringLiteral("%1: elements %2; the table lists every band.")
        .arg(none ? QStringLiteral("No parastichies to draw") : QStringLiteral("Not drawn"),
             stretches.join(QStringLiteral(", ")));
}

// Uses the same layout as paintLegend(), moved right by the square's side, so the area follows any
// change in the layout.
QRectF AnalysisPicture::legendArea(const std::vector<PatternAnalysis::Band>& bands, int side)
{
    const Layout layout = layoutOf(legendRows(bands), undrawnNote(bands));
    const double scale = scaleOf(side);
    return QRectF(side + layout.box.x() * scale, layout.box.y() * scale,
                  layout.box.width() * scale, layout.box.height() * scale);
}

void AnalysisPicture::paintLegend(QPainter& painter,
                                  const std::vector<PatternAnalysis::Band>& bands, int side)
{
    const std::vector<LegendRow> rows = legendRows(bands);
    const Layout layout = layoutOf(rows, undrawnNote(bands));
    const double scale = scaleOf(side);
    // The painter may carry the pattern's transform and clip, and the legend lies outside the
    // square, so both are dropped here and restored at the end.
    painter.save();
    painter.resetTransform();
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving comes before scaling so that the side counts in picture pixels and is not scaled
    // itself.
    painter.translate(side, 0);
    painter.scale(scale, scale);

    painter.setPen(ChartText::kText);
    painter.setFont(ChartText::font(14, true));
    painter.drawText(layout.heading, Qt::AlignLeft | Qt::AlignVCenter, kHeading);
    painter.setPen(ChartText::kQuiet);
    painter.setFont(noteFont());
    painter.drawText(layout.key, Qt::AlignLeft | Qt::AlignVCenter, kKey);
    const QFontMetricsF metrics(rowFont());
    painter.setFont(rowFont());
    for (const Layout::Row& place : layout.rows) {
        const LegendRow& row = rows[place.index];
        painter.setPen(ChartText::kText);
        painter.drawText(place.text, Qt::AlignLeft | Qt::AlignVCenter, row.text);
        // The first band stands for the whole row, whose bands share one pair text.
        const PatternAnalysis::Band& band = bands[row.bands.front()];
        // The layout holds drawn rows only, so row.drawn has a value here.
        const ParastichyLines::Colours colours = ParastichyLines::colours(*row.drawn);
        const QStringList labels = familyLabels(band);
        double x = place.swatches.left();
        const double middle = place.swatches.center().y();
        for (qsizetype f = 0; f < labels.size(); ++f) {
            QPen pen(f == 0 ? colours.m : colours.n, kSwatchPen);
            // A flat cap keeps the swatch at its 22 units; the pen's default square cap would
            // lengthen it by half the pen's width at each end.
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(x, middle), QPointF(x + kSwatchLength, middle));
            x += kSwatchLength + kLabelGap;
            painter.setPen(ChartText::kText);
            painter.drawText(QRectF(x, place.swatches.top(), kWidth, kLineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, labels[f]);
            // The next swatch starts after the label's measured width: with a first label 10 wide,
            // the swatch is at 16, its label at 43 and the second swatch at 43 + 10 + 18 = 71.
            x += metrics.horizontalAdvance(labels[f]) + kFamilyGap;
        }
    }
    if (!layout.noteText.isEmpty()) {
        painter.setPen(ChartText::kQuiet);
        painter.setFont(noteFont());
        painter.drawText(layout.note, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         layout.noteText);
    }
    painter.restore();
}

bool AnalysisPicture::finish(const ElementTable& table, const PatternAnalysis& analysis,
                             const std::vector<PatternAnalysis::Band>& bands)
{
    const std::vector<LegendRow> rows = legendRows(bands);
    QStringList drawn;
    for (const LegendRow& row : rows)
        if (row.drawn)
            drawn.append(row.text);
    QString description = QStringLiteral("Parastichies of elements 1 to %1 in %2 bands, drawn: %3")
                              .arg(analysis.last())
                              .arg(bands.size())
                              .arg(drawn.isEmpty() ? QStringLiteral("none")
                                                   : drawn.join(QStringLiteral("; ")));
    if (const QString note = undrawnNote(bands); !note.isEmpty())
        description += QStringLiteral(". ") + note;
    picture_.setDescription(description);

    QPainter& painter = picture_.painter();
    // All bands of a row take the colours of its legend swatches, so a merged row looks like one
    // stretch.
    for (const LegendRow& row : rows)
        if (row.drawn)
            for (const std::size_t b : row.bands)
                ParastichyLines::paint(painter, table, analysis, bands[b],
                                       ParastichyLines::colours(*row.drawn));
    // An SVG draws no clip: the legend's column is covered where the
    // pattern may cross into it, in white, whatever the background, if it
    // does.
    const int side = picture_.side();
    // With another background the column stays uncovered if the pattern is fitted or no circle
    // crosses the right edge.
    if (format_ == Format::svg
        && (background_ == PictureOptions::Background::white
            || (!fit_ && crossesRight(table, analysis.last())))) {
        painter.save();
        painter.resetTransform();
        painter.setClipping(false);
        painter.fillRect(QRectF(side, 0, picture_.roomBeside(), side), Qt::white);
        painter.restore();
    }
    // Painted after the white cover, which would otherwise hide it.
    paintLegend(painter, bands, side);
    return picture_.finish();
}
