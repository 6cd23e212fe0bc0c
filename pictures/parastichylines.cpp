#include "parastichylines.h"

#include "elementtable.h"

#include <QPainter>
#include <QPen>

#include <array>

QColor ParastichyLines::bandColour(std::size_t band)
{
    static constexpr std::array<QRgb, 6> kColours = {
        0xe66101, // orange
        0x5e3c99, // purple
        0x1b9e77, // teal
        0xd01c8b, // magenta
        0x8c510a, // brown
        0x2c7fb8, // steel blue
    };
    return QColor(kColours[band % kColours.size()]);
}

void ParastichyLines::paint(QPainter& painter, const ElementTable& table,
                            const PatternAnalysis& analysis,
                            const std::vector<PatternAnalysis::Band>& bands)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const auto point = [&table](int i) {
        return QPointF(kPatternCentre + table.x(i), kPatternCentre + table.y(i));
    };
    for (std::size_t b = 0; b < bands.size(); ++b) {
        painter.setPen(QPen(bandColour(b), 1));
        for (const auto& [inner, outer] : analysis.pairJoins(bands[b]))
            painter.drawLine(point(inner), point(outer));
    }
    painter.restore();
}
