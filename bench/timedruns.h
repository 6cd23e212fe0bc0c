#pragma once

#include "drawingrun.h"
#include "elementtable.h"
#include "modelclearances.h"
#include "nullview.h"
#include "plainnumberlocale.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

// Times whole drawing runs of the default parameters but for the steps per
// degree and Imax given, with the search given, against a view that draws
// nothing, into `table`. The parameters the runs read, or nothing when a
// run faulted (the benchmark then says so).
inline std::optional<RunParameters> timeRunLoop(benchmark::State& state,
                                                const std::string& stepsPerDegree,
                                                const std::string& imax,
                                                DrawingRun::Search search, ElementTable& table)
{
    NullView view;
    view.set(Parameter::stepsPerDegree, stepsPerDegree);
    view.set(Parameter::Imax, imax);
    const PlainNumberLocale locale;
    RunParameters parameters;
    for (auto _ : state) {
        DrawingRun run(view, table, locale, search);
        const RunOutcome outcome = run.run();
        if (outcome.status != RunOutcome::Status::completed) {
            state.SkipWithError(faultCauseName(outcome.fault.cause));
            return std::nullopt;
        }
        parameters = run.parameters();
        benchmark::DoNotOptimize(table.angle(4));
    }
    return parameters;
}

// Times whole drawing runs of the default parameters but for the steps per
// degree and Imax given, with the search given, against a view that draws
// nothing. Counts the clearances of the model, so that searches that skip
// work are measured against the work the model describes.
inline void timeDrawingRuns(benchmark::State& state, const char* stepsPerDegree, const char* imax,
                            DrawingRun::Search search)
{
    ElementTable table;
    const std::optional<RunParameters> parameters =
        timeRunLoop(state, stepsPerDegree, imax, search, table);
    if (!parameters)
        return;
    const double clearances = modelClearances(table, *parameters);
    // The model's count, not what a search that skips some computes: a
    // model-equivalent rate, comparable between searches.
    state.counters["model_clearances"] = clearances;
    state.counters["model_clearances_per_s"] =
        benchmark::Counter(clearances, benchmark::Counter::kIsIterationInvariantRate);
}
