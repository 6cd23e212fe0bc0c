/*
 * Makes the fonts and the plain text items of a page, each item owned by its parent.
 */
#include "charttext.h"

#include <QBrush>
#include <QGraphicsSimpleTextItem>

QFont ChartText::font(int pixels, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QGraphicsSimpleTextItem* ChartText::add(QGraphicsItem* parent, const QString& text,
                                        const QFont& font, const QColor& colour)
{
    auto* item = new QGraphicsSimpleTextItem(text, parent);
    item->setFont(font);
    item->setBrush(colour);
    return item;
}

void ChartText::addCentred(QGraphicsItem* parent, const QString& text, const QFont& font,
                           const QColor& colour, QPointF centre)
{
    QGraphicsSimpleTextItem* item = add(parent, text, font, colour);
    // The item's position is its origin, so half its extent is taken off: a 100 by 20 text centred
    // on (600, 20) starts at (550, 10).
    item->setPos(centre - item->boundingRect().center());
}
