// A sweep of 64 default-size runs (MM from 140 to 171.5 by 0.5), on one
// thread and on every core: the speed-up of the sweep's thread pool.
#include "plainnumberlocale.h"
#include "runparameters.h"
#include "sweeprunner.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace {

void sweep64(benchmark::State& state)
{
    const PlainNumberLocale locale;
    const SweepRunner runner(Parameter::MM, CommandLineView::defaultTexts(), locale);
    const std::vector<double> values = *SweepRunner::values(140, 171.5, 0.5, 1);
    const auto jobs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::vector<SweepPoint> points = runner.run(values, jobs);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["runs_per_s"] =
        benchmark::Counter(static_cast<double>(values.size()), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(sweep64)
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->ArgName("jobs")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
