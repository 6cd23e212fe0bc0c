// Speed of the simulation alone: whole drawing runs against a view and a
// surface that do nothing.

#include "divergencesearch.h"
#include "drawingrun.h"
#include "drawingsurface.h"
#include "elementtable.h"
#include "plainnumberlocale.h"
#include "runview.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>

namespace {

class NullSurface : public DrawingSurface {
public:
    void clear() override {}
    void setFill(const FillMode&) override {}
    void drawCircle(float x, float y, float radius) override
    {
        benchmark::DoNotOptimize(x + y + radius);
    }
};

class NullView : public RunView {
public:
    NullView()
    {
        for (std::size_t k = 0; k < kParameterCount; ++k)
            fields[k] = std::string(defaultText(static_cast<Parameter>(k)));
    }
    std::string fieldText(Parameter p) override { return fields[static_cast<std::size_t>(p)]; }
    DrawingSurface& surface() override { return canvas; }
    void showProgress(const std::string&) override {}
    void showAverage(const std::string&) override {}
    bool yieldToUi() override { return true; }

    std::array<std::string, kParameterCount> fields;
    NullSurface canvas;
};

// The clearances the model evaluates in a run (every candidate against every
// scanned neighbour), counted from the finished table; the search itself
// skips many of them once a candidate can no longer win.
double modelClearances(const ElementTable& table, const RunParameters& p)
{
    double total = 0;
    const double step = 1 / p.stepsPerDegree;
    for (int i = 4; i <= p.Imax && i <= kMaxElement; ++i) {
        const double end = table.angle(i - 1) + p.MM;
        double candidates = 0;
        for (double a = table.angle(i - 1) + p.M; a <= end; a = a + step)
            ++candidates;
        total += candidates * (i - DivergenceSearch::firstNeighbour(i, p.pc));
    }
    return total;
}

void runBenchmark(benchmark::State& state, const char* stepsPerDegree, const char* imax)
{
    NullView view;
    view.fields[static_cast<std::size_t>(Parameter::stepsPerDegree)] = stepsPerDegree;
    view.fields[static_cast<std::size_t>(Parameter::Imax)] = imax;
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
