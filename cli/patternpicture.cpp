#include "patternpicture.h"

#include "outputfile.h"
#include "pngoutput.h"
#include "singleruncommand.h"

PatternPicture::PatternPicture(Format format, OutputFile& file, int side)
    : format_(format), file_(file), side_(side)
{
}

PatternPicture::~PatternPicture()
{
    if (painter_ && painter_->isActive())
        painter_->end();
}

bool PatternPicture::begin()
{
    if (format_ == Format::png) {
        image_ = QImage(side_, side_, QImage::Format_RGB32);
        if (image_.isNull())
            return false;
        image_.fill(Qt::white);
        painter_ = std::make_unique<QPainter>(&image_);
    } else {
        generator_ = std::make_unique<QSvgGenerator>();
        generator_->setOutputDevice(&file_.device());
        generator_->setSize(QSize(side_, side_));
        generator_->setViewBox(QRect(0, 0, side_, side_));
        generator_->setResolution(96);
        generator_->setTitle(QStringLiteral("Orbelle"));
        painter_ = std::make_unique<QPainter>(generator_.get());
    }
    // At the canvas's own size the scale is one and nothing is transformed.
    const double scale = side_ / static_cast<double>(SingleRunCommand::kDefaultSize);
    if (scale != 1)
        painter_->scale(scale, scale);
    surface_ = std::make_unique<PainterSurface>(*painter_, QRect(0, 0, side_, side_));
    return true;
}

bool PatternPicture::finish()
{
    if (!painter_)
        return false;
    // The SVG generator writes the drawing out here, through a text stream
    // that drops a failed write unsaid: the file knows.
    const bool ended = painter_->end();
    if (format_ == Format::png)
        return PngOutput::write(image_, file_);
    return ended && !file_.failed();
}
