#pragma once

#include "gifpalette.h"
#include "videoencoder.h"
#include "videoformat.h"
#include "videoframe.h"

#include <memory>
#include <string>

class OutputSink;
class QImage;

// A video's size in pixels.
struct VideoSize {
    int width = 0;
    int height = 0;
};

// What the videos need of FFmpeg. Its libraries, and the many they bring,
// live in a module of their own (orbelle-video) that is loaded only when a
// video is written, so that every other use of the tool starts without
// them; its one entry, orbelleVideoCodecs3(), gives the codecs. Programs
// that link the module's code in (tests, benchmarks) use it as it is.
class VideoCodecs {
public:
    virtual ~VideoCodecs() = default;

    // The picture in BT.709 YUV of limited range, the colour half as sharp
    // as the light, as video players expect it; null when there is no
    // memory. Frames can be made on several threads at once.
    virtual VideoFrame planar(const QImage& picture) const = 0;
    // The palette of the picture's colours, one colour kept free for the
    // GIF encoder to mark unchanged pixels with; null when FFmpeg could not
    // make it, `error` then saying why.
    virtual std::unique_ptr<GifPalette> palette(const QImage& picture,
                                                std::string& error) const = 0;
    // An encoder of `kind` writing to `file`, which must stay open as long
    // as the encoder. A file that cannot seek (a pipe) gets an MP4 in
    // fragments.
    virtual std::unique_ptr<VideoEncoder> encoder(VideoFormat::Kind kind, OutputSink& file,
                                                  VideoSize size, int fps) const = 0;

    // What every step of a video says when memory runs out, the tool's
    // and the module's alike; the videos are `side` pixels square.
    static std::string noMemory(int side)
    {
        return "not enough memory for a " + std::to_string(side) + "-pixel video";
    }
};
