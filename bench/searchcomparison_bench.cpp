// The fast search against the plain reference scan, over whole drawing runs
// of the default parameters and of a heavy setting (100 candidates per
// degree up to element 2000). After the usual output a table sets the two
// side by side: median time (over --benchmark_repetitions), the reference's
// clearances per second, the fast search's rate in the model's clearances
// (model-equivalent: it skips most of them), the clearances it does work
// out, counted by its counting copy outside the timed loop, their rate, and
// how many times faster the fast search is.
//
// bench-search runs the search's AVX2 copy where the processor has AVX2;
// bench-search-baseline is the same program built with the plain x86-64
// copy alone. Run it as
//   GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA bench-search-baseline
// for the mathematical library to leave its AVX2 and FMA versions too, as
// on a machine without them.

#include "searchruns.h"
#include "timeunit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Workload {
    const char* name;
    const char* stepsPerDegree;
    const char* imax;
};

constexpr Workload kWorkloads[] = {{"default", "1", "1200"}, {"heavy", "100", "2000"}};

void searchRun(benchmark::State& state, const Workload& workload, DrawingRun::Search search)
{
    timeSearchRuns(state, workload.stepsPerDegree, workload.imax, search);
}

// The console output, then the side-by-side table from the median of each
// benchmark's repetitions.
class ComparisonReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration) {
                Sample sample;
                sample.milliseconds = run.GetAdjustedRealTime() * millisecondsPer(run.time_unit);
                sample.work = workOf(run);
                samples_[name].push_back(sample);
            } else if (run.aggregate_name == "median") {
                medians_[name] = run.GetAdjustedRealTime() * millisecondsPer(run.time_unit);
                work_[name] = workOf(run);
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nFast search: %s\n", searchCopy());
        std::printf("clr: clearances. model clr: every candidate against every scanned "
                    "neighbour, all of which the reference computes.\n"
                    "fast model-equiv clr/s: the model's clearances over the fast search's "
                    "time, not a rate it computes at.\n");
        std::printf("%-8s %12s %10s %12s %16s %16s %12s %7s %16s %7s\n", "run", "reference ms",
                    "fast ms", "model clr", "reference clr/s", "fast model-equiv", "fast clr",
                    "% model", "fast clr/s", "ratio");
        std::printf("%-8s %12s %10s %12s %16s %16s %12s %7s %16s %7s\n", "", "", "", "", "",
                    "clr/s", "computed", "", "computed", "");
        for (const Workload& workload : kWorkloads) {
            const std::string reference = std::string(workload.name) + "/reference";
            const std::string fast = std::string(workload.name) + "/fast";
            double referenceMs = 0, fastMs = 0;
            RunWork referenceWork, fastWork;
            if (!median(reference, referenceMs, referenceWork)
                || !median(fast, fastMs, fastWork))
                continue;
            const double model = referenceWork.modelClearances;
            const double computed = fastWork.computedClearances;
            std::printf("%-8s %12.3f %10.3f %12.4g %16.4g %16.4g %12.4g %7.2f %16.4g %7.2f\n",
                        workload.name, referenceMs, fastMs, model,
                        model / (referenceMs / 1000), model / (fastMs / 1000), computed,
                        100 * computed / model, computed / (fastMs / 1000),
                        referenceMs / fastMs);
        }
        std::fflush(stdout);
    }

private:
    // Which copy of the fast search's scan this program runs.
    static const char* searchCopy()
    {
#if defined(ORBELLE_SEARCH_BASELINE)
        return "plain x86-64 copy only (as on a machine without AVX2)";
#elif defined(__x86_64__) && defined(__GNUC__)
        return __builtin_cpu_supports("avx2") ? "AVX2 copy, picked at load time"
                                              : "plain x86-64 copy, picked at load time";
#else
        return "portable build";
#endif
    }

    struct Sample {
        double milliseconds;
        RunWork work;
    };

    static RunWork workOf(const Run& run)
    {
        RunWork work;
        work.candidates = run.counters.at("candidates").value;
        work.modelClearances = run.counters.at("model_clr").value;
        work.computedClearances = run.counters.at("computed_clr").value;
        return work;
    }

    // The median aggregate when repetitions were asked for, else the median
    // of the runs seen.
    bool median(const std::string& name, double& milliseconds, RunWork& work) const
    {
        if (const auto it = medians_.find(name); it != medians_.end()) {
            milliseconds = it->second;
            work = work_.at(name);
            return true;
        }
        const auto it = samples_.find(name);
        if (it == samples_.end() || it->second.empty())
            return false;
        std::vector<double> times;
        for (const Sample& sample : it->second)
            times.push_back(sample.milliseconds);
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        milliseconds = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        work = it->second.front().work;
        return true;
    }

    std::map<std::string, std::vector<Sample>> samples_;
    std::map<std::string, double> medians_;
    std::map<std::string, RunWork> work_;
};

} // namespace

int main(int argc, char** argv)
{
    for (const Workload& workload : kWorkloads) {
        for (const auto& [label, search] :
             {std::pair{"reference", DrawingRun::Search::reference},
              std::pair{"fast", DrawingRun::Search::fast}}) {
            benchmark::RegisterBenchmark((std::string(workload.name) + "/" + label).c_str(),
                                         [&workload, search = search](benchmark::State& state) {
                                             searchRun(state, workload, search);
                                         })
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ComparisonReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
