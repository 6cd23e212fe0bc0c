#pragma once

#include "countingsearch.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "modelclearances.h"
#include "nullview.h"
#include "plainnumberlocale.h"
#include "timedruns.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

// What one run of a search does, beside its time.
struct RunWork {
    double candidates = 0;         // candidate angles tried
    double modelClearances = 0;    // what the model evaluates
    double computedClearances = 0; // what the search itself works out
};

// The clearances the fast search works out over the run whose finished
// table is given, or nothing if the counting copy does not choose what the
// run chose. Each element's search is done again on that table: element i's
// search reads only elements before i, which stand as they stood then.
inline std::optional<RunWork> countFastRun(const ElementTable& table, const RunParameters& p)
{
    CountingDivergenceSearch search;
    const double degToRad = computeDegToRad();
    const std::uint64_t before = CountingDivergenceSearch::clearancesComputed;
    double candidates = 0;
    for (int i = 4; i <= p.Imax && i <= kMaxElement; ++i) {
        search.chooseAngle(table, i, p, degToRad);
        candidates += search.lastTrace().candidates;
        if (std::bit_cast<std::uint64_t>(search.bestAngle().value_or(0))
            != std::bit_cast<std::uint64_t>(table.angle(i)))
            return std::nullopt;
    }
    RunWork work;
    work.candidates = modelCandidates(table, p);
    work.modelClearances = modelClearances(table, p);
    work.computedClearances =
        static_cast<double>(CountingDivergenceSearch::clearancesComputed - before);
    if (candidates != work.candidates)
        return std::nullopt;
    return work;
}

// Times whole drawing runs of the default parameters but for the steps per
// degree and Imax given, with the search given, against a view that draws
// nothing. After the timed loop, untimed, the run's work is counted: the
// reference scan computes every clearance of the model; the fast search's
// are counted by its counting copy, once per setting.
inline void timeSearchRuns(benchmark::State& state, const std::string& stepsPerDegree,
                           const std::string& imax, DrawingRun::Search search)
{
    ElementTable table;
    const std::optional<RunParameters> timed =
        timeRunLoop(state, stepsPerDegree, imax, search, table);
    if (!timed)
        return;
    const RunParameters& parameters = *timed;

    RunWork work;
    if (search == DrawingRun::Search::reference) {
        work.candidates = modelCandidates(table, parameters);
        work.modelClearances = modelClearances(table, parameters);
        work.computedClearances = work.modelClearances;
    } else {
        // Repetitions of one setting count the same run: count it once.
        static std::map<std::pair<std::string, std::string>, RunWork> counted;
        const auto key = std::pair{stepsPerDegree, imax};
        if (const auto it = counted.find(key); it != counted.end()) {
            work = it->second;
        } else if (const std::optional<RunWork> fresh = countFastRun(table, parameters)) {
            work = counted[key] = *fresh;
        } else {
            state.SkipWithError("the counting copy of the fast search chose other angles");
            return;
        }
    }
    using benchmark::Counter;
    state.counters["candidates"] = work.candidates;
    state.counters["model_clr"] = work.modelClearances;
    state.counters["computed_clr"] = work.computedClearances;
    state.counters["model_equiv_clr/s"] =
        Counter(work.modelClearances, Counter::kIsIterationInvariantRate);
    state.counters["computed_clr/s"] =
        Counter(work.computedClearances, Counter::kIsIterationInvariantRate);
}
