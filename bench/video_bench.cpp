// orbelle-cli's video of a default run at the canvas's 702 pixels: frames
// a second painted (the canvas's circle painting, frame after frame) and,
// apart, frames a second encoded (the conversion for the codec and the
// codec, into a file), as MP4 (H.264) and GIF (palette and LZW).
#include "growthframes.h"
#include "growthtimeline.h"
#include "isolatedrun.h"
#include "outputfile.h"
#include "patternrecording.h"
#include "plainnumberlocale.h"
#include "ffmpegvideocodecs.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// The run is computed once, at the first call, and kept for the life of the process, so both
// benchmarks and all their repetitions share one recording. They call this before their timed
// loops, which keeps the run itself out of the figures.
const PatternRecording& defaultRun()
{
    static const PatternRecording recording = [] {
        const PlainNumberLocale locale;
        PatternRecording pattern;
        IsolatedRun run(CommandLineView::defaultTexts(), locale, {});
        run.addPicture(pattern);
        run.run();
        return pattern;
    }();
    return recording;
}

GrowthTimeline timelineOf(const PatternRecording& recording)
{
    return GrowthTimeline(static_cast<int>(recording.circles().size()),
                          VideoFormat::kDefaultGrowthFps, VideoFormat::kDefaultSeconds,
                          VideoFormat::kHoldSeconds);
}

void paintGrowth(benchmark::State& state)
{
    const PatternRecording& recording = defaultRun();
    const GrowthTimeline timeline = timelineOf(recording);
    const PictureOptions options;
    // Each iteration starts a fresh painter and goes through the growth frames in order from 0.
    // Setting the painter up and begin() are inside the measured time.
    for (auto _ : state) {
        GrowthFrames frames(recording, options, timeline);
        frames.begin();
        for (int k = 0; k < timeline.growthFrames(); ++k)
            benchmark::DoNotOptimize(frames.paint(k).constBits());
    }
    // The count is per iteration: the library multiplies it by the iterations and divides by the
    // measured time. With 120 growth frames and 0.4 s an iteration, it reports 300.
    state.counters["frames_per_s"] = benchmark::Counter(
        timeline.growthFrames(), benchmark::Counter::kIsIterationInvariantRate);
}

// Only the encoding is timed: the frames are painted between the timed
// stretches.
void encodeGrowth(benchmark::State& state, VideoFormat::Kind kind)
{
    const PatternRecording& recording = defaultRun();
    const GrowthTimeline timeline = timelineOf(recording);
    const PictureOptions options;
    QTemporaryDir dir;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        OutputFile file(
            dir.filePath(kind == VideoFormat::Kind::gif ? "v.gif" : "v.mp4").toStdString());
        file.open();
        GrowthFrames frames(recording, options, timeline);
        frames.begin();
        const VideoCodecs& codecs = *orbelleVideoCodecs3();
        // The encoder is declared after the file it is given, so it is destroyed first.
        const std::unique_ptr<VideoEncoder> encoding =
            codecs.encoder(kind, file, VideoSize{702, 702}, VideoFormat::kDefaultGrowthFps);
        VideoEncoder& encoder = *encoding;
        // Sums three kinds of stretch: opening with any palette making, each frame's conversion
        // and writing, and finishing.
        Clock::duration spent{};
        auto start = Clock::now();
        encoder.open({});
        std::unique_ptr<GifPalette> palette;
        std::string unmade;
        if (encoder.takesPaletteFrames()) {
            // The palette comes from the timeline's last frame, painted by a second painter so
            // that the first still starts at frame 0. This one painting falls inside the timed
            // stretch.
            GrowthFrames finished(recording, options, timeline);
            finished.begin();
            palette = codecs.palette(finished.paint(timeline.frames() - 1), unmade);
        }
        spent += Clock::now() - start;
        for (int k = 0; k < timeline.growthFrames(); ++k) {
            const QImage& picture = frames.paint(k);
            // The clock restarts only after the frame is painted, which leaves the painting out of
            // the sum.
            start = Clock::now();
            // A null palette means the encoder takes no palette frames, so the picture gets the
            // planar conversion instead.
            encoder.write(palette ? palette->map(picture, unmade) : codecs.planar(picture));
            spent += Clock::now() - start;
        }
        // Finishing is timed too, since a codec may hold frames back until then.
        start = Clock::now();
        if (!encoder.finish())
            state.SkipWithError("the encode failed");
        spent += Clock::now() - start;
        // UseManualTime makes this value, in seconds, the iteration's time, and the rate below is
        // worked out from it.
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
    state.counters["frames_per_s"] = benchmark::Counter(
        timeline.growthFrames(), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(paintGrowth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(encodeGrowth, mp4, VideoFormat::Kind::mp4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(encodeGrowth, gif, VideoFormat::Kind::gif)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv)
{
    // The painting needs no display, only Qt's GUI side.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before the benchmarks run, as they paint with Qt, and after the platform is set,
    // which is read here.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
