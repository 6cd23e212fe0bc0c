#pragma once

#include "pictureoptions.h"

#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class OutputFile;
class QChart;

// Renders a chart into a picture file, as PNG or as SVG, without showing
// any window. The chart is laid out at kSize and drawn scaled to the
// picture's size, its texts and lines with it, so that it looks the same
// at any size.
class ChartFile {
public:
    enum class Format { png, svg };

    // The format a file name asks for by its suffix (.png or .svg, in any
    // case), or nothing.
    static std::optional<Format> formatOf(const QString& path);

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
    static bool write(std::unique_ptr<QChart> chart, Format format, OutputFile& file,
                      const PictureOptions& options = {});
};
