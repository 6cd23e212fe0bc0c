#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <memory>

// A paint device that makes a compact SVG of what is painted on it: each
// primitive an element of its own (a circle, a polyline per line, a rect,
// a path, a text) holding its geometry alone, in the coordinates it was
// painted in, and the pen, the brush and the transform written once, on a
// group, for every stretch of primitives that share them. Qt's own
// generator writes all of its state again at each change, which for a
// pattern is every circle.
//
// What the pictures paint is supported: solid pens (cosmetic or not) and
// solid brushes, any affine transform, opacity. Gradients and patterns are
// painted in their brush's colour; pixmaps, images and clipping are not
// painted.
class SvgDrawing : public QPaintDevice {
public:
    // A drawing of `size` pixels, its view box the same.
    explicit SvgDrawing(QSize size);
    ~SvgDrawing() override;
    SvgDrawing(const SvgDrawing&) = delete;
    SvgDrawing& operator=(const SvgDrawing&) = delete;

    void setTitle(const QString& title) { title_ = title; }
    void setDescription(const QString& description) { description_ = description; }

    QPaintEngine* paintEngine() const override;

    // The whole SVG document, with what was painted until now.
    QByteArray document() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;

    QSize size_;
    QString title_;
    QString description_;
    std::unique_ptr<Engine> engine_;
};
