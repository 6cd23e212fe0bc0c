#pragma once

#include "patternanalysis.h"

#include <QColor>

#include <vector>

class ElementTable;
class QPainter;

// The parastichies a band's pair names, drawn over the pattern: every
// element k of the band joined to k + m and to k + n, in the band's
// colour; in a distichous band, each element to the next one in its row.
class ParastichyLines {
public:
    // Paints in canvas pixels, the pattern centre where the run drew it.
    static void paint(QPainter& painter, const ElementTable& table, int last,
                      const std::vector<PatternAnalysis::Band>& bands);

    // Band b's colour: neighbouring bands differ, and none is the red,
    // green or blue of the marking.
    static QColor bandColour(std::size_t band);
};
