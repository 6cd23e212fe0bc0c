#pragma once

#include "fillmode.h"

// What a drawing run needs of a canvas.
//
// Contract:
// - clear() wipes the whole drawing area to the background colour; it does
//   not change the fill.
// - setFill() only changes the fill used by later drawCircle() calls; it
//   paints nothing. The fill outlives the run: no run resets it.
// - drawCircle() paints one whole circle at once: its inside as the current
//   fill says, then its outline in the surface's own outline colour. The
//   centre is an absolute canvas point in pixels, y growing downward.
//   Whatever falls outside the drawing area is clipped silently.
// All calls come from the thread that runs the simulation, between two
// yields of the run; none is ever made from inside a yield by the run that
// yielded.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    virtual void clear() = 0;
    virtual void setFill(const FillMode& fill) = 0;
    virtual void drawCircle(float x, float y, float radius) = 0;
};
