#pragma once

// Which circles each frame of a run's video shows. The growth takes
// `seconds` at `fps` frames a second, several elements a frame when there
// are more elements than frames, and never less than one element a frame,
// so that a short run grows one circle at a time and ends sooner; then the
// finished pattern is held. Frame k of the growth shows the canvas as it
// is after element ceil((k + 1) · elements / growthFrames), the last one
// every element.
class GrowthTimeline {
public:
    GrowthTimeline(int elements, int fps, double seconds, double holdSeconds);

    int growthFrames() const { return growthFrames_; }
    int holdFrames() const { return holdFrames_; }
    int frames() const { return growthFrames_ + holdFrames_; }
    // The circles frame `frame` (from 0) shows: all of them in the hold.
    int elementsAt(int frame) const;

private:
    int elements_;
    int growthFrames_;
    int holdFrames_;
};
