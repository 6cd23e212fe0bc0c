#pragma once

// A video file read back with FFmpeg's own libraries, as a player reads it:
// its container, its stream and every frame decoded to an RGB picture.

#include <QImage>
#include <QString>

#include <cmath>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libswscale/swscale.h>
}

struct VideoContents {
    bool read = false;
    std::string container; // libavformat's name: "mov,mp4,…", "matroska,webm", "gif"
    AVCodecID codec = AV_CODEC_ID_NONE;
    AVPixelFormat pixels = AV_PIX_FMT_NONE; // as coded
    AVColorSpace colourSpace = AVCOL_SPC_UNSPECIFIED;
    int width = 0;
    int height = 0;
    // From the first frame's start to the last one's end, in seconds.
    double seconds = 0;
    std::map<std::string, std::string> tags; // keys in lower case
    std::vector<QImage> frames;              // RGB32
};

namespace videoreader {

// A decoded frame as RGB32, YUV turned back with the matrix the stream
// says (BT.709 or, untagged, BT.601).
inline QImage pictureOf(const AVFrame* frame, AVColorSpace space)
{
    QImage image(frame->width, frame->height, QImage::Format_RGB32);
    SwsContext* scaler = sws_getContext(frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), frame->width,
                                        frame->height, AV_PIX_FMT_RGB32,
                                        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                        nullptr, nullptr, nullptr);
    if (!scaler)
        return {};
    const int* matrix =
        sws_getCoefficients(space == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
    const bool full = frame->color_range == AVCOL_RANGE_JPEG;
    sws_setColorspaceDetails(scaler, matrix, full ? 1 : 0, matrix, 1, 0, 1 << 16, 1 << 16);
    uint8_t* target[] = {image.bits()};
    const int stride[] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
    sws_freeContext(scaler);
    return image;
}

} // namespace videoreader

inline VideoContents readVideo(const QString& path)
{
    VideoContents video;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return video;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto done = [&] {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        return video;
    };
    if (avformat_find_stream_info(format, nullptr) < 0 || format->nb_streams != 1)
        return done();
    const AVStream* stream = format->streams[0];
    video.container = format->iformat->name;
    video.codec = stream->codecpar->codec_id;
    video.pixels = static_cast<AVPixelFormat>(stream->codecpar->format);
    video.colourSpace = stream->codecpar->color_space;
    video.width = stream->codecpar->width;
    video.height = stream->codecpar->height;
    const AVDictionaryEntry* tag = nullptr;
    while ((tag = av_dict_get(format->metadata, "", tag, AV_DICT_IGNORE_SUFFIX))) {
        std::string key = tag->key;
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        video.tags[key] = tag->value;
    }
    const AVCodec* codec = avcodec_find_decoder(video.codec);
    decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder || avcodec_parameters_to_context(decoder, stream->codecpar) < 0
        || avcodec_open2(decoder, codec, nullptr) < 0)
        return done();

    int64_t first = AV_NOPTS_VALUE;
    int64_t end = 0;
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            const int64_t start = frame->best_effort_timestamp;
            if (first == AV_NOPTS_VALUE || start < first)
                first = start;
            end = std::max(end, start + frame->pkt_duration);
            video.frames.push_back(videoreader::pictureOf(frame, video.colourSpace));
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (avcodec_send_packet(decoder, packet) < 0) {
            av_packet_unref(packet);
            return done();
        }
        av_packet_unref(packet);
        receive();
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    video.seconds = static_cast<double>(end - first) * av_q2d(stream->time_base);
    video.read = true;
    return done();
}

// How close two pictures of one size are: the peak signal-to-noise ratio
// of their red, green and blue channels together, in decibels; infinite
// for equal pictures. Pixels inside `skip` are left out.
inline double psnr(const QImage& a, const QImage& b, const QRect& skip = {})
{
    double squares = 0;
    long count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (skip.contains(x, y))
                continue;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                squares += d * d;
            count += 3;
        }
    if (squares == 0)
        return INFINITY;
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(count) / squares);
}

// The picture as 4:2:0 YUV would carry it with no codec loss at all: to
// BT.709 YUV of limited range, the colour at half resolution, and back.
inline QImage subsampled(const QImage& picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = pixels.width();
    frame->height = pixels.height();
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return {};
    }
    SwsContext* scaler = sws_getContext(pixels.width(), pixels.height(), AV_PIX_FMT_RGB32,
                                        pixels.width(), pixels.height(), AV_PIX_FMT_YUV420P,
                                        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP,
                                        nullptr, nullptr, nullptr);
    const int* matrix = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler, matrix, 1, matrix, 0, 0, 1 << 16, 1 << 16);
    const uint8_t* source[] = {pixels.constBits()};
    const int stride[] = {static_cast<int>(pixels.bytesPerLine())};
    sws_scale(scaler, source, stride, 0, pixels.height(), frame->data, frame->linesize);
    sws_freeContext(scaler);
    frame->color_range = AVCOL_RANGE_MPEG;
    const QImage back = videoreader::pictureOf(frame, AVCOL_SPC_BT709);
    av_frame_free(&frame);
    return back;
}
