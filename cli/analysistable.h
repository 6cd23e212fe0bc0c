#pragma once

#include "patternanalysis.h"
#include "referenceangles.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The analysis of a pattern as a person reads it on a terminal: one line
// per band (its elements, radius range, pair, class, share and mean
// divergence), the run's mean divergence, and the marking periods that
// draw the spirals of the outer part, as options to paste into a run.
class AnalysisTable {
public:
    static std::string write(const PatternAnalysis& analysis,
                             const std::vector<PatternAnalysis::Band>& bands,
                             const std::string& averageText,
                             int meanFrom = kFirstAveragedElement);

    // The outermost band with marking periods to suggest, and those periods.
    static std::optional<std::pair<PatternAnalysis::Band, PatternAnalysis::Marking>>
    outerMarking(const PatternAnalysis& analysis, const std::vector<PatternAnalysis::Band>& bands);
};
