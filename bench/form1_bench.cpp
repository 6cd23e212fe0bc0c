// A default run through the real window, on Qt's offscreen platform: the
// simulation plus painting every circle into the canvas image, the label
// updates and one pass of the event loop after each grown element (with
// its repaints). Compare with bench-run's defaultRun for the window's share.

#include "form1.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void windowDefaultRun(benchmark::State& state)
{
    Form1 form;
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form.drawButton()->click();
        if (form.progressLine()->text() != "1200   137") {
            state.SkipWithError("the run did not reach element 1200");
            return;
        }
    }
    state.counters["elements_per_s"] =
        benchmark::Counter(1197, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(windowDefaultRun)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
