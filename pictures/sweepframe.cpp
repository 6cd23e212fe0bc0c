/*
 * Paints a grown pattern into a blank square image and writes a label over its top-left corner.
 * paint() plays the recording back under the pattern's own transform, then drops that transform
 * and sets the text in plain pixels. letterSize() is the shared measure: the font, the margin and
 * labelArea() all come from it, so the white band stays inside the corner that labelArea()
 * reports.
 */
#include "sweepframe.h"

#include "paintersurface.h"
#include "patternpicture.h"
#include "picturemetadata.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// The label's letters, in pixels: readable in a 180-pixel GIF, and a
// twenty-fifth of the side above that.
int letterSize(int side)
{
    // Integer division: a side of 180 gives 7 and so 9, a side of 500 gives 20.
    return std::max(9, side / 25);
}

} // namespace

QRect SweepFrame::labelArea(int side)
{
    const int letters = letterSize(side);
    return QRect(0, 0, std::min(side, side / 2 + letters), std::min(side, letters * 2));
}

QImage SweepFrame::paint(const PatternRecording& pattern, const PictureOptions& options,
                         const QString& label)
{
    const int side = options.size.value_or(PictureOptions::kDefaultSide);
    QImage image = PictureMetadata::blankImage(QSize(side, side), options);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setTransform(PatternPicture::placement(pattern, side, options.fit));
    PainterSurface surface(painter, QRect(0, 0, side, side));
    pattern.playBack(surface, options.marking.value_or(true));

    // The label is measured in image pixels, so the pattern's placement must be gone first.
    painter.resetTransform();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(letterSize(side));
    painter.setFont(font);
    const QRect area = labelArea(side);
    const int margin = letterSize(side) / 3;
    // With a side of 500 the area is 270 wide and the margin 6, which leaves 258 pixels for the
    // text.
    const QString text = QFontMetrics(font).elidedText(label, Qt::ElideRight,
                                                       area.width() - 2 * margin);
    QRect band = painter.boundingRect(area.adjusted(margin, 0, -margin, 0),
                                      Qt::AlignLeft | Qt::AlignVCenter, text);
    band = band.adjusted(-margin, 0, margin, 0).intersected(area);
    band.setTop(area.top());
    band.setHeight(area.height());
    painter.fillRect(band, QColor(255, 255, 255, 220));
    painter.setPen(Qt::black);
    painter.drawText(band.adjusted(margin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.end();
    return image;
}
