#pragma once

#include "chartfile.h"
#include "paintersurface.h"

#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <memory>

class OutputFile;

// A run's pattern painted into a picture file as the run draws it: a PNG
// image or an SVG drawing of `side` pixels, the canvas scaled about its
// origin so that the pattern centre keeps its place relative to the side.
// After the run its owner may paint over the pattern, in canvas pixels,
// before finish() writes the file.
class PatternPicture {
public:
    using Format = ChartFile::Format;

    // The file must be open and outlive the picture.
    PatternPicture(Format format, OutputFile& file, int side);
    ~PatternPicture();
    PatternPicture(const PatternPicture&) = delete;
    PatternPicture& operator=(const PatternPicture&) = delete;

    // False when there is no memory for the image.
    bool begin();
    // What the run draws on.
    DrawingSurface& surface() { return *surface_; }
    // For painting over the pattern, in canvas pixels, once the run is done.
    QPainter& painter() { return *painter_; }
    // Ends the painting and writes the picture out; false when writing
    // failed. The file is still to be committed.
    bool finish();

private:
    Format format_;
    OutputFile& file_;
    int side_;
    QImage image_;
    std::unique_ptr<QSvgGenerator> generator_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<PainterSurface> surface_;
};
