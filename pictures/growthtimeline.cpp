/*
 * Spreads a run's elements over its video frames: the constructor fixes the frame counts, from
 * which elementsAt works out each frame's share.
 */
#include "growthtimeline.h"

#include <algorithm>
#include <cmath>

// The inner max keeps clamp's upper bound at least 1, so zero elements still give one growth
// frame.
GrowthTimeline::GrowthTimeline(int elements, int fps, double seconds, double holdSeconds)
    : elements_(std::max(elements, 0)),
      growthFrames_(std::clamp(static_cast<int>(std::lround(fps * seconds)), 1,
                               std::max(elements_, 1))),
      holdFrames_(static_cast<int>(std::lround(fps * holdSeconds)))
{
}

int GrowthTimeline::elementsAt(int frame) const
{
    if (frame + 1 >= growthFrames_)
        return elements_;
    const long long shown = (static_cast<long long>(frame) + 1) * elements_;
    // Rounds up: 10 elements over 4 frames show 3, 5, 8, then 10.
    return static_cast<int>((shown + growthFrames_ - 1) / growthFrames_);
}
