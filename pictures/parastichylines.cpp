#include "parastichylines.h"

#include "colourtable.h"
#include "elementtable.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>

namespace {

// Wider than the circles' outlines, so that the colours show over them.
constexpr double kLineWidth = ColourTable::kAnalysisLineWidth;

} // namespace

ParastichyLines::Families ParastichyLines::familiesOf(const PatternAnalysis& analysis,
                                                      const PatternAnalysis::Band& band)
{
    Families families;
    for (const auto& join : analysis.pairJoins(band)) {
        const bool n = std::binary_search(band.nSteps.begin(), band.nSteps.end(),
                                          join.second - join.first);
        (n ? families.n : families.m).push_back(join);
    }
    return families;
}

ParastichyLines::Colours ParastichyLines::colours(std::size_t drawn)
{
    // The colour table's: warm and cool colours at least 35 apart (CIE76)
    // from one another, orange and blue, crimson and green, gold and
    // purple, magenta and cyan.
    constexpr const auto& kColours = ColourTable::kAnalysisFamilies;
    static_assert(kColours.size() == kMostDrawn);
    const auto& [m, n] = kColours[drawn % kColours.size()];
    return {QColor(m), QColor(n)};
}

void ParastichyLines::paint(QPainter& painter, const ElementTable& table,
                            const PatternAnalysis& analysis, const PatternAnalysis::Band& band,
                            const Colours& colours)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const auto point = [&table](int i) {
        return QPointF(kPatternCentre + table.x(i), kPatternCentre + table.y(i));
    };
    const Families families = familiesOf(analysis, band);
    for (const auto& [joins, colour] : {std::pair{&families.m, colours.m},
                                        std::pair{&families.n, colours.n}}) {
        painter.setPen(QPen(colour, kLineWidth));
        for (const auto& [inner, outer] : *joins)
            painter.drawLine(point(inner), point(outer));
    }
    painter.restore();
}
