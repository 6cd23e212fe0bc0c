#pragma once

#include "drawingsurface.h"

#include <vector>

// A run's drawing kept as it was made, circle by circle with the fill each
// had, so that a picture can be painted once the run is done and its
// extent is known. Played back on another surface it makes the same calls
// the run made, the clearing aside.
class PatternRecording : public DrawingSurface {
public:
    struct Circle {
        float x = 0;
        float y = 0;
        float radius = 0;
        FillMode fill;
    };

    // Starts the drawing afresh, as a canvas being wiped does; the fill
    // stays.
    void clear() override { circles_.clear(); }
    void setFill(const FillMode& fill) override { fill_ = fill; }
    void drawCircle(float x, float y, float radius) override;

    const std::vector<Circle>& circles() const { return circles_; }

    // Draws every circle on the surface in order, with its own fill or,
    // without the marking, none.
    void playBack(DrawingSurface& surface, bool marking) const;

private:
    FillMode fill_;
    std::vector<Circle> circles_;
};
