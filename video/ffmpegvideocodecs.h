#pragma once

#include "videocodecs.h"

#include <QString>

struct AVFrame;

// The video codecs over FFmpeg's libraries: the module's one object.
class FfmpegVideoCodecs : public VideoCodecs {
public:
    VideoFrame planar(const QImage& picture) const override;
    std::unique_ptr<GifPalette> palette(const QImage& picture,
                                        std::string& error) const override;
    std::unique_ptr<VideoEncoder> encoder(VideoFormat::Kind kind, OutputSink& file, VideoSize size,
                                          int fps) const override;

    // The picture's pixels as they are, for FFmpeg's filters; null when
    // there is no memory.
    static VideoFrame packedFrame(const QImage& picture);
    static VideoFrame planarFrame(const QImage& picture);
    // FFmpeg's frame as one of ours, taken over.
    static VideoFrame frameOf(AVFrame* frame);
    static AVFrame* frameIn(const VideoFrame& frame) { return static_cast<AVFrame*>(frame.get()); }
    // FFmpeg's words for one of its error codes.
    static QString errorText(int code);
};

// The module's entry, looked up by name when it is loaded. Its number
// changes whenever the interfaces do, so that a module of another version
// is refused rather than called.
extern "C" __attribute__((visibility("default"))) const VideoCodecs* orbelleVideoCodecs3();
