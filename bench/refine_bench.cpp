// Refined maps against full maps of the same final size, on every core:
// the pair map of M 100 to 140 by MM 140 to 180, the other parameters at
// their defaults, at 257 × 257 cells (256 cells' widths per axis) and at
// 1025 × 1025, refined from starting grids 16 and 32 cells wide (17 and 33
// values). Each full map runs first and is kept, so that each refined map
// reports how many of its cells are those of the full map: "agree_pct"
// counts cells alike for the measure (same class, and the same pair unless
// disordered; a mean map's means within the tolerance), "exact_pct" those
// with the very same pair and class, "differ" the cells not alike. The
// runs' share of the full map's, "runs_pct", and the time each run takes,
// "us_per_run", against the full map's, "per_run_vs_full" (1 is as fast),
// and against the same runs all in one batch, "per_run_vs_one_batch": a
// refined map runs the cells along boundaries, which do not cost what the
// average cell does, so that the second says what running level by level
// costs. The full map's "boundary_pct" is its share of cells with a
// neighbour (left, right, above, below) unlike it: a refinement that
// finds every boundary runs at least one side of each.
#include "maprefinement.h"
#include "maprunner.h"
#include "plainnumberlocale.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace {

int allCores()
{
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

struct FullMap {
    MapGrid grid;
    double secondsPerRun = 0;
};

// The full maps run so far, by values per axis.
std::map<int, FullMap>& fullMaps()
{
    static std::map<int, FullMap> maps;
    return maps;
}

MapRunner runner(const PlainNumberLocale& locale)
{
    return MapRunner(Parameter::M, Parameter::MM, CommandLineView::defaultTexts(), locale);
}

const FullMap& fullMap(int count)
{
    auto found = fullMaps().find(count);
    if (found == fullMaps().end()) {
        const PlainNumberLocale locale;
        const auto start = std::chrono::steady_clock::now();
        FullMap full;
        full.grid = runner(locale).run(MapRunner::values(100, 140, count),
                                       MapRunner::values(140, 180, count), allCores());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        full.secondsPerRun = took.count() / static_cast<double>(full.grid.points.size());
        found = fullMaps().emplace(count, std::move(full)).first;
    }
    return found->second;
}

void fullPairMap(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    fullMaps().erase(count);
    for (auto _ : state)
        benchmark::DoNotOptimize(fullMap(count).grid.points.data());
    const auto runs = static_cast<double>(count) * count;
    state.counters["runs"] = runs;
    state.counters["runs_per_s"] = benchmark::Counter(runs, benchmark::Counter::kIsRate);
    state.counters["us_per_run"] = fullMap(count).secondsPerRun * 1e6;
    const MapGrid& grid = fullMap(count).grid;
    const MapRefinement::Differ differ = MapRefinement::differInPair();
    const auto n = static_cast<std::size_t>(count);
    long boundary = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const MapPoint& p = grid.at(i, j);
            const bool unlike = (i > 0 && differ(p, grid.at(i - 1, j)))
                                || (i + 1 < n && differ(p, grid.at(i + 1, j)))
                                || (j > 0 && differ(p, grid.at(i, j - 1)))
                                || (j + 1 < n && differ(p, grid.at(i, j + 1)));
            boundary += unlike ? 1 : 0;
        }
    state.counters["boundary_pct"] = 100 * static_cast<double>(boundary) / static_cast<double>(n * n);
}

// Arguments: the starting values per axis, the levels, and for a mean map
// the tolerance in hundredths of a degree (none for a pair map).
void refinedMap(benchmark::State& state)
{
    const auto start = static_cast<int>(state.range(0));
    const auto levels = static_cast<int>(state.range(1));
    const bool mean = state.range(2) > 0;
    const double tolerance = static_cast<double>(state.range(2)) / 100;
    const int count = *MapRefinement::refinedCount(start, levels);
    const std::vector<double> xs = MapRefinement::values(100, 140, start, levels);
    const std::vector<double> ys = MapRefinement::values(140, 180, start, levels);
    const MapRefinement::Differ differ =
        mean ? MapRefinement::differInMean(tolerance) : MapRefinement::differInPair();
    const PlainNumberLocale locale;
    const MapRunner mapRunner = runner(locale);
    MapGrid grid;
    std::size_t runs = 0;
    int batches = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        MapRefinement refinement(xs.size(), ys.size(), levels, differ);
        batches = 0;
        while (!refinement.done()) {
            refinement.accept(mapRunner.runCells(xs, ys, refinement.pending(), allCores()));
            ++batches;
        }
        grid = refinement.grid(Parameter::M, Parameter::MM, xs, ys);
        runs = refinement.runCount();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }

    // Past the timed loop: the full map's runs, if not run yet, and the
    // same runs again in one batch count for nothing here.
    const FullMap& full = fullMap(count);
    std::vector<MapRefinement::Cell> ran;
    for (std::size_t i = 0; i < xs.size(); ++i)
        for (std::size_t j = 0; j < ys.size(); ++j)
            if (grid.wasRun[i * ys.size() + j])
                ran.push_back({i, j});
    const auto again = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(mapRunner.runCells(xs, ys, ran, allCores()).data());
    const double oneBatch =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count();
    long alike = 0;
    long exact = 0;
    for (std::size_t k = 0; k < grid.points.size(); ++k) {
        const MapPoint& a = grid.points[k];
        const MapPoint& b = full.grid.points[k];
        alike += differ(a, b) ? 0 : 1;
        exact += a.m == b.m && a.n == b.n && a.pairClass == b.pairClass && a.rows == b.rows
                         && a.arms == b.arms && a.noMean == b.noMean
                     ? 1
                     : 0;
    }
    const auto cells = static_cast<double>(grid.points.size());
    state.counters["runs"] = static_cast<double>(runs);
    state.counters["runs_pct"] = 100 * static_cast<double>(runs) / cells;
    state.counters["batches"] = batches;
    state.counters["runs_per_s"] = static_cast<double>(runs) / seconds;
    state.counters["us_per_run"] = seconds / static_cast<double>(runs) * 1e6;
    state.counters["per_run_vs_full"] = seconds / static_cast<double>(runs) / full.secondsPerRun;
    state.counters["per_run_vs_one_batch"] = seconds / oneBatch;
    state.counters["agree_pct"] = 100 * static_cast<double>(alike) / cells;
    state.counters["exact_pct"] = 100 * static_cast<double>(exact) / cells;
    state.counters["differ"] = cells - static_cast<double>(alike);
}

} // namespace

// A full map of 1025 × 1025 takes half a minute on 15 cores: one pass each.
BENCHMARK(fullPairMap)->Arg(257)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(refinedMap)
    ->Args({17, 4, 0})
    ->Args({33, 3, 0})
    ->Args({17, 4, 100})
    ->ArgNames({"start", "levels", "meanTolerance_cdeg"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(fullPairMap)->Arg(1025)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(refinedMap)
    ->Args({17, 6, 0})
    ->Args({33, 5, 0})
    ->ArgNames({"start", "levels", "meanTolerance_cdeg"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
