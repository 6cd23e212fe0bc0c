#pragma once

#include "commandlineview.h"
#include "referenceangles.h"
#include "runparameters.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class NumberLocale;

// What orbelle-cli and the Python module warn of when a run's numbers are
// the model's degenerate values: the run completes and its mean is the
// number the model computes, but that number says less than it seems to.
// Each warning has a short stable code, for scripts, and an English text
// without the tool's name, which each front end prefixes as it prints.
//
// A zone so wide that the run cannot end in any reasonable time is said
// before the run; the others after it, for a batch once per kind with the
// count of runs it concerns.
class RunWarnings {
public:
    enum class Kind { wideZone, emptyZone, noDivergence, fractionalImax };

    struct Warning {
        Kind kind;
        std::string text;
        // For a batch, how many of its runs it concerns.
        std::optional<std::size_t> runs;
    };

    // What a run will have to score.
    struct Workload {
        double candidatesPerElement = 0;
        double elements = 0;
        double candidates() const { return candidatesPerElement * elements; }
    };

    // Above this many candidates in all, a run or a batch is said to be too
    // long before it starts. At the fastest a candidate can be stepped (see
    // kSecondsPerCandidate) 10^10 of them take 10 seconds, at the 4 ns
    // measured on an EPYC some 40: 2500 times the heaviest run the
    // benchmarks time (stepsPerDegree 100, Imax 2000, 4 × 10^6 candidates),
    // far beyond any zone tried by design, and where a mistyped MM (1e17
    // for 150) lands at once.
    static constexpr double kWideZoneCandidates = 1e10;
    // The time estimate's cost of one candidate: the model steps through
    // them by repeated addition, each one waiting on the last, which no
    // current processor does much faster than a nanosecond. The estimate is
    // thus a lower bound.
    static constexpr double kSecondsPerCandidate = 1e-9;

    // "wideZone", "emptyZone", "noDivergence", "fractionalImax".
    static const char* codeOf(Kind kind);

    // The parameters as a run reads them; nothing when a text is not a
    // finite number (the run faults on it, which says it).
    static std::optional<RunParameters> parametersOf(const CommandLineView::Texts& texts,
                                                     const NumberLocale& locale);

    static Workload workloadOf(const RunParameters& parameters);

    // Said before the runs: their zone is too wide. `jobs` shares a
    // batch's work out; a single run has one.
    static std::optional<Warning> beforeRun(const RunParameters& parameters);
    static std::optional<Warning> beforeRuns(const std::vector<RunParameters>& runs, int jobs);

    // Said after a run that completed: what its numbers make of the mean.
    // `meanFrom` is the first element of the mean.
    static std::vector<Warning> afterRun(const RunParameters& parameters,
                                         const NumberLocale& locale,
                                         int meanFrom = kFirstAveragedElement);
    // Said after a batch of `total` runs, of those that completed: each kind
    // once, with its count.
    static std::vector<Warning> afterRuns(const std::vector<RunParameters>& completed,
                                          std::size_t total, int meanFrom = kFirstAveragedElement);

    // The kinds a completed run's numbers call for.
    static std::vector<Kind> kindsOf(const RunParameters& parameters,
                                     int meanFrom = kFirstAveragedElement);
};
