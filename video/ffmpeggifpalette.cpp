#include "ffmpeggifpalette.h"

#include "ffmpegvideocodecs.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

namespace {

// FFmpeg's filters say ENOMEM when an allocation of theirs fails, and these
// steps say it for their own: that code alone tells memory running out
// from anything else.
constexpr int kNoMemory = AVERROR(ENOMEM);

// "buffer" arguments for frames of that size and format.
std::string bufferArguments(int width, int height, AVPixelFormat format)
{
    return "video_size=" + std::to_string(width) + "x" + std::to_string(height)
           + ":pix_fmt=" + std::to_string(format) + ":time_base=1/1:pixel_aspect=1/1";
}

// 0, or FFmpeg's error code. The filters are known to exist: FFmpeg says
// ENOMEM for one it lacks.
int addFilter(AVFilterGraph* graph, const char* filter, const char* name,
              const std::string& arguments, AVFilterContext*& context)
{
    return avfilter_graph_create_filter(&context, avfilter_get_by_name(filter), name,
                                        arguments.empty() ? nullptr : arguments.c_str(), nullptr,
                                        graph);
}

// The one frame a graph makes of what it was given, its inputs ended, into
// `result`; 0, or FFmpeg's error code.
int drain(AVFilterContext* sink, VideoFrame& result)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return kNoMemory;
    if (const int code = av_buffersink_get_frame(sink, frame); code < 0) {
        av_frame_free(&frame);
        return code;
    }
    result = FfmpegVideoCodecs::frameOf(frame);
    return 0;
}

// Hands a frame to a graph's source at that time; the frame stays the
// caller's. paletteuse pairs each picture with the palette of its time. A
// null frame is one there was no memory for.
int feed(AVFilterContext* source, const VideoFrame& frame, std::int64_t time)
{
    if (frame.isNull())
        return kNoMemory;
    AVFrame* held = FfmpegVideoCodecs::frameIn(frame);
    held->pts = time;
    return av_buffersrc_add_frame_flags(source, held, AV_BUFFERSRC_FLAG_KEEP_REF);
}

// What a failed step says: the video's lack of memory, or FFmpeg's words.
std::string failure(const char* step, int code, int side)
{
    if (code == kNoMemory)
        return VideoCodecs::noMemory(side);
    return std::string(step) + ": " + FfmpegVideoCodecs::errorText(code).toStdString();
}

// Keeps the outcome of a step in `code`, for a chain of steps that stops
// at the first to fail.
auto outcomeIn(int& code)
{
    return [&code](int result) {
        code = std::min(result, 0);
        return result >= 0;
    };
}

} // namespace

FfmpegGifPalette::~FfmpegGifPalette()
{
    avfilter_graph_free(&graph_);
}

std::unique_ptr<FfmpegGifPalette> FfmpegGifPalette::of(const QImage& picture, std::string& error)
{
    for (const char* filter : {"buffer", "buffersink", "palettegen", "paletteuse"})
        if (!avfilter_get_by_name(filter)) {
            error = std::string("this FFmpeg has no ") + filter + " filter";
            return nullptr;
        }
    // picture → palettegen → the palette, a 16 × 16 frame of its colours.
    AVFilterGraph* graph = avfilter_graph_alloc();
    AVFilterContext* source = nullptr;
    AVFilterContext* generator = nullptr;
    AVFilterContext* sink = nullptr;
    VideoFrame palette;
    int code = kNoMemory;
    const auto ok = outcomeIn(code);
    const bool made =
        graph
        && ok(addFilter(graph, "buffer", "picture",
                        bufferArguments(picture.width(), picture.height(), AV_PIX_FMT_RGB32),
                        source))
        && ok(addFilter(graph, "palettegen", "palettegen", "stats_mode=full", generator))
        && ok(addFilter(graph, "buffersink", "palette", {}, sink))
        && ok(avfilter_link(source, 0, generator, 0)) && ok(avfilter_link(generator, 0, sink, 0))
        && ok(avfilter_graph_config(graph, nullptr))
        && ok(feed(source, FfmpegVideoCodecs::packedFrame(picture), 0))
        && ok(av_buffersrc_add_frame(source, nullptr)) && ok(drain(sink, palette));
    avfilter_graph_free(&graph);
    if (made) {
        std::unique_ptr<FfmpegGifPalette> result(new FfmpegGifPalette);
        code = result->build(palette, picture.width(), picture.height());
        if (code >= 0)
            return result;
    }
    error = failure("cannot make the GIF's palette", code, picture.width());
    return nullptr;
}

int FfmpegGifPalette::build(const VideoFrame& palette, int width, int height)
{
    // pictures + palette → paletteuse → mapped pictures; the palette given
    // once holds for every picture after it.
    graph_ = avfilter_graph_alloc();
    if (!graph_)
        return kNoMemory;
    const AVFrame* colours = FfmpegVideoCodecs::frameIn(palette);
    AVFilterContext* colourSource = nullptr;
    AVFilterContext* user = nullptr;
    int code = 0;
    const auto ok = outcomeIn(code);
    const bool built =
        ok(addFilter(graph_, "buffer", "pictures", bufferArguments(width, height, AV_PIX_FMT_RGB32),
                     pictures_))
        && ok(addFilter(graph_, "buffer", "colours",
                        bufferArguments(colours->width, colours->height,
                                        static_cast<AVPixelFormat>(colours->format)),
                        colourSource))
        && ok(addFilter(graph_, "paletteuse", "paletteuse", "dither=none", user))
        && ok(addFilter(graph_, "buffersink", "mapped", {}, mapped_))
        && ok(avfilter_link(pictures_, 0, user, 0)) && ok(avfilter_link(colourSource, 0, user, 1))
        && ok(avfilter_link(user, 0, mapped_, 0)) && ok(avfilter_graph_config(graph_, nullptr))
        && ok(feed(colourSource, palette, 0)) && ok(av_buffersrc_add_frame(colourSource, nullptr));
    return built ? 0 : code;
}

VideoFrame FfmpegGifPalette::map(const QImage& picture, std::string& error)
{
    VideoFrame mapped;
    int code = feed(pictures_, FfmpegVideoCodecs::packedFrame(picture), pictureTime_++);
    if (code >= 0)
        code = drain(mapped_, mapped);
    if (code < 0)
        error = failure("cannot make a frame of the GIF", code, picture.width());
    return mapped;
}
