#include "ffmpeggifpalette.h"

#include "ffmpegvideocodecs.h"

#include <QImage>

#include <cstdint>
#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

namespace {

// "buffer" arguments for frames of that size and format.
std::string bufferArguments(int width, int height, AVPixelFormat format)
{
    return "video_size=" + std::to_string(width) + "x" + std::to_string(height)
           + ":pix_fmt=" + std::to_string(format) + ":time_base=1/1:pixel_aspect=1/1";
}

AVFilterContext* addFilter(AVFilterGraph* graph, const char* filter, const char* name,
                           const std::string& arguments)
{
    AVFilterContext* context = nullptr;
    if (avfilter_graph_create_filter(&context, avfilter_get_by_name(filter), name,
                                     arguments.empty() ? nullptr : arguments.c_str(), nullptr,
                                     graph)
        < 0)
        return nullptr;
    return context;
}

// The one frame a graph makes of what it was given, its inputs ended.
VideoFrame drain(AVFilterContext* sink)
{
    AVFrame* frame = av_frame_alloc();
    if (frame && av_buffersink_get_frame(sink, frame) < 0)
        av_frame_free(&frame);
    return FfmpegVideoCodecs::frameOf(frame);
}

// Hands a frame to a graph's source at that time; the frame stays the
// caller's. paletteuse pairs each picture with the palette of its time.
bool feed(AVFilterContext* source, const VideoFrame& frame, std::int64_t time)
{
    if (frame.isNull())
        return false;
    AVFrame* held = FfmpegVideoCodecs::frameIn(frame);
    held->pts = time;
    return av_buffersrc_add_frame_flags(source, held, AV_BUFFERSRC_FLAG_KEEP_REF) >= 0;
}

} // namespace

FfmpegGifPalette::~FfmpegGifPalette()
{
    avfilter_graph_free(&graph_);
}

std::unique_ptr<FfmpegGifPalette> FfmpegGifPalette::of(const QImage& picture)
{
    // picture → palettegen → the palette, a 16 × 16 frame of its colours.
    AVFilterGraph* graph = avfilter_graph_alloc();
    if (!graph)
        return nullptr;
    const auto freeGraph = [&graph] { avfilter_graph_free(&graph); };
    AVFilterContext* source = addFilter(graph, "buffer", "picture",
                                        bufferArguments(picture.width(), picture.height(),
                                                        AV_PIX_FMT_RGB32));
    AVFilterContext* generator = addFilter(graph, "palettegen", "palettegen", "stats_mode=full");
    AVFilterContext* sink = addFilter(graph, "buffersink", "palette", {});
    if (!source || !generator || !sink || avfilter_link(source, 0, generator, 0) < 0
        || avfilter_link(generator, 0, sink, 0) < 0 || avfilter_graph_config(graph, nullptr) < 0
        || !feed(source, FfmpegVideoCodecs::packedFrame(picture), 0)
        || av_buffersrc_add_frame(source, nullptr) < 0) {
        freeGraph();
        return nullptr;
    }
    const VideoFrame palette = drain(sink);
    freeGraph();
    if (palette.isNull())
        return nullptr;
    std::unique_ptr<FfmpegGifPalette> result(new FfmpegGifPalette);
    if (!result->build(palette, picture.width(), picture.height()))
        return nullptr;
    return result;
}

bool FfmpegGifPalette::build(const VideoFrame& palette, int width, int height)
{
    // pictures + palette → paletteuse → mapped pictures; the palette given
    // once holds for every picture after it.
    graph_ = avfilter_graph_alloc();
    if (!graph_)
        return false;
    pictures_ = addFilter(graph_, "buffer", "pictures", bufferArguments(width, height, AV_PIX_FMT_RGB32));
    AVFilterContext* colours = addFilter(
        graph_, "buffer", "colours",
        bufferArguments(FfmpegVideoCodecs::frameIn(palette)->width, FfmpegVideoCodecs::frameIn(palette)->height,
                        static_cast<AVPixelFormat>(FfmpegVideoCodecs::frameIn(palette)->format)));
    AVFilterContext* user = addFilter(graph_, "paletteuse", "paletteuse", "dither=none");
    mapped_ = addFilter(graph_, "buffersink", "mapped", {});
    return pictures_ && colours && user && mapped_ && avfilter_link(pictures_, 0, user, 0) >= 0
           && avfilter_link(colours, 0, user, 1) >= 0 && avfilter_link(user, 0, mapped_, 0) >= 0
           && avfilter_graph_config(graph_, nullptr) >= 0 && feed(colours, palette, 0)
           && av_buffersrc_add_frame(colours, nullptr) >= 0;
}

VideoFrame FfmpegGifPalette::map(const QImage& picture)
{
    if (!feed(pictures_, FfmpegVideoCodecs::packedFrame(picture), pictureTime_++))
        return {};
    return drain(mapped_);
}
