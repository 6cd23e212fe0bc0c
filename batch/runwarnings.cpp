/*
 * Turns a run's numbers into warnings along two separate paths. Before a run or batch, the numbers
 * give a workload, candidates per element times elements, and a total above the threshold gives
 * one warning with a time estimate. After it, kindsOf picks the kinds that apply; afterRun words
 * them with the run's own numbers, and afterRuns counts them over the completed runs. Nothing is
 * kept between calls. wideZone comes only from the first path, so the switches of the second give
 * it no text.
 */
#include "runwarnings.h"

#include "elementtable.h"
#include "numberlocale.h"
#include "referenceangles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

// Both comparisons are strict: with M equal to MM the zone still holds its start as one candidate.
// A step of 0 is not empty here, so workloadOf tests for it separately.
bool emptyZone(const RunParameters& p)
{
    return (p.stepsPerDegree > 0 && p.M > p.MM) || (p.stepsPerDegree < 0 && p.M < p.MM);
}

// A count as a reader takes it in: whole up to a million, then three
// significant digits ("1.2e+20").
std::string countText(double value)
{
    std::array<char, 32> text{};
    // 999999 prints whole, 1000000 as "1e+06".
    if (value < 1e6)
        std::snprintf(text.data(), text.size(), "%.0f", value);
    else
        std::snprintf(text.data(), text.size(), "%.3g", value);
    return text.data();
}

// A duration in the largest unit that keeps it above one.
std::string durationText(double seconds)
{
    struct Unit {
        double seconds;
        const char* name;
    };
    // Largest first, because the search stops at the first unit that fits.
    static constexpr std::array<Unit, 5> kUnits{{{365.25 * 86400, "years"},
                                                 {86400, "days"},
                                                 {3600, "hours"},
                                                 {60, "minutes"},
                                                 {1, "seconds"}}};
    // Stays at seconds when no unit fits: half a second gives "0.5 seconds".
    const Unit* unit = &kUnits.back();
    for (const Unit& larger : kUnits)
        if (seconds >= larger.seconds) {
            unit = &larger;
            break;
        }
    const double value = seconds / unit->seconds;
    std::array<char, 32> text{};
    // One decimal below ten, whole from there on: 5400 seconds give "1.5 hours", 7200000 give "83
    // days".
    if (value < 10)
        std::snprintf(text.data(), text.size(), "%.1f", value);
    else
        return countText(std::round(value)) + " " + unit->name;
    return std::string(text.data()) + " " + unit->name;
}

// Over `workers` threads at once, when a batch has several.
std::string estimateText(double candidates, double workers)
{
    // Takes the work as shared evenly: 4e12 candidates on 8 workers make 4e12 × 1e-9 / 8 = 500
    // seconds, shown as "8.3 minutes".
    const double seconds = candidates * RunWarnings::kSecondsPerCandidate / std::max(workers, 1.0);
    return "at " + countText(RunWarnings::kSecondsPerCandidate * 1e9) + " ns a candidate"
           + (workers > 1 ? " on " + countText(workers) + " threads" : std::string())
           + ", at least " + durationText(seconds) + " (an estimate); Ctrl-C stops it";
}

} // namespace

const char* RunWarnings::codeOf(Kind kind)
{
    switch (kind) {
    case Kind::wideZone:
        return "wideZone";
    case Kind::emptyZone:
        return "emptyZone";
    case Kind::noDivergence:
        return "noDivergence";
    case Kind::fractionalImax:
        break;
    }
    return "fractionalImax";
}

std::optional<RunParameters> RunWarnings::parametersOf(const CommandLineView::Texts& texts,
                                                       const NumberLocale& locale)
{
    RunParameters parameters;
    for (const Parameter parameter : kReadOrder) {
        const std::optional<double> value =
            locale.toNumber(texts[static_cast<std::size_t>(parameter)]);
        // One text that is no number, or is infinite or NaN, drops the whole set, so a caller
        // never gets parameters that are only partly filled in.
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        parameters[parameter] = *value;
    }
    return parameters;
}

RunWarnings::Workload RunWarnings::workloadOf(const RunParameters& p)
{
    // Both factors start at 0, and the early returns below leave the candidates there, so the
    // product is 0 and no warning follows. An Imax of 2000.7 gives 2000 - 3 = 1997 elements, if
    // the table is that long; 3 or less gives 0.
    Workload workload;
    // Elements 4 to Imax are grown; none past the table's last.
    workload.elements = std::max(0.0, std::min(std::floor(p.Imax), double(kMaxElement)) - 3);
    // Must come before the division by stepsPerDegree below.
    if (p.stepsPerDegree == 0 || emptyZone(p))
        return workload;
    // Stepping by repeated addition faults once a step no longer moves the
    // candidate angle: where the first zone already starts that far out,
    // the run faults at its first step (allowing for rounding to even).
    const double step = std::abs(1 / p.stepsPerDegree);
    // The limit is the step times 2^52: at 10 steps a degree the step is 0.1, and the limit about
    // 4.5e14 degrees.
    if (std::abs(p.f3 + p.M) >= std::ldexp(step, 52))
        return workload;
    // The 1 added is the zone's start: M 10 and MM 20 at 2 steps a degree give 10 × 2 + 1 = 21
    // candidates. The count stays a double, as a huge zone would overflow an integer.
    workload.candidatesPerElement = std::floor(std::abs(p.MM - p.M) * std::abs(p.stepsPerDegree)) + 1;
    return workload;
}

std::optional<RunWarnings::Warning> RunWarnings::beforeRun(const RunParameters& parameters)
{
    const Workload workload = workloadOf(parameters);
    // Negated so that a NaN total, as from an infinite count times 0 elements, also returns
    // without a warning.
    if (!(workload.candidates() > kWideZoneCandidates))
        return std::nullopt;
    return Warning{Kind::wideZone,
                   "the zone is so wide that the run may not end: about "
                       + countText(workload.candidatesPerElement) + " candidates an element × "
                       + countText(workload.elements) + " elements = "
                       + countText(workload.candidates()) + " candidates; "
                       + estimateText(workload.candidates(), 1),
                   std::nullopt};
}

std::optional<RunWarnings::Warning> RunWarnings::beforeRuns(const std::vector<RunParameters>& runs,
                                                            int jobs)
{
    double candidates = 0;
    // Runs that are each below the threshold can pass it together: 1000 runs of 4e7 candidates
    // make 4e10.
    for (const RunParameters& run : runs)
        candidates += workloadOf(run).candidates();
    if (!(candidates > kWideZoneCandidates))
        return std::nullopt;
    // The same bounds as RunPool::forEach puts on its threads: at least one, and no more than
    // there are runs. More would make the estimate too short.
    const auto workers =
        static_cast<double>(std::min(static_cast<std::size_t>(std::max(jobs, 1)), runs.size()));
    // The count given is the whole batch, not just the runs whose own zone is wide.
    return Warning{Kind::wideZone,
                   "the zones are so wide that the runs may not end: about "
                       + countText(candidates) + " candidates in all over "
                       + countText(double(runs.size())) + " runs; "
                       + estimateText(candidates, workers),
                   runs.size()};
}

std::vector<RunWarnings::Kind> RunWarnings::kindsOf(const RunParameters& p, int meanFrom)
{
    std::vector<Kind> kinds;
    // An empty zone leaves every divergence unset, whatever Imax: that is
    // the one thing to say.
    if (emptyZone(p))
        kinds.push_back(Kind::emptyZone);
    else if (p.Imax < meanFrom)
        kinds.push_back(Kind::noDivergence);
    // Can join emptyZone but never noDivergence, which needs Imax below meanFrom. With meanFrom
    // 161, an Imax of 160.5 gives noDivergence alone and 200.5 gives fractionalImax.
    if (p.Imax >= meanFrom && p.Imax != std::floor(p.Imax))
        kinds.push_back(Kind::fractionalImax);
    return kinds;
}

std::vector<RunWarnings::Warning> RunWarnings::afterRun(const RunParameters& p,
                                                        const NumberLocale& locale, int meanFrom)
{
    const std::string first = std::to_string(meanFrom);
    const std::string before = std::to_string(meanFrom - 1);
    std::vector<Warning> warnings;
    for (const Kind kind : kindsOf(p, meanFrom)) {
        std::string text;
        switch (kind) {
        case Kind::emptyZone:
            text = "the zone is empty (M " + locale.toText(p.M) + " is "
                   + (p.stepsPerDegree > 0 ? "above" : "below") + " MM " + locale.toText(p.MM)
                   + " with a " + (p.stepsPerDegree > 0 ? "positive" : "negative")
                   + " step): no candidate, every element at the same angle; no divergence "
                     "enters the mean";
            break;
        case Kind::noDivergence:
            text = "Imax " + locale.toText(p.Imax)
                   + " is below " + first + ": no divergence enters the mean";
            break;
        case Kind::fractionalImax:
            // With meanFrom 161 and Imax 200.5 the text sets 200.5 - 160 = 40.5 against the 40
            // divergences of elements 161 to 200.
            text = "Imax " + locale.toText(p.Imax) + " is not whole: the mean divides by Imax - " + before
                   + " = " + locale.toText(p.Imax - (meanFrom - 1)) + ", not by the "
                   + countText(std::floor(p.Imax) - (meanFrom - 1)) + " divergences summed";
            break;
        case Kind::wideZone:
            break;
        }
        warnings.push_back({kind, text, std::nullopt});
    }
    return warnings;
}

std::vector<RunWarnings::Warning> RunWarnings::afterRuns(const std::vector<RunParameters>& completed,
                                                         std::size_t total, int meanFrom)
{
    const std::string first = std::to_string(meanFrom);
    const std::string before = std::to_string(meanFrom - 1);
    // Sets the order of the warnings, and ties each kind to the counter at the same index in
    // counts.
    static constexpr std::array<Kind, 3> kOrder{Kind::emptyZone, Kind::noDivergence,
                                                Kind::fractionalImax};
    std::array<std::size_t, 3> counts{};
    // A run with two kinds is counted under both, so the counts can add up to more than the
    // completed runs.
    for (const RunParameters& run : completed)
        for (const Kind kind : kindsOf(run, meanFrom))
            for (std::size_t k = 0; k < kOrder.size(); ++k)
                if (kOrder[k] == kind)
                    ++counts[k];
    std::vector<Warning> warnings;
    for (std::size_t k = 0; k < kOrder.size(); ++k) {
        if (counts[k] == 0)
            continue;
        // "run" or "runs" follows the total, while the verb and "its" or "their" follow the count:
        // "1 of 20 runs has".
        const std::string runs = countText(double(counts[k])) + " of "
                                 + countText(double(total)) + (total == 1 ? " run" : " runs");
        const bool one = counts[k] == 1;
        std::string text;
        switch (kOrder[k]) {
        case Kind::emptyZone:
            text = runs + (one ? " has" : " have")
                   + " an empty zone (M above MM with a positive step, or below it with a "
                     "negative one): no candidate, every element at the same angle; no "
                     "divergence enters "
                   + (one ? "its" : "their") + " mean";
            break;
        case Kind::noDivergence:
            text = runs + (one ? " has" : " have") + " Imax below " + first + ": no divergence enters "
                   + (one ? "its" : "their") + " mean";
            break;
        case Kind::fractionalImax:
            text = runs + (one ? " has" : " have") + " an Imax that is not whole: "
                   + (one ? "its" : "their")
                   + " mean divides by Imax - " + before + ", not by the count of divergences";
            break;
        case Kind::wideZone:
            break;
        }
        warnings.push_back({kOrder[k], text, counts[k]});
    }
    return warnings;
}
