#pragma once

#include "videoframe.h"

#include <string>

// A video file being encoded, at a constant pace: H.264 in MP4, VP9 in
// WebM, or GIF. Made by VideoCodecs::encoder() over an open file's device;
// every byte goes through that device, so that a failed write, a full disk
// or an interruption stops the encode and leaves the target as it was.
class VideoEncoder {
public:
    // What the file says of itself where its container has room for it.
    struct Tags {
        std::string title;
        std::string description;
        // The command line that makes the video again.
        std::string comment;
    };

    virtual ~VideoEncoder() = default;

    // Sets the encoder up and writes the container's header; false, with
    // error() set or the device failed, when it cannot.
    virtual bool open(const Tags& tags) = 0;
    // The next frame, made for this encoder (planar for MP4 and WebM, a
    // palette's for GIF); false when encoding or writing failed.
    virtual bool write(const VideoFrame& frame) = 0;
    // Encodes what the encoder still holds and ends the container; the
    // file is then still to be committed.
    virtual bool finish() = 0;

    // Whether the frames are a palette's (GIF) rather than planar YUV.
    virtual bool takesPaletteFrames() const = 0;
    // Why the encoder failed, when the device did not ("" otherwise).
    virtual const std::string& error() const = 0;
};
