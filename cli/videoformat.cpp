/*
 * Picks the video kind from the lowercased text after the last dot: clip.GIF is gif, a.gif.mp4 is
 * mp4.
 */
#include "videoformat.h"

#include <QFileInfo>

std::optional<VideoFormat::Kind> VideoFormat::of(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mp4"))
        return Kind::mp4;
    if (suffix == QLatin1String("webm"))
        return Kind::webm;
    if (suffix == QLatin1String("gif"))
        return Kind::gif;
    return std::nullopt;
}
