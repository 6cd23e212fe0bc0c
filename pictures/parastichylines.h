#pragma once

#include "patternanalysis.h"

#include <QColor>

#include <vector>

class ElementTable;
class QPainter;

// The parastichies of each band drawn over the pattern, in the band's
// colour: the joins of its pair's two families (element k to k - m and to
// k - n, when each spiral has one difference), or of its rows.
class ParastichyLines {
public:
    // Paints in canvas pixels, the pattern centre where the run drew it.
    static void paint(QPainter& painter, const ElementTable& table,
                      const PatternAnalysis& analysis,
                      const std::vector<PatternAnalysis::Band>& bands);

    // Band b's colour: neighbouring bands differ, and none is the red,
    // green or blue of the marking.
    static QColor bandColour(std::size_t band);
};
