#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QGraphicsItem;
class QGraphicsSimpleTextItem;

// The texts a chart's page adds beside its plots (titles, notes, scale
// labels), as items of the page's scene.
class ChartText {
public:
    // A text at its parent's origin, for the caller to place.
    static QGraphicsSimpleTextItem* add(QGraphicsItem* parent, const QString& text,
                                        const QFont& font, const QColor& colour);
    // A text centred on a point of its parent.
    static void addCentred(QGraphicsItem* parent, const QString& text, const QFont& font,
                           const QColor& colour, QPointF centre);
};
