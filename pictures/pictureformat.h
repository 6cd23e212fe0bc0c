#pragma once

#include "filename.h"

#include <optional>
#include <string>

// The two formats of every picture the tool writes: PNG images and SVG
// drawings, told by a file name's suffix (.png or .svg, in any case).
enum class PictureFormat { png, svg };

// The format a file name asks for, or nothing for another suffix or none.
inline std::optional<PictureFormat> pictureFormatOf(const std::string& path)
{
    const std::string suffix = FileName(path).suffix();
    if (suffix == "png")
        return PictureFormat::png;
    if (suffix == "svg")
        return PictureFormat::svg;
    return std::nullopt;
}
