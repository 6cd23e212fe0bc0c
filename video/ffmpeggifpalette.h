#pragma once

#include "gifpalette.h"

#include <cstdint>
#include <memory>

class QImage;
struct AVFilterContext;
struct AVFilterGraph;

// A GIF palette made by FFmpeg's palettegen from a picture, pictures
// mapped onto it by its paletteuse.
class FfmpegGifPalette : public GifPalette {
public:
    ~FfmpegGifPalette() override;
    FfmpegGifPalette(const FfmpegGifPalette&) = delete;
    FfmpegGifPalette& operator=(const FfmpegGifPalette&) = delete;

    // The palette of the picture's colours; null when FFmpeg could not
    // make it (no memory, a filter missing), `error` then saying why.
    static std::unique_ptr<FfmpegGifPalette> of(const QImage& picture, std::string& error);

    VideoFrame map(const QImage& picture, std::string& error) override;

private:
    FfmpegGifPalette() = default;
    // 0, or FFmpeg's error code for why the mapping graph could not be made.
    int build(const VideoFrame& palette, int width, int height);

    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* pictures_ = nullptr;
    AVFilterContext* mapped_ = nullptr;
    std::int64_t pictureTime_ = 0;
};
