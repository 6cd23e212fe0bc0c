#include "patternrecording.h"

void PatternRecording::drawCircle(float x, float y, float radius)
{
    circles_.push_back({x, y, radius, fill_});
}

void PatternRecording::playBack(DrawingSurface& surface, bool marking) const
{
    // One setFill per change, as the run makes them: a surface that writes
    // its state out (an SVG) writes it once for a whole stretch.
    bool first = true;
    FillMode current;
    for (const Circle& circle : circles_) {
        const FillMode fill = marking ? circle.fill : FillMode::transparent();
        if (first || fill != current) {
            surface.setFill(fill);
            current = fill;
            first = false;
        }
        surface.drawCircle(circle.x, circle.y, circle.radius);
    }
}
