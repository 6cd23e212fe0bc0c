#pragma once

#include "fillmode.h"

#include <QColor>

class QPainter;

// The one way Orbelle paints a pattern's circle, shared by the window's
// canvas and the exported pictures so that both show the same pixels: an
// antialiased black outline one unit wide around an inside painted as the
// fill says. Painting follows the painter's transform, so a scaled painter
// draws the same picture larger.
class CirclePainter {
public:
    static QColor backgroundColour() { return Qt::white; }

    static void paintCircle(QPainter& painter, const FillMode& fill, float x, float y,
                            float radius);
};
