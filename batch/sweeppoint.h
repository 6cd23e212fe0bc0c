#pragma once

#include "meanabsence.h"
#include "parastichypair.h"
#include "runoutcome.h"

#include <optional>

// One run of a sweep, reduced to what the sweep reports. A run that
// stopped on a fault still reports what it grew before the fault.
struct SweepPoint {
    double value = 0;
    RunOutcome outcome;
    std::optional<double> mean;           // the run's average line, when it completed
    std::optional<double> lastDivergence; // of the last element grown, when set
    std::optional<double> deviation;      // of the set divergences the mean counts
    // Why the run has no mean to show, when it has none (its `mean` may
    // still hold what the model computed).
    std::optional<MeanAbsence::Reason> noMean;
    // The outermost band's pair m/n (0/0 without one), class and share, as
    // a map reads them; a run that did not complete has none of them.
    int m = 0;
    int n = 0;
    PairClass pairClass = PairClass::none;
    std::optional<double> share{};

    // The mean the outputs show: none where the run has no mean, whatever
    // the model computed.
    std::optional<double> shownMean() const { return noMean ? std::nullopt : mean; }
};
