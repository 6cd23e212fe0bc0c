// A map of 8 × 8 default-size runs (M from 126 to 133, MM from 140 to
// 171.5), on one thread and on every core. Beside bench-sweep's 64 runs it
// shows what reading each pattern's outermost band adds.
#include "maprunner.h"
#include "plainnumberlocale.h"
#include "runparameters.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

namespace {

void map8x8(benchmark::State& state)
{
    const PlainNumberLocale locale;
    const MapRunner runner(Parameter::M, Parameter::MM, CommandLineView::defaultTexts(), locale);
    const std::vector<double> xs = MapRunner::values(126, 133, 8);
    const std::vector<double> ys = MapRunner::values(140, 171.5, 8);
    const auto jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const MapGrid grid = runner.run(xs, ys, jobs);
        benchmark::DoNotOptimize(grid.points.data());
    }
    state.counters["runs_per_s"] = benchmark::Counter(
        static_cast<double>(xs.size() * ys.size()), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(map8x8)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
