/*
 * Sets the antialiasing hint, pen and brush again for each circle, so a pen or brush left by other
 * drawing does not show.
 */
#include "circlepainter.h"

#include <QPainter>

void CirclePainter::paintCircle(QPainter& painter, const FillMode& fill, float x, float y,
                                float radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    if (fill.solid)
        painter.setBrush(QColor(fill.red, fill.green, fill.blue));
    else
        painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(x, y), radius, radius);
}
