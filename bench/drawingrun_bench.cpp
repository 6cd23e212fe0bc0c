// Speed of the simulation alone: whole drawing runs against a view and a
// surface that do nothing.

#include "drawingrun.h"
#include "elementtable.h"
#include "modelclearances.h"
#include "nullview.h"
#include "plainnumberlocale.h"

#include <benchmark/benchmark.h>

namespace {

void runBenchmark(benchmark::State& state, const char* stepsPerDegree, const char* imax)
{
    NullView view;
    view.set(Parameter::stepsPerDegree, stepsPerDegree);
    view.set(Parameter::Imax, imax);
    ElementTable table;
    const PlainNumberLocale locale;
    RunParameters parameters;
    for (auto _ : state) {
        DrawingRun run(view, table, locale);
        const RunOutcome outcome = run.run();
        if (outcome.status != RunOutcome::Status::completed) {
            state.SkipWithError(outcome.message.c_str());
            return;
        }
        parameters = run.parameters();
        benchmark::DoNotOptimize(table.angle(4));
    }
    const double clearances = modelClearances(table, parameters);
    state.counters["clearances"] = clearances;
    state.counters["clearances_per_s"] =
        benchmark::Counter(clearances, benchmark::Counter::kIsIterationInvariantRate);
}

void defaultRun(benchmark::State& state)
{
    runBenchmark(state, "1", "1200");
}

void heavyRun(benchmark::State& state)
{
    runBenchmark(state, "100", "2000");
}

} // namespace

BENCHMARK(defaultRun)->Unit(benchmark::kMillisecond);
BENCHMARK(heavyRun)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
