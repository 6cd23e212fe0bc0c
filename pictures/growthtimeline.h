#pragma once

#include <algorithm>
#include <cmath>

// Which circles each frame of a run's video shows. The growth takes
// `seconds` at `fps` frames a second, several elements a frame when there
// are more elements than frames, and never less than one element a frame,
// so that a short run grows one circle at a time and ends sooner; then the
// finished pattern is held. Frame k of the growth shows the canvas as it
// is after element ceil((k + 1) · elements / growthFrames), the last one
// every element. Header only: the tool paces a video by it, and its
// pictures module paints the frames by it.
class GrowthTimeline {
public:
    GrowthTimeline(int elements, int fps, double seconds, double holdSeconds)
        : elements_(std::max(elements, 0)),
          growthFrames_(std::clamp(static_cast<int>(std::lround(fps * seconds)), 1,
                                   std::max(elements_, 1))),
          holdFrames_(static_cast<int>(std::lround(fps * holdSeconds)))
    {
    }

    int growthFrames() const { return growthFrames_; }
    int holdFrames() const { return holdFrames_; }
    int frames() const { return growthFrames_ + holdFrames_; }
    // The circles frame `frame` (from 0) shows: all of them in the hold.
    int elementsAt(int frame) const
    {
        if (frame + 1 >= growthFrames_)
            return elements_;
        const long long shown = (static_cast<long long>(frame) + 1) * elements_;
        return static_cast<int>((shown + growthFrames_ - 1) / growthFrames_);
    }

private:
    int elements_;
    int growthFrames_;
    int holdFrames_;
};
