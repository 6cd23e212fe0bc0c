#include "growthframes.h"

#include "patternpicture.h"
#include "picturemetadata.h"

GrowthFrames::GrowthFrames(const PatternRecording& recording, const PictureOptions& options,
                           const GrowthTimeline& timeline)
    : recording_(recording), timeline_(timeline), options_(options),
      side_(options.size.value_or(PictureOptions::kDefaultSide))
{
}

GrowthFrames::~GrowthFrames()
{
    if (painter_)
        painter_->end();
}

bool GrowthFrames::begin()
{
    image_ = PictureMetadata::blankImage(QSize(side_, side_), options_);
    if (image_.isNull())
        return false;
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setTransform(PatternPicture::placement(recording_, side_, options_.fit));
    surface_ = std::make_unique<PainterSurface>(*painter_, QRect(0, 0, side_, side_));
    return true;
}

const QImage& GrowthFrames::paint(int frame)
{
    const std::vector<PatternRecording::Circle>& circles = recording_.circles();
    const auto shown = std::min(static_cast<std::size_t>(timeline_.elementsAt(frame)), circles.size());
    // One setFill per circle is what the run made where the fill changes,
    // and no more than a stored value elsewhere: the painter sets its pen
    // and brush for every circle anyway.
    for (; drawn_ < shown; ++drawn_) {
        const PatternRecording::Circle& circle = circles[drawn_];
        surface_->setFill(options_.marking.value_or(true) ? circle.fill : FillMode::transparent());
        surface_->drawCircle(circle.x, circle.y, circle.radius);
    }
    return image_;
}
