#include "growthvideo.h"

#include "gifpalette.h"
#include "growthtimeline.h"
#include "interruption.h"
#include "progressbar.h"
#include "outputfile.h"
#include "pictures.h"
#include "report.h"
#include "modules.h"
#include "videocodecs.h"

#include <memory>

GrowthVideo::GrowthVideo(const Pictures& pictures, VideoFormat::Kind kind, OutputFile& file,
                         const PictureOptions& options)
    : pictures_(pictures), kind_(kind), file_(file), options_(options)
{
}

int GrowthVideo::write()
{
    const int side = options_.size.value_or(PictureOptions::kDefaultSide);
    const int fps = options_.fps.value_or(VideoFormat::kDefaultGrowthFps);
    const GrowthTimeline timeline(static_cast<int>(recording_.circles().size()), fps,
                                  options_.seconds.value_or(VideoFormat::kDefaultSeconds),
                                  VideoFormat::kHoldSeconds);
    const std::string noMemory = VideoCodecs::noMemory(side);
    const std::unique_ptr<Pictures::GrowthFrames> frames =
        pictures_.growthFrames(recording_, options_, timeline);
    if (!frames)
        return Report::failure(noMemory);

    std::string unloaded;
    const VideoCodecs* codecs = Modules::video(unloaded);
    if (!codecs)
        return Report::failure(unloaded);
    const std::unique_ptr<VideoEncoder> encoding =
        codecs->encoder(kind_, file_, VideoSize{side, side}, fps);
    VideoEncoder& encoder = *encoding;
    if (!encoder.open({"Orbelle pattern growing",
                       "A phyllotaxis pattern of " + std::to_string(recording_.circles().size())
                           + " elements growing, made with " + options_.software,
                       options_.command}))
        return Report::failure(encoder, file_);

    // A GIF's one palette is made from the finished pattern: the pattern
    // only grows, so every colour an earlier frame shows is one the last
    // frame shows too, and one palette for all keeps still pixels still.
    std::unique_ptr<GifPalette> palette;
    std::string unmade;
    if (encoder.takesPaletteFrames() && !Interruption::requested()) {
        const std::unique_ptr<Pictures::GrowthFrames> finished =
            pictures_.growthFrames(recording_, options_, timeline);
        if (!finished)
            return Report::failure(noMemory);
        palette = codecs->palette(finished->paint(timeline.frames() - 1), unmade);
        if (!palette)
            return Report::failure(unmade);
    }
    // A planar frame fails only for want of memory; a palette's says why.
    const auto frameOf = [&palette, &unmade, codecs](const QImage& picture) {
        return palette ? palette->map(picture, unmade) : codecs->planar(picture);
    };

    ProgressBar bar("encoding", timeline.frames());
    // The bar is wiped before the tool says why it stopped.
    const auto stop = [&bar](const auto& report) {
        bar.finish();
        return report();
    };
    const auto interrupted = [] { return Report::interrupted(); };
    const auto failed = [&encoder, this] { return Report::failure(encoder, file_); };
    const auto unframed = [&unmade, &noMemory, &palette] {
        return Report::failure(palette ? unmade : noMemory);
    };
    VideoFrame frame;
    for (int k = 0; k < timeline.frames(); ++k) {
        if (Interruption::requested())
            return stop(interrupted);
        // The held frames are the last one again.
        if (k < timeline.growthFrames() || frame.isNull()) {
            frame = frameOf(frames->paint(k));
            if (frame.isNull())
                return stop(unframed);
        }
        if (!encoder.write(frame))
            return stop(failed);
        bar.update(k + 1);
    }
    if (Interruption::requested())
        return stop(interrupted);
    if (!encoder.finish() || file_.failed())
        return stop(failed);
    bar.finish();
    return Report::kSuccess;
}
