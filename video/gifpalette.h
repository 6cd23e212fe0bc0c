#pragma once

#include <string>

#include "videoframe.h"

class QImage;

// The 256 colours a GIF's frames may use, made from a picture, and the
// mapping of pictures onto them: each pixel the nearest colour,
// undithered, so that a pixel that does not change from one frame to the
// next keeps its index and the GIF encoder can leave it out. Made by
// VideoCodecs::palette().
class GifPalette {
public:
    virtual ~GifPalette() = default;

    // The picture in the palette's colours, as the GIF encoder takes it;
    // null on a failure, `error` then saying why. One mapping at a time: a
    // palette is not shared between threads.
    virtual VideoFrame map(const QImage& picture, std::string& error) = 0;
};
