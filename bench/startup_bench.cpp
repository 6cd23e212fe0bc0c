// What a plain orbelle-cli run costs as a process, beside the run itself:
// a process that does nothing, orbelle-cli printing the default run's mean,
// and the same run in this process, all in one benchmark run. After the
// usual output, the tool's overhead over an empty process as a multiple of
// the run: (tool - empty process) / run, from the medians.

#include "timedruns.h"
#include "timeunit.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the program with its arguments, its output thrown away; false when
// it could not be started or did not exit with 0.
bool runProcess(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void timeProcess(benchmark::State& state, const std::vector<std::string>& arguments)
{
    for (auto _ : state) {
        if (!runProcess(arguments)) {
            state.SkipWithError(("could not run " + arguments[0]).c_str());
            return;
        }
    }
}

void emptyProcess(benchmark::State& state)
{
    timeProcess(state, {"/bin/true"});
}

void toolDefaultRun(benchmark::State& state)
{
    timeProcess(state, {ORBELLE_CLI});
}

void defaultRun(benchmark::State& state)
{
    timeDrawingRuns(state, "1", "1200", DrawingRun::Search::fast);
}

class OverheadReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate
                && run.aggregate_name == "median")
                medians_[run.run_name.function_name] =
                    run.GetAdjustedRealTime() * millisecondsPer(run.time_unit);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (medians_.size() < 3) {
            std::printf("\nRun with --benchmark_repetitions=5 (or more) for the overhead.\n");
            return;
        }
        const double empty = medians_["emptyProcess"];
        const double tool = medians_["toolDefaultRun"];
        const double run = medians_["defaultRun"];
        std::printf("\nmedians: empty process %.3f ms, orbelle-cli %.3f ms, the run %.3f ms\n",
                    empty, tool, run);
        std::printf("orbelle-cli's cost over an empty process: %.2f times the run\n",
                    (tool - empty) / run);
    }

private:
    std::map<std::string, double> medians_;
};

} // namespace

BENCHMARK(emptyProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(toolDefaultRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(defaultRun)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    OverheadReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
