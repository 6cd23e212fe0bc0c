#pragma once

#include <QFileInfo>
#include <QString>

#include <optional>

// The two formats of every picture the tool writes: PNG images and SVG
// drawings, told by a file name's suffix (.png or .svg, in any case).
enum class PictureFormat { png, svg };

// The format a file name asks for, or nothing for another suffix or none.
inline std::optional<PictureFormat> pictureFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFormat::png;
    if (suffix == QLatin1String("svg"))
        return PictureFormat::svg;
    return std::nullopt;
}
