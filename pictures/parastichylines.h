#pragma once

#include "patternanalysis.h"

#include <QColor>

#include <cstddef>
#include <utility>
#include <vector>

class ElementTable;
class QPainter;

// The parastichies of a band drawn over the pattern: the joins of its
// pair's two families (element k to k - m and to k - n, when each spiral
// has one difference), each family in its own colour, or of its rows.
class ParastichyLines {
public:
    // At most this many stretches of bands are drawn at once, each in a
    // pair of colours of its own: eight line colours are what thin lines
    // over a pattern can be told by, and they split into four warm and
    // four cool ones.
    static constexpr std::size_t kMostDrawn = 4;

    // A band's joins, by family: its m spirals' and its n spirals', as the
    // analysis gathered them. Rows, and a family with nothing across it
    // (q/q), are one family, in m.
    struct Families {
        std::vector<std::pair<int, int>> m; // (inner, outer) element indices
        std::vector<std::pair<int, int>> n;
    };
    static Families familiesOf(const PatternAnalysis& analysis, const PatternAnalysis::Band& band);

    // What a drawn stretch's families are painted in, the outermost
    // stretch's first: m's warm, n's cool, no colour twice among
    // kMostDrawn stretches and none the marking's red, green or blue.
    struct Colours {
        QColor m;
        QColor n;
    };
    static Colours colours(std::size_t drawn);

    // Paints the band's families in their colours, in canvas pixels, the
    // pattern centre where the run drew it.
    static void paint(QPainter& painter, const ElementTable& table,
                      const PatternAnalysis& analysis, const PatternAnalysis::Band& band,
                      const Colours& colours);
};
