#pragma once

#include "filename.h"

#include <optional>
#include <string>

// The kinds of video the tool writes, told by the file name's suffix as a
// picture's format is: .mp4 (H.264, plays in every browser), .webm (VP9)
// and .gif (for pages that show no video, a README's above all).
class VideoFormat {
public:
    enum class Kind { mp4, webm, gif };

    // The kind a name's suffix says, in any case; nothing for another
    // suffix or none.
    static std::optional<Kind> of(const std::string& path)
    {
        const std::string suffix = FileName(path).suffix();
        if (suffix == "mp4")
            return Kind::mp4;
        if (suffix == "webm")
            return Kind::webm;
        if (suffix == "gif")
            return Kind::gif;
        return std::nullopt;
    }
    // The pace of a video when --fps is not given: a growth's 25 frames a
    // second are whole hundredths, the unit of a GIF's delays; a sweep's
    // 10 leave time to read each value.
    static constexpr int kDefaultGrowthFps = 25;
    static constexpr int kDefaultSweepFps = 10;
    static constexpr int kMaxFps = 60;
    // Browsers show a GIF frame of less than two hundredths for a tenth of
    // a second: faster GIFs would play slower.
    static constexpr int kMaxGifFps = 50;
    // How long a growth lasts when --seconds is not given, and how long the
    // finished pattern is held after it.
    static constexpr double kDefaultSeconds = 10;
    static constexpr double kHoldSeconds = 2;
    static constexpr double kMaxSeconds = 3600;
    // A frame of a 4096-pixel video is 64 MB as it is painted; H.264's
    // levels end there too.
    static constexpr int kMaxSide = 4096;
};
