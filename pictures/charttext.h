#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QGraphicsItem;
class QGraphicsSimpleTextItem;

// The texts a chart's page adds beside its plots (titles, notes, scale
// labels), as items of the page's scene, and the face and colours every
// picture's own texts are set in.
class ChartText {
public:
    static QFont font(int pixels, bool bold = false);
    static inline const QColor kText{0x20, 0x20, 0x20};
    static inline const QColor kQuiet{0x55, 0x55, 0x55};

    // A text at its parent's origin, for the caller to place.
    static QGraphicsSimpleTextItem* add(QGraphicsItem* parent, const QString& text,
                                        const QFont& font, const QColor& colour);
    // A text centred on a point of its parent.
    static void addCentred(QGraphicsItem* parent, const QString& text, const QFont& font,
                           const QColor& colour, QPointF centre);
};
