// orbelle-cli's sweeps in-process. sweep64: 64 default-size runs (MM from
// 140 to 171.5 by 0.5), on one thread and on every core: the speed-up of
// the sweep's thread pool. sweepToCsv and sweepToPlot: cheap runs (Imax
// 300, MM from 130 to 200) on every core, from 100 to 10,000 values, as
// the CSV and as the density chart's PNG; drawOneChart: the chart's fixed
// cost, its drawing alone. A plot should cost no more than twice the CSV
// plus one chart's drawing, however many values.
#include "bifurcationchart.h"
#include "bifurcationdensity.h"
#include "memorysink.h"
#include "plainnumberlocale.h"
#include "runparameters.h"
#include "sweepcsv.h"
#include "sweeprunner.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <thread>

namespace {

int everyCore()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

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

CommandLineView::Texts cheapTexts()
{
    CommandLineView::Texts texts = CommandLineView::defaultTexts();
    texts[static_cast<std::size_t>(Parameter::Imax)] = "300";
    return texts;
}

std::vector<double> cheapValues(long count)
{
    std::vector<double> values;
    for (long k = 0; k < count; ++k)
        values.push_back(130 + 70.0 * static_cast<double>(k) / static_cast<double>(count - 1));
    return values;
}

void sweepToCsv(benchmark::State& state)
{
    const PlainNumberLocale locale;
    const SweepRunner runner(Parameter::MM, cheapTexts(), locale);
    const std::vector<double> values = cheapValues(state.range(0));
    for (auto _ : state) {
        const std::string csv = SweepCsv::write(runner.run(values, everyCore()), Parameter::MM, locale);
        benchmark::DoNotOptimize(csv.data());
    }
    state.counters["values"] = static_cast<double>(values.size());
}

void sweepToPlot(benchmark::State& state)
{
    const PlainNumberLocale locale;
    SweepRunner runner(Parameter::MM, cheapTexts(), locale);
    const std::vector<double> values = cheapValues(state.range(0));
    const PictureOptions options;
    for (auto _ : state) {
        BifurcationDensity density(values);
        runner.onDivergences = [&density](std::size_t index, const std::vector<double>& divergences) {
            density.add(index, divergences);
        };
        const std::vector<SweepPoint> points = runner.run(values, everyCore());
        MemorySink sink;
        const bool written = BifurcationChart(points, density, QStringLiteral("MM"), true, options)
                                 .write(PictureFormat::png, sink, options);
        if (!written)
            state.SkipWithError("the chart was not written");
    }
    state.counters["values"] = static_cast<double>(values.size());
}

// The chart of a 100-value sweep, counted beforehand: what drawing one
// chart costs whatever the sweep.
void drawOneChart(benchmark::State& state)
{
    const PlainNumberLocale locale;
    SweepRunner runner(Parameter::MM, cheapTexts(), locale);
    const std::vector<double> values = cheapValues(100);
    BifurcationDensity density(values);
    runner.onDivergences = [&density](std::size_t index, const std::vector<double>& divergences) {
        density.add(index, divergences);
    };
    const std::vector<SweepPoint> points = runner.run(values, everyCore());
    const PictureOptions options;
    for (auto _ : state) {
        MemorySink sink;
        const bool written = BifurcationChart(points, density, QStringLiteral("MM"), true, options)
                                 .write(PictureFormat::png, sink, options);
        if (!written)
            state.SkipWithError("the chart was not written");
    }
}

} // namespace

BENCHMARK(sweep64)->Arg(1)->Arg(everyCore())->ArgName("jobs")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sweepToCsv)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("values")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sweepToPlot)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("values")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(drawOneChart)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The charts paint with Qt Gui, on a platform that needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
