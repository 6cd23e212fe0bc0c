#pragma once

#include "videocodecs.h"

struct AVFrame;

// The video codecs over FFmpeg's libraries: the module's one object.
class FfmpegVideoCodecs : public VideoCodecs {
public:
    VideoFrame packed(const QImage& picture) const override;
    VideoFrame planar(const QImage& picture) const override;
    std::unique_ptr<GifPalette> palette(const QImage& picture) const override;
    std::unique_ptr<VideoEncoder> encoder(VideoFormat::Kind kind, QIODevice& device, QSize size,
                                          int fps) const override;

    // packed() and planar() for the module's own use.
    static VideoFrame packedFrame(const QImage& picture);
    static VideoFrame planarFrame(const QImage& picture);
    // FFmpeg's frame as one of ours, taken over.
    static VideoFrame frameOf(AVFrame* frame);
    static AVFrame* frameIn(const VideoFrame& frame) { return static_cast<AVFrame*>(frame.get()); }
};

// The module's entry, looked up by name when it is loaded.
extern "C" __attribute__((visibility("default"))) const VideoCodecs* orbelleVideoCodecs();
