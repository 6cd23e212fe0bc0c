#pragma once

#include "chartfile.h"
#include "patternrecording.h"
#include "pictureoptions.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <memory>

class OutputSink;
class SvgDrawing;

// A run's pattern as a picture file: a PNG image or an SVG drawing of
// side × side pixels (the options' size, the canvas's side by default).
// The run draws on a recording, and the picture is painted from it once
// the run is done: the canvas scaled about its origin so that the pattern
// centre keeps its place relative to the side, or, with fit, the whole
// pattern scaled to fill the picture within a small margin. Either way the
// outlines are the canvas's pen scaled with the circles, and at the
// canvas's own side, unfitted, the PNG is the canvas pixel for pixel.
//
// After the run its owner may paint over the pattern through painter(),
// in canvas pixels, before finish() writes the file.
class PatternPicture {
public:
    using Format = ChartFile::Format;

    // A fitted picture's margin on each side, as a part of its side.
    static constexpr double kFitMargin = 0.025;

    // The file must be open and outlive the picture.
    PatternPicture(Format format, OutputSink& file, const PictureOptions& options);
    // A picture of that side, with the options' defaults otherwise.
    PatternPicture(Format format, OutputSink& file, int side);
    ~PatternPicture();
    PatternPicture(const PatternPicture&) = delete;
    PatternPicture& operator=(const PatternPicture&) = delete;

    // Room beside the pattern, on its right, before begin(): the picture
    // is that many pixels wider, and the pattern is cut at its square as at
    // the picture's edges (in a PNG; an SVG draws no clip, so its owner
    // covers what crosses into the room).
    void setRoomBeside(int pixels) { room_ = pixels; }
    int roomBeside() const { return room_; }

    // False when there is no memory for the image.
    bool begin();
    // What the run draws on.
    DrawingSurface& surface() { return recording_; }
    // The first call paints the pattern drawn so far; the painter then
    // paints over it in canvas pixels.
    QPainter& painter();
    int side() const { return side_; }

    // What the file says it shows: by default "Orbelle pattern" and the
    // count of its elements.
    void setTitle(const QString& title) { title_ = title; }
    void setDescription(const QString& description) { description_ = description; }

    // Ends the painting and writes the picture out, with what it says of
    // itself; false when writing failed. The file is still to be committed.
    bool finish();

    // Canvas pixels to picture pixels, for a picture of `side` of that
    // recording; a video's frames are placed the same way.
    static QTransform placement(const PatternRecording& recording, int side, bool fit);

private:
    void paintPattern();

    Format format_;
    OutputSink& file_;
    PictureOptions options_;
    int side_;
    int room_ = 0;
    QString title_ = QStringLiteral("Orbelle pattern");
    QString description_;
    PatternRecording recording_;
    QImage image_;
    std::unique_ptr<SvgDrawing> drawing_;
    std::unique_ptr<QPainter> painter_;
};
