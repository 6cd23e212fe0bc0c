#pragma once

#include "drawingsurface.h"

#include <QRect>

class QPainter;

// A drawing surface on any paint device, through a painter that its owner
// has begun and keeps open for the whole run (an image, an SVG generator).
// The painter's transform maps canvas pixels to the device, so a scaled
// painter gives a larger copy of the canvas's picture. clear() paints the
// device's whole area, given in device pixels, whatever the transform.
class PainterSurface : public DrawingSurface {
public:
    PainterSurface(QPainter& painter, const QRect& deviceArea);

    void clear() override;
    void setFill(const FillMode& fill) override;
    void drawCircle(float x, float y, float radius) override;

private:
    QPainter& painter_;
    QRect deviceArea_;
    FillMode fill_;
};
