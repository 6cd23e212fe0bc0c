#pragma once

#include "patternanalysis.h"

#include <string>
#include <vector>

class NumberLocale;

// The analysis as CSV, one row per band: band, first, last, innerRadius,
// outerRadius, m, n, class, rows and arms (0 for a pair), share,
// neighbourShare, contacts, mean and the marking periods A, B, C suggested
// for the band. Cells are empty where a band has no value (no pair, no
// contacts, no neighbour continuing its pair, no divergence, no marking);
// numbers have the fewest digits that read back to the same double.
class AnalysisCsv {
public:
    static std::string write(const PatternAnalysis& analysis,
                             const std::vector<PatternAnalysis::Band>& bands,
                             const NumberLocale& locale);
};
