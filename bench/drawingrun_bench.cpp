// Speed of the simulation alone: whole drawing runs against a view and a
// surface that do nothing.

#include "timedruns.h"

#include <benchmark/benchmark.h>

namespace {

void defaultRun(benchmark::State& state)
{
    timeDrawingRuns(state, "1", "1200", DrawingRun::Search::fast);
}

void heavyRun(benchmark::State& state)
{
    timeDrawingRuns(state, "100", "2000", DrawingRun::Search::fast);
}

} // namespace

BENCHMARK(defaultRun)->Unit(benchmark::kMillisecond);
BENCHMARK(heavyRun)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
