#pragma once

#include "pictureformat.h"
#include "pictureoptions.h"

#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class OutputSink;
class QChart;
class QGraphicsScene;
class QGraphicsWidget;

// Renders a chart into a picture file, as PNG or as SVG, without showing
// any window. The chart is laid out at kSize and drawn scaled to the
// picture's size, its texts and lines with it, so that it looks the same
// at any size.
class ChartFile {
public:
    using Format = PictureFormat;

    static constexpr QSize kSize{1200, 800};

    // The options' size wide (kSize without one), its height in kSize's
    // proportion.
    static QSize sizeFor(const PictureOptions& options);
    // Whether a PNG of that size can be had now: asked before the runs, so
    // that a size too large for the memory costs none.
    static bool fitsInMemory(const PictureOptions& options);

    // Writes the chart into the open file, with what it says of itself
    // (its title, and its series for a description); false when painting
    // failed.
    static bool write(std::unique_ptr<QChart> chart, Format format, OutputSink& file,
                      const PictureOptions& options = {});
    // Writes a page of several charts and texts, laid out by its maker at
    // kSize as items of one widget, which stays the maker's. Its items draw
    // no background of their own: the picture's is under them.
    static bool write(QGraphicsWidget& page, const QString& title, const QString& description,
                      Format format, OutputSink& file, const PictureOptions& options = {});
    // Renders a scene laid out at kSize into the open file as SVG, at the
    // options' size; false when painting or writing failed.
    static bool writeSvg(QGraphicsScene& scene, const QString& title, const QString& description,
                         OutputSink& file, const PictureOptions& options);
};
