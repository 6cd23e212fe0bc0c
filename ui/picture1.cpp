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
    makeImage();
}

void Picture1::makeImage()
{
    endPainting();
    const qreal ratio = devicePixelRatioF();
    image_ = QImage(contentsRect().size() * ratio, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(backgroundColour());
}

void Picture1::clear()
{
    // A run starts afresh at the screen's ratio of the moment, should the
    // window have moved to another screen since the image was made.
    endPainting();
    if (image_.devicePixelRatio() != devicePixelRatioF())
        makeImage();
    else
        image_.fill(backgroundColour());
    update(contentsRect());
}

void Picture1::setFill(const FillMode& fill)
{
    fill_ = fill;
}

void Picture1::drawCircle(float x, float y, float radius)
{
    if (!painter_.isActive())
        painter_.begin(&image_);
    CirclePainter::paintCircle(painter_, fill_, x, y, radius);
    // The circle's box, widened for the pen and the antialiased edge.
    const double reach = std::abs(radius) + 2;
    const QRect box = QRectF(x - reach, y - reach, 2 * reach, 2 * reach).toAlignedRect();
    const QRect dirty = box.intersected(QRect(QPoint(), contentsRect().size()));
    if (!dirty.isEmpty())
        update(dirty.translated(contentsRect().topLeft()));
}

void Picture1::endPainting()
{
    if (painter_.isActive())
        painter_.end();
}

void Picture1::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QRect target = event->rect().intersected(area);
    if (!target.isEmpty()) {
        // The source is in the image's own pixels.
        const qreal ratio = image_.devicePixelRatio();
        const QRectF source = target.translated(-area.topLeft());
        painter.drawImage(QRectF(target), image_,
                          QRectF(source.topLeft() * ratio, source.size() * ratio));
    }
    // A circle's repaint lies inside the drawing area, where the border
    // has no pixel; drawing the border anyway costs more than the copy.
    if (!area.contains(event->rect()))
        drawFrame(&painter);
}
