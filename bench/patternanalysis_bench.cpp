// Cost of the pattern analysis next to the run it analyses: the contact
// structure of every grown element and the bands of a default pattern,
// and of the largest one.

#include "drawingrun.h"
#include "elementtable.h"
#include "nullview.h"
#include "patternanalysis.h"
#include "plainnumberlocale.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void analyse(benchmark::State& state, const char* imax)
{
    NullView view;
    view.set(Parameter::Imax, imax);
    const PlainNumberLocale locale('.');
    const auto table = std::make_unique<ElementTable>();
    DrawingRun run(view, *table, locale);
    run.run();
    const int last = std::stoi(imax);
    for (auto _ : state) {
        const PatternAnalysis analysis(*table, last, {});
        benchmark::DoNotOptimize(analysis.bandsOfSize());
    }
    state.counters["elements/s"] =
        benchmark::Counter(static_cast<double>(last), benchmark::Counter::kIsIterationInvariantRate);
}

void defaultPattern(benchmark::State& state) { analyse(state, "1200"); }
void largestPattern(benchmark::State& state) { analyse(state, "2000"); }

} // namespace

BENCHMARK(defaultPattern)->Unit(benchmark::kMicrosecond);
BENCHMARK(largestPattern)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
