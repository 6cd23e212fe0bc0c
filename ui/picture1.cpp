#include "picture1.h"

#include "circlepainter.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

Picture1::Picture1(QWidget* parent) : QFrame(parent)
{
    setObjectName("Picture1");
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    resize(kOuterSize, kOuterSize);
    // The image covers the whole drawing area, so nothing under it needs
    // erasing before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    image_ = QImage(contentsRect().size(), QImage::Format_RGB32);
    image_.fill(backgroundColour());
}

void Picture1::clear()
{
    image_.fill(backgroundColour());
    update(contentsRect());
}

void Picture1::setFill(const FillMode& fill)
{
    fill_ = fill;
}

void Picture1::drawCircle(float x, float y, float radius)
{
    {
        QPainter painter(&image_);
        CirclePainter::paintCircle(painter, fill_, x, y, radius);
    }
    // The circle's box, widened for the pen and the antialiased edge.
    const double reach = std::abs(radius) + 2;
    const QRect box = QRectF(x - reach, y - reach, 2 * reach, 2 * reach).toAlignedRect();
    const QRect dirty = box.intersected(image_.rect());
    if (!dirty.isEmpty())
        update(dirty.translated(contentsRect().topLeft()));
}

void Picture1::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QRect target = event->rect().intersected(area);
    if (!target.isEmpty())
        painter.drawImage(target, image_, target.translated(-area.topLeft()));
    drawFrame(&painter);
}
