#pragma once

#include "videoencoder.h"
#include "videoformat.h"

#include <QSize>
#include <QString>

#include <cstdint>

class OutputSink;
struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVStream;

// A video encoded with FFmpeg's own encoders into an open device: H.264
// (libx264) in MP4, VP9 (libvpx) in WebM, or GIF, at a constant pace. A
// device that cannot seek (a pipe) gets an MP4 in fragments, which needs no
// going back.
class FfmpegVideoEncoder : public VideoEncoder {
public:
    FfmpegVideoEncoder(VideoFormat::Kind kind, OutputSink& file, QSize size, int fps);
    ~FfmpegVideoEncoder() override;
    FfmpegVideoEncoder(const FfmpegVideoEncoder&) = delete;
    FfmpegVideoEncoder& operator=(const FfmpegVideoEncoder&) = delete;

    bool open(const Tags& tags) override;
    bool write(const VideoFrame& frame) override;
    bool finish() override;

    bool takesPaletteFrames() const override { return kind_ == VideoFormat::Kind::gif; }
    const std::string& error() const override { return error_; }

private:
    // Keeps the first failure; ENOMEM is said in the tool's own words.
    bool fail(const QString& what, int code);
    // A failure of the codec itself, at its start or on a frame: memory
    // when there is no room for the frames it holds.
    bool failInCodec(const QString& what, int code);
    bool failForMemory();
    // Hands every packet the encoder has ready to the container.
    bool drainPackets();
    static int writePacket(void* opaque, std::uint8_t* data, int size);
    static std::int64_t seekTo(void* opaque, std::int64_t offset, int whence);

    VideoFormat::Kind kind_;
    OutputSink& file_;
    QSize size_;
    int fps_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool headerWritten_ = false;
    bool trailerWritten_ = false;
    std::int64_t framesWritten_ = 0;
    std::string error_;
};
