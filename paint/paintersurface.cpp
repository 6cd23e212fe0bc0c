/*
 * Remembers the latest fill for the circles that follow and passes them to CirclePainter.
 */
#include "paintersurface.h"

#include "circlepainter.h"

#include <QPainter>

PainterSurface::PainterSurface(QPainter& painter, const QRect& deviceArea)
    : painter_(painter), deviceArea_(deviceArea)
{
}

void PainterSurface::clear()
{
    // The circles still need the owner's transform, so it is saved around the fill.
    painter_.save();
    painter_.resetTransform();
    painter_.fillRect(deviceArea_, CirclePainter::backgroundColour());
    painter_.restore();
}

void PainterSurface::setFill(const FillMode& fill)
{
    fill_ = fill;
}

void PainterSurface::drawCircle(float x, float y, float radius)
{
    CirclePainter::paintCircle(painter_, fill_, x, y, radius);
}
