/*
 * Decides whether a run's mean may be shown and, if not, for what reason. The outcome's status is
 * judged first, then the divergences from the mean's start on, and the parameter texts are read
 * only when none of those is set.
 */
#include "meanabsence.h"

#include "commandlineview.h"
#include "numberlocale.h"

#include <algorithm>
#include <cstddef>

namespace {

// Whether no candidate lies between the zone's ends for the step's
// direction; texts that are not numbers say nothing of it.
bool emptyZone(const CommandLineView& view, const NumberLocale& locale)
{
    const std::optional<double> start = locale.toNumber(view.text(Parameter::M));
    const std::optional<double> end = locale.toNumber(view.text(Parameter::MM));
    const std::optional<double> steps = locale.toNumber(view.text(Parameter::stepsPerDegree));
    if (!start || !end || !steps)
        return false;
    // M equal to MM is not empty, nor is a zone with a step of 0; both end as noDivergence.
    return (*steps > 0 && *start > *end) || (*steps < 0 && *start < *end);
}

} // namespace

std::optional<MeanAbsence::Reason> MeanAbsence::of(const RunOutcome& outcome,
                                                   const CommandLineView& view,
                                                   const NumberLocale& locale, int meanFrom)
{
    switch (outcome.status) {
    case RunOutcome::Status::faulted:
        return Reason::faulted;
    case RunOutcome::Status::closing:
        return std::nullopt;
    case RunOutcome::Status::completed:
        break;
    }
    const auto& divergences = view.divergences();
    // The cast would turn a negative meanFrom into a huge index and skip every element, so it is
    // raised to 0 first.
    for (auto i = static_cast<std::size_t>(std::max(meanFrom, 0)); i < divergences.size(); ++i)
        if (divergences[i])
            return std::nullopt;
    return emptyZone(view, locale) ? Reason::emptyZone : Reason::noDivergence;
}

const char* MeanAbsence::nameOf(Reason reason)
{
    switch (reason) {
    case Reason::faulted:
        return "faulted";
    case Reason::emptyZone:
        return "empty zone";
    case Reason::noDivergence:
        break;
    }
    return "no mean";
}
