#pragma once

#include "isolatedrun.h"
#include "patternanalysis.h"
#include "runparameters.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

// One run made from eleven numbers, as the module's run() makes it, kept
// whole so that its elements can be read and its bands analysed. Each
// number is handed to the run as the shortest text that reads back to
// it, which is what orbelle-cli reads from the same number.
class GrownPattern {
public:
    using Values = std::array<double, kParameterCount>;

    // How the module writes and reads numbers: as orbelle-cli does, with a
    // point and the fewest digits that read back the same.
    static const NumberLocale& locale();

    // The parameters' texts for those numbers, each reading back to its
    // very double, a negative zero's sign included.
    static CommandLineView::Texts textsOf(const Values& values);

    // Runs at once; `stopRequested` as for an IsolatedRun.
    // `meanFrom`: the first element the mean counts.
    GrownPattern(const Values& values, const std::function<bool()>& stopRequested,
                 int meanFrom = kFirstAveragedElement);

    const RunOutcome& outcome() const { return outcome_; }
    // The run's mean, when it completed.
    std::optional<double> mean() const { return mean_; }
    // Elements drawn: 1..elements() are the run's.
    int elements() const { return run_.view().elementsDrawn(); }
    const ElementTable& table() const { return run_.table(); }
    std::optional<double> divergence(int i) const;
    const FillMode& fill(int i) const;

    // Bands of PatternAnalysis::kDefaultBandSize elements for a count of
    // 0, else `count` bands (1 ≤ count ≤ elements()), with the marking
    // each suggests.
    struct AnalysedBand {
        PatternAnalysis::Band band;
        std::optional<PatternAnalysis::Marking> marking;
    };
    std::vector<AnalysedBand> bands(int count) const;

private:
    IsolatedRun run_;
    RunOutcome outcome_;
    std::optional<double> mean_;
};
