#pragma once

#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class OutputFile;
class QChart;

// Renders a chart into a picture file, as PNG or as SVG, without showing
// any window.
class ChartFile {
public:
    enum class Format { png, svg };

    // The format a file name asks for by its suffix (.png or .svg, in any
    // case), or nothing.
    static std::optional<Format> formatOf(const QString& path);

    static constexpr QSize kSize{1200, 800};

    // Writes the chart into the open file; false when painting failed.
    static bool write(std::unique_ptr<QChart> chart, Format format, OutputFile& file,
                      QSize size = kSize);
};
