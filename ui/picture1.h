#pragma once

#include "circlepainter.h"
#include "drawingsurface.h"

#include <QFrame>
#include <QImage>
#include <QPainter>

// The canvas: a persistent image of the drawing area inside a sunken
// border. Drawing paints into the image at once and asks for a repaint of
// just the changed rectangle; a repaint copies only the damaged part of the
// image to the screen. The painter on the image stays open from one circle
// to the next, since opening one costs about as much as painting a small
// circle. Qt copies an image that is being painted on rather than sharing
// it, so no copy of the picture changes under its holder; a clear ends the
// painter first.
//
// The image has the screen's device pixel ratio, so circles are painted at
// the screen's own resolution on a dense screen while the canvas keeps its
// coordinates; at a ratio of 1 it is the drawing area pixel for pixel.
class Picture1 : public QFrame, public DrawingSurface {
    Q_OBJECT

public:
    static constexpr int kOuterSize = 702;

    explicit Picture1(QWidget* parent = nullptr);

    void clear() override;
    void setFill(const FillMode& fill) override;
    void drawCircle(float x, float y, float radius) override;

    // The picture as drawn, in drawing-area coordinates (times the device
    // pixel ratio the image was made at).
    const QImage& image() const { return image_; }
    FillMode fill() const { return fill_; }

    static QColor backgroundColour() { return CirclePainter::backgroundColour(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void makeImage();
    void endPainting();

    QImage image_;
    // Open on image_ while circles are drawn; declared after it, so that it
    // ends before the image goes.
    QPainter painter_;
    FillMode fill_;
};
