// A default run through the real window, on Qt's offscreen platform: the
// simulation plus painting every circle into the canvas image, the label
// updates and one pass of the event loop after each grown element (with
// its repaints). The same run without a window stands beside it (as
// bench-run's defaultRun), so that one invocation gives the window's share:
// (windowDefaultRun - windowlessDefaultRun) / 1197 grown elements.
//
// Three parts of that share are timed alone too, to show where it goes:
// the run's circles painted into the canvas with nothing else; one pass of
// the event loop per element that repaints only a circle's box of the
// canvas; and one per element that shows a new progress text.

#include "form1.h"
#include "picture1.h"
#include "timedruns.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kGrownElements = 1197;

void countElements(benchmark::State& state)
{
    state.counters["elements_per_s"] =
        benchmark::Counter(kGrownElements, benchmark::Counter::kIsIterationInvariantRate);
}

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
    countElements(state);
}

void windowlessDefaultRun(benchmark::State& state)
{
    timeDrawingRuns(state, "1", "1200", DrawingRun::Search::fast);
    countElements(state);
}

// What a default run asks of its surface, in order.
class RecordingSurface : public DrawingSurface {
public:
    struct Call {
        bool fill; // a setFill, else a circle
        FillMode mode;
        float x, y, radius;
    };
    void clear() override {}
    void setFill(const FillMode& fill) override { calls.push_back({true, fill, 0, 0, 0}); }
    void drawCircle(float x, float y, float radius) override
    {
        calls.push_back({false, {}, x, y, radius});
    }
    std::vector<Call> calls;
};

class RecordingView : public NullView {
public:
    DrawingSurface& surface() override { return recorder; }
    RecordingSurface recorder;
};

std::vector<RecordingSurface::Call> defaultRunCalls()
{
    RecordingView view;
    ElementTable table;
    const PlainNumberLocale locale;
    DrawingRun(view, table, locale).run();
    return view.recorder.calls;
}

void canvasCirclesAlone(benchmark::State& state)
{
    const std::vector<RecordingSurface::Call> calls = defaultRunCalls();
    Picture1 picture;
    for (auto _ : state) {
        picture.clear();
        for (const RecordingSurface::Call& call : calls) {
            if (call.fill)
                picture.setFill(call.mode);
            else
                picture.drawCircle(call.x, call.y, call.radius);
        }
    }
    benchmark::DoNotOptimize(picture.image().constBits());
    countElements(state);
}

void yieldsRepaintingACircleBox(benchmark::State& state)
{
    const std::vector<RecordingSurface::Call> calls = defaultRunCalls();
    Form1 form;
    form.show();
    QCoreApplication::processEvents();
    Picture1* picture = form.picture();
    for (auto _ : state) {
        int grown = 0;
        for (const RecordingSurface::Call& call : calls) {
            if (call.fill || ++grown <= 3)
                continue;
            const int reach = int(call.radius) + 3;
            picture->update(int(call.x) - reach + picture->contentsRect().x(),
                            int(call.y) - reach + picture->contentsRect().y(), 2 * reach,
                            2 * reach);
            QCoreApplication::processEvents();
        }
    }
    countElements(state);
}

void yieldsShowingProgress(benchmark::State& state)
{
    Form1 form;
    form.show();
    QCoreApplication::processEvents();
    std::vector<std::string> texts;
    for (int i = 4; i <= 1200; ++i)
        texts.push_back(std::to_string(i) + "   137");
    for (auto _ : state) {
        for (const std::string& text : texts) {
            form.showProgress(text);
            QCoreApplication::processEvents();
        }
    }
    countElements(state);
}

} // namespace

BENCHMARK(yieldsShowingProgress)->Unit(benchmark::kMillisecond);
BENCHMARK(windowDefaultRun)->Unit(benchmark::kMillisecond);
BENCHMARK(windowlessDefaultRun)->Unit(benchmark::kMillisecond);
BENCHMARK(canvasCirclesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(yieldsRepaintingACircleBox)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
