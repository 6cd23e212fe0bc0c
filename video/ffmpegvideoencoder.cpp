#include "ffmpegvideoencoder.h"

#include "ffmpegvideocodecs.h"
#include "videocodecs.h"

#include "outputsink.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <thread>

#include <sys/mman.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace {

constexpr int kIoBufferSize = 1 << 16;

// FFmpeg speaks on standard error through its own log, about every
// encoder it sets up; the tool says what went wrong itself, in one line.
void quietLog(void*, int, const char*, std::va_list) {}

struct Codec {
    const char* container;
    const char* encoder;
    AVPixelFormat pixels;
    // The bytes the encoder surely holds for each pixel of the video, for
    // roomFor(); 0 for FFmpeg's own encoder, which says ENOMEM itself.
    int heldBytesPerPixel;
};

Codec codecOf(VideoFormat::Kind kind)
{
    switch (kind) {
    case VideoFormat::Kind::mp4:
        return {"mp4", "libx264", AV_PIX_FMT_YUV420P, 40};
    case VideoFormat::Kind::webm:
        return {"webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, 60};
    case VideoFormat::Kind::gif:
        break;
    }
    return {"gif", "gif", AV_PIX_FMT_PAL8, 0};
}

// libvpx and x264 run out of memory at their start and on a frame, and
// FFmpeg hands their failure on as "Invalid argument", "Invalid data found
// when processing input" or "Generic error in an external library",
// whatever its cause. Such a failure is put down to memory only when there
// is no room, just after, for the frames the encoder holds: the probe maps
// that much as a large malloc would, and gives it back untouched. It asks
// for about half of what an encode takes at this tool's settings even on one
// thread (measured at 2048 and 4096 pixels: VP9 120 bytes a pixel, H.264
// 85), so that a probe that fails means memory is short on any machine;
// one that succeeds leaves the codec's own words, a real refusal among
// them.
bool roomFor(std::size_t bytes)
{
    void* probe = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    munmap(probe, bytes);
    return true;
}

} // namespace

FfmpegVideoEncoder::FfmpegVideoEncoder(VideoFormat::Kind kind, OutputSink& file, QSize size,
                                       int fps)
    : kind_(kind), file_(file), size_(size), fps_(fps)
{
}

FfmpegVideoEncoder::~FfmpegVideoEncoder()
{
    // FFmpeg 5.1's GIF muxer frees the packet it holds back only in its
    // trailer: an encode given up still ends its container, in a file that
    // is never committed.
    if (headerWritten_ && !trailerWritten_)
        av_write_trailer(format_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    if (format_)
        avformat_free_context(format_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

bool FfmpegVideoEncoder::fail(const QString& what, int code)
{
    if (!error_.empty())
        return false;
    if (code == AVERROR(ENOMEM))
        return failForMemory();
    error_ = (code == 0 ? what
                        : QStringLiteral("%1: %2").arg(what, FfmpegVideoCodecs::errorText(code)))
                 .toStdString();
    return false;
}

bool FfmpegVideoEncoder::failInCodec(const QString& what, int code)
{
    const auto pixels =
        static_cast<std::size_t>(size_.width()) * static_cast<std::size_t>(size_.height());
    const auto held = static_cast<std::size_t>(codecOf(kind_).heldBytesPerPixel);
    if (held > 0 && pixels > 0 && !roomFor(held * pixels))
        return failForMemory();
    return fail(what, code);
}

bool FfmpegVideoEncoder::failForMemory()
{
    if (error_.empty())
        error_ = VideoCodecs::noMemory(size_.width());
    return false;
}

int FfmpegVideoEncoder::writePacket(void* opaque, std::uint8_t* data, int size)
{
    OutputSink& file = static_cast<FfmpegVideoEncoder*>(opaque)->file_;
    return size >= 0 && file.write(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size))
               ? size
               : AVERROR(EIO);
}

std::int64_t FfmpegVideoEncoder::seekTo(void* opaque, std::int64_t offset, int whence)
{
    OutputSink& file = static_cast<FfmpegVideoEncoder*>(opaque)->file_;
    whence &= ~AVSEEK_FORCE;
    const std::int64_t target = whence == SEEK_SET   ? offset
                                : whence == SEEK_CUR ? file.position() + offset
                                                     : -1;
    // The size is not asked of a file being written: the muxers seek only
    // back to what they wrote.
    if (target < 0 || !file.seek(target))
        return -1;
    return target;
}

bool FfmpegVideoEncoder::open(const Tags& tags)
{
    av_log_set_callback(quietLog);
    const Codec codec = codecOf(kind_);
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder);
    if (!encoder)
        return fail(QStringLiteral("this FFmpeg has no %1 encoder").arg(QLatin1String(codec.encoder)), 0);
    if (const int code = avformat_alloc_output_context2(&format_, nullptr, codec.container, nullptr);
        code < 0)
        return fail(QStringLiteral("no %1 container").arg(QLatin1String(codec.container)), code);

    codec_ = avcodec_alloc_context3(encoder);
    stream_ = avformat_new_stream(format_, nullptr);
    packet_ = av_packet_alloc();
    if (!codec_ || !stream_ || !packet_)
        return failForMemory();
    codec_->width = size_.width();
    codec_->height = size_.height();
    codec_->time_base = AVRational{1, fps_};
    codec_->framerate = AVRational{fps_, 1};
    codec_->sample_aspect_ratio = AVRational{1, 1};
    codec_->pix_fmt = codec.pixels;
    if (codec.pixels == AV_PIX_FMT_YUV420P) {
        // As FfmpegVideoCodecs::planar makes them.
        codec_->color_range = AVCOL_RANGE_MPEG;
        codec_->colorspace = AVCOL_SPC_BT709;
        codec_->color_primaries = AVCOL_PRI_BT709;
        codec_->color_trc = AVCOL_TRC_BT709;
    }
    if (format_->oformat->flags & AVFMT_GLOBALHEADER)
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    AVDictionary* options = nullptr;
    switch (kind_) {
    case VideoFormat::Kind::mp4:
        // Sharp one-pixel outlines on flat colour: the animation tuning keeps
        // them, at a quality where they show no ringing.
        av_dict_set(&options, "preset", "veryfast", 0);
        av_dict_set(&options, "tune", "animation", 0);
        av_dict_set(&options, "crf", "18", 0);
        // FFmpeg's own default is one thread. x264 left to choose takes one
        // and a half a core, each with frames of its own, some gigabytes at
        // the largest sizes; eight are as fast here.
        codec_->thread_count =
            static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
        break;
    case VideoFormat::Kind::webm:
        av_dict_set(&options, "crf", "20", 0);
        av_dict_set(&options, "b", "0", 0);
        av_dict_set(&options, "deadline", "realtime", 0);
        av_dict_set(&options, "cpu-used", "8", 0);
        av_dict_set(&options, "row-mt", "1", 0);
        codec_->thread_count =
            static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
        break;
    case VideoFormat::Kind::gif:
        break;
    }
    const int opened = avcodec_open2(codec_, encoder, &options);
    av_dict_free(&options);
    if (opened < 0)
        return failInCodec(
            QStringLiteral("cannot start the %1 encoder").arg(QLatin1String(codec.encoder)),
            opened);
    if (const int code = avcodec_parameters_from_context(stream_->codecpar, codec_); code < 0)
        return fail(QStringLiteral("cannot start the encoder"), code);
    stream_->time_base = codec_->time_base;
    stream_->avg_frame_rate = codec_->framerate;

    const bool seekable = !file_.isSequential();
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    io_ = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, writePacket,
                                      seekable ? seekTo : nullptr)
                 : nullptr;
    if (!io_) {
        av_free(buffer);
        return failForMemory();
    }
    io_->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;

    const auto tag = [this](const char* key, const std::string& value) {
        if (!value.empty())
            av_dict_set(&format_->metadata, key, value.c_str(), 0);
    };
    tag("title", tags.title);
    tag("description", tags.description);
    tag("comment", tags.comment);

    AVDictionary* muxing = nullptr;
    if (kind_ == VideoFormat::Kind::mp4 && !seekable)
        av_dict_set(&muxing, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    const int header = avformat_write_header(format_, &muxing);
    av_dict_free(&muxing);
    if (header < 0)
        return fail(QStringLiteral("cannot start the video"), header);
    headerWritten_ = true;
    return true;
}

bool FfmpegVideoEncoder::drainPackets()
{
    for (;;) {
        const int received = avcodec_receive_packet(codec_, packet_);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0)
            return failInCodec(QStringLiteral("cannot encode the video"), received);
        if (packet_->duration == 0)
            packet_->duration = 1;
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        const int written = av_interleaved_write_frame(format_, packet_);
        av_packet_unref(packet_);
        if (written < 0)
            return fail(QStringLiteral("cannot write the video"), written);
    }
}

bool FfmpegVideoEncoder::write(const VideoFrame& frame)
{
    if (!headerWritten_)
        return false;
    // A null frame is one there was no memory for.
    if (frame.isNull())
        return failForMemory();
    // The encoder keeps a reference of its own; the caller's frame may be
    // written again (a held picture).
    AVFrame* copy = av_frame_clone(static_cast<const AVFrame*>(frame.get()));
    if (!copy)
        return failForMemory();
    copy->pts = framesWritten_;
    copy->pict_type = AV_PICTURE_TYPE_NONE;
    const int sent = avcodec_send_frame(codec_, copy);
    av_frame_free(&copy);
    if (sent < 0)
        return failInCodec(QStringLiteral("cannot encode the video"), sent);
    ++framesWritten_;
    return drainPackets();
}

bool FfmpegVideoEncoder::finish()
{
    if (!headerWritten_)
        return false;
    if (const int sent = avcodec_send_frame(codec_, nullptr); sent < 0)
        return failInCodec(QStringLiteral("cannot encode the video"), sent);
    if (!drainPackets())
        return false;
    trailerWritten_ = true;
    if (const int code = av_write_trailer(format_); code < 0)
        return fail(QStringLiteral("cannot write the video"), code);
    avio_flush(io_);
    if (io_->error < 0)
        return fail(QStringLiteral("cannot write the video"), io_->error);
    return true;
}
