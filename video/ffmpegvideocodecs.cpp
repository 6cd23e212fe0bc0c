/*
 * Turns painted pictures into FFmpeg frames and hands out the palette and encoder objects that
 * consume them. Both conversions first bring the picture to RGB32, then allocate a frame of its
 * size and wrap it at once, so that every later return releases it. Running out of memory travels
 * onward as a null frame, which the encoder and the palette's filter graphs report as such when
 * they receive it.
 */
#include "ffmpegvideocodecs.h"

#include "ffmpeggifpalette.h"
#include "ffmpegvideoencoder.h"

#include <QImage>

#include <cstring>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

AVFrame* blankFrame(const QImage& picture, AVPixelFormat format)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return nullptr;
    frame->format = format;
    frame->width = picture.width();
    frame->height = picture.height();
    // On failure av_frame_free also resets the pointer, so the return below yields null rather
    // than a freed frame.
    if (av_frame_get_buffer(frame, 0) < 0)
        av_frame_free(&frame);
    return frame;
}

// The picture in QImage's RGB32, which is FFmpeg's RGB32 byte for byte.
QImage rgb32(const QImage& picture)
{
    return picture.format() == QImage::Format_RGB32 ? picture
                                                     : picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

VideoFrame FfmpegVideoCodecs::packedFrame(const QImage& picture)
{
    const QImage pixels = rgb32(picture);
    VideoFrame frame = frameOf(blankFrame(pixels, AV_PIX_FMT_RGB32));
    if (frame.isNull())
        return frame;
    AVFrame* target = frameIn(frame);
    // Rows are copied one by one because FFmpeg may pad its lines: a picture 5 pixels wide has 20
    // bytes to copy, while linesize can be larger.
    const auto rowBytes = static_cast<std::size_t>(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(target->data[0] + static_cast<std::ptrdiff_t>(y) * target->linesize[0],
                    pixels.constScanLine(y), rowBytes);
    return frame;
}

VideoFrame FfmpegVideoCodecs::planarFrame(const QImage& picture)
{
    const QImage pixels = rgb32(picture);
    VideoFrame frame = frameOf(blankFrame(pixels, AV_PIX_FMT_YUV420P));
    if (frame.isNull())
        return frame;
    // A context of its own, so that frames are made on any thread; making
    // one costs far less than painting the picture.
    SwsContext* scaler = sws_getContext(pixels.width(), pixels.height(), AV_PIX_FMT_RGB32,
                                        pixels.width(), pixels.height(), AV_PIX_FMT_YUV420P,
                                        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP,
                                        nullptr, nullptr, nullptr);
    if (!scaler)
        return {};
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // The source is full range (1) and the result limited range (0), both with BT.709
    // coefficients, matching what the encoder declares for YUV420P. Brightness 0 and 1 << 16,
    // which is 1.0 in 16.16 fixed point, leave the colours unadjusted.
    sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    const uint8_t* source[] = {pixels.constBits()};
    const int sourceStride[] = {static_cast<int>(pixels.bytesPerLine())};
    sws_scale(scaler, source, sourceStride, 0, pixels.height(), frameIn(frame)->data,
              frameIn(frame)->linesize);
    sws_freeContext(scaler);
    return frame;
}

VideoFrame FfmpegVideoCodecs::planar(const QImage& picture) const
{
    return planarFrame(picture);
}

QString FfmpegVideoCodecs::errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

VideoFrame FfmpegVideoCodecs::frameOf(AVFrame* frame)
{
    // av_frame_free needs the address of a typed pointer, hence the local copy in the deleter.
    return VideoFrame(frame, [](void* held) {
        auto* owned = static_cast<AVFrame*>(held);
        av_frame_free(&owned);
    });
}

std::unique_ptr<GifPalette> FfmpegVideoCodecs::palette(const QImage& picture,
                                                       std::string& error) const
{
    return FfmpegGifPalette::of(picture, error);
}

std::unique_ptr<VideoEncoder> FfmpegVideoCodecs::encoder(VideoFormat::Kind kind,
                                                         OutputSink& file, VideoSize size,
                                                         int fps) const
{
    // Construction only stores its arguments, so failures appear from open() on. The encoder keeps
    // a reference to the file, which must outlive it: its destructor may still write a trailer.
    return std::make_unique<FfmpegVideoEncoder>(kind, file, QSize(size.width, size.height), fps);
}

const VideoCodecs* orbelleVideoCodecs3()
{
    static const FfmpegVideoCodecs codecs;
    return &codecs;
}
