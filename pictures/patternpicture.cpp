#include "patternpicture.h"

#include "outputsink.h"
#include "paintersurface.h"
#include "picturemetadata.h"
#include "pngoutput.h"
#include "svgdrawing.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

// The canvas's pen, one canvas pixel wide.
constexpr double kOutline = 1;

// The smallest rectangle, in canvas pixels, that holds every circle with
// an outline `outline` wide centred on its edge; empty without a circle.
// Circles of no finite place are left out.
QRectF extentOf(const PatternRecording& recording, double outline)
{
    QRectF area;
    for (const PatternRecording::Circle& circle : recording.circles()) {
        const double reach = std::abs(static_cast<double>(circle.radius)) + outline / 2;
        if (!std::isfinite(circle.x) || !std::isfinite(circle.y) || !std::isfinite(reach))
            continue;
        const QRectF box(circle.x - reach, circle.y - reach, 2 * reach, 2 * reach);
        area = area.isNull() ? box : area.united(box);
    }
    return area;
}

PictureOptions sized(int side)
{
    PictureOptions options;
    options.size = side;
    return options;
}

} // namespace

PatternPicture::PatternPicture(Format format, OutputSink& file, const PictureOptions& options)
    : format_(format), file_(file), options_(options),
      side_(options.size.value_or(PictureOptions::kDefaultSide))
{
}

PatternPicture::PatternPicture(Format format, OutputSink& file, int side)
    : PatternPicture(format, file, sized(side))
{
}

PatternPicture::~PatternPicture()
{
    if (painter_ && painter_->isActive())
        painter_->end();
}

bool PatternPicture::begin()
{
    // The image is made before the run, so that a side too large for the
    // memory costs no run.
    const QSize size(side_ + room_, side_);
    if (format_ == Format::png) {
        image_ = PictureMetadata::blankImage(size, options_);
        return !image_.isNull();
    }
    drawing_ = std::make_unique<SvgDrawing>(size);
    return true;
}

QTransform PatternPicture::placement(const PatternRecording& recording, int side, bool fit)
{
    const QRectF extent = extentOf(recording, kOutline);
    QTransform transform;
    if (!fit || extent.isEmpty()) {
        // At the canvas's own side the scale is one and nothing is
        // transformed.
        const double scale = side / static_cast<double>(PictureOptions::kDefaultSide);
        if (scale != 1)
            transform.scale(scale, scale);
        return transform;
    }
    // Two pixels at least, for the antialiased rim past the outlines.
    const double margin = std::max(2.0, side * kFitMargin);
    const double scale = (side - 2 * margin) / std::max(extent.width(), extent.height());
    transform.translate(side / 2.0, side / 2.0);
    transform.scale(scale, scale);
    transform.translate(-extent.center().x(), -extent.center().y());
    return transform;
}

void PatternPicture::paintPattern()
{
    if (format_ == Format::png)
        painter_ = std::make_unique<QPainter>(&image_);
    else {
        painter_ = std::make_unique<QPainter>(drawing_.get());
        if (options_.background == PictureOptions::Background::white)
            painter_->fillRect(QRect(0, 0, side_ + room_, side_), Qt::white);
    }
    if (room_ > 0)
        painter_->setClipRect(QRect(0, 0, side_, side_));
    painter_->setTransform(placement(recording_, side_, options_.fit));
    // The canvas's own painting, its clearing aside: the picture already
    // has its background.
    PainterSurface surface(*painter_, QRect(0, 0, side_, side_));
    recording_.playBack(surface, options_.marking.value_or(true));
}

QPainter& PatternPicture::painter()
{
    if (!painter_)
        paintPattern();
    return *painter_;
}

bool PatternPicture::finish()
{
    if (format_ == Format::png ? image_.isNull() : !drawing_)
        return false;
    painter();
    painter_->end();
    const QString description =
        !description_.isEmpty()
            ? description_
            : QStringLiteral("A phyllotaxis pattern of %1 elements").arg(recording_.circles().size());
    if (format_ == Format::png) {
        PictureMetadata::stamp(image_, options_, title_, description);
        return PngOutput::write(image_, file_);
    }
    drawing_->setTitle(title_);
    drawing_->setDescription(PictureMetadata::svgDescription(options_, description));
    const QByteArray document = drawing_->document();
    const bool written =
        file_.write(document.constData(), static_cast<std::size_t>(document.size()));
    return written && !file_.failed();
}
