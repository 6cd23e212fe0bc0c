// Maps of default-size runs over M from 126 to 133 and MM from 140 to
// 171.5, on one thread and on every core: 8 × 8 beside bench-sweep's 64
// runs shows what reading each pattern's outermost band adds; 64 × 64 is
// the size of map people draw.
#include "maprunner.h"
#include "plainnumberlocale.h"
#include "runparameters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

namespace {

void mapOfSide(benchmark::State& state, int side)
{
    const PlainNumberLocale locale;
    const MapRunner runner(Parameter::M, Parameter::MM, CommandLineView::defaultTexts(), locale);
    const std::vector<double> xs = MapRunner::values(126, 133, side);
    const std::vector<double> ys = MapRunner::values(140, 171.5, side);
    const auto jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const MapGrid grid = runner.run(xs, ys, jobs);
        benchmark::DoNotOptimize(grid.points.data());
    }
    state.counters["runs_per_s"] = benchmark::Counter(
        static_cast<double>(xs.size() * ys.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void map8x8(benchmark::State& state)
{
    mapOfSide(state, 8);
}

void map64x64(benchmark::State& state)
{
    mapOfSide(state, 64);
}

int allCores()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

BENCHMARK(map8x8)
    ->Arg(1)
    ->Arg(allCores())
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A single pass takes seconds: one iteration per repetition is enough.
BENCHMARK(map64x64)
    ->Arg(1)
    ->Arg(allCores())
    ->ArgName("jobs")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
