#pragma once

#include "referenceangles.h"
#include "runoutcome.h"

#include <optional>

class CommandLineView;
class NumberLocale;

// Why a run has no mean divergence to show, though the model may have
// computed one: it faulted; its zone is empty (M above MM with a positive
// step, or below it with a negative one: no candidate, every element at one
// angle), so the mean is of divergences that were never set; or no element
// from 161 on has a divergence (Imax below 161, above all), so nothing
// entered the mean. Pictures leave such a run out of their lines and
// colour scales, and the CSV and JSON leave its mean empty and say why.
class MeanAbsence {
public:
    enum class Reason { faulted, emptyZone, noDivergence };

    // Nothing when the run has a mean: it completed, and some element from
    // `meanFrom` (where its mean starts) on had a divergence. A run stopped
    // before its end has no reason.
    static std::optional<Reason> of(const RunOutcome& outcome, const CommandLineView& view,
                                    const NumberLocale& locale, int meanFrom = kFirstAveragedElement);
    // "faulted", "empty zone" or "no mean": what the outputs call it.
    static const char* nameOf(Reason reason);
};
