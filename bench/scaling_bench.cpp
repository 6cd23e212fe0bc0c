// How the cost of a whole drawing run grows with Imax (500 to 2000) and the
// steps per degree (1 to 1000), for the fast search and for the plain
// reference scan. The reference runs only where a run takes a few seconds
// at most. After the usual output the medians (over
// --benchmark_repetitions) are written as CSV, to stdout or to the file of
// --scaling_csv=PATH: search, Imax, stepsPerDegree, median seconds per run,
// candidate angles tried, the model's clearances and the clearances the
// search computes (the fast search's counted by its counting copy, outside
// the timed loop).
//
//   bench-scaling --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//                 --scaling_csv=docs/scaling.csv

#include "searchruns.h"
#include "timeunit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kImaxes[] = {500, 1000, 1500, 2000};
constexpr int kStepsPerDegree[] = {1, 3, 10, 30, 100, 300, 1000};

// The reference scan's time grows as Imax squared times the steps per
// degree; Imax 2000 at 150 steps is about 3.5 s a run on the AMD EPYC the
// figures in docs/ were measured on.
constexpr double kReferenceLimit = 2000.0 * 2000.0 * 150;

struct Setting {
    const char* search;
    int imax;
    int stepsPerDegree;
};

class ScalingReporter : public benchmark::ConsoleReporter {
public:
    ScalingReporter(std::map<std::string, Setting> settings, std::FILE* csv)
        : settings_(std::move(settings)), csv_(csv)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            // The median over repetitions, or the run itself without them.
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                                  : run.repetitions <= 1)
                rows_.push_back({name,
                                 run.GetAdjustedRealTime() * millisecondsPer(run.time_unit) / 1000,
                                 run.counters.at("candidates").value,
                                 run.counters.at("model_clr").value,
                                 run.counters.at("computed_clr").value});
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::fprintf(csv_, "search,Imax,stepsPerDegree,median_seconds,candidates,"
                           "model_clearances,computed_clearances\n");
        for (const Row& row : rows_) {
            const Setting& s = settings_.at(row.name);
            std::fprintf(csv_, "%s,%d,%d,%.6g,%.0f,%.0f,%.0f\n", s.search, s.imax,
                         s.stepsPerDegree, row.seconds, row.candidates, row.modelClearances,
                         row.computedClearances);
        }
        std::fflush(csv_);
    }

private:
    struct Row {
        std::string name;
        double seconds;
        double candidates;
        double modelClearances;
        double computedClearances;
    };

    std::map<std::string, Setting> settings_;
    std::FILE* csv_;
    std::vector<Row> rows_;
};

} // namespace

int main(int argc, char** argv)
{
    // Our own option, taken out before Google Benchmark reads the rest.
    const char* csvPath = nullptr;
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        constexpr const char* kOption = "--scaling_csv=";
        if (std::strncmp(argv[k], kOption, std::strlen(kOption)) == 0)
            csvPath = argv[k] + std::strlen(kOption);
        else
            argv[kept++] = argv[k];
    }
    argc = kept;

    std::map<std::string, Setting> settings;
    for (const auto& [label, search] :
         {std::pair{"fast", DrawingRun::Search::fast},
          std::pair{"reference", DrawingRun::Search::reference}}) {
        for (const int imax : kImaxes) {
            for (const int steps : kStepsPerDegree) {
                if (search == DrawingRun::Search::reference
                    && static_cast<double>(imax) * imax * steps > kReferenceLimit)
                    continue;
                const std::string name = std::string(label) + "/Imax:" + std::to_string(imax)
                                         + "/stepsPerDegree:" + std::to_string(steps);
                settings[name] = {label, imax, steps};
                benchmark::RegisterBenchmark(name.c_str(),
                                             [imax, steps, search = search](benchmark::State& state) {
                                                 timeSearchRuns(state, std::to_string(steps),
                                                                std::to_string(imax), search);
                                             })
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::FILE* csv = stdout;
    if (csvPath && !(csv = std::fopen(csvPath, "w"))) {
        std::perror(csvPath);
        return 1;
    }
    ScalingReporter reporter(std::move(settings), csv);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return csv == stdout || std::fclose(csv) == 0 ? 0 : 1;
}
