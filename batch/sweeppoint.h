#pragma once

#include "meanabsence.h"
#include "runoutcome.h"

#include <optional>

// One run of a sweep, reduced to what the sweep reports. A run that
// stopped on a fault still reports what it grew before the fault.
struct SweepPoint {
    double value = 0;
    RunOutcome outcome;
    std::optional<double> mean;           // the run's average line, when it completed
    std::optional<double> lastDivergence; // of the last element grown, when set
    std::optional<double> deviation;      // of the set divergences from element 161 on
    // Why the run has no mean to show, when it has none (its `mean` may
    // still hold what the model computed).
    std::optional<MeanAbsence::Reason> noMean;

    // The mean the outputs show: none where the run has no mean, whatever
    // the model computed.
    std::optional<double> shownMean() const { return noMean ? std::nullopt : mean; }
};
