#pragma once

#include "patternrecording.h"
#include "pictureoptions.h"

#include <QImage>
#include <QRect>
#include <QString>

// One frame of a sweep's video: the grown pattern of one value, painted
// and placed as its PNG would be, with the value written in the top-left
// corner on a white band so that it reads over the pattern.
class SweepFrame {
public:
    // A null image when there is no memory for it. Safe to call on several
    // threads at once.
    static QImage paint(const PatternRecording& pattern, const PictureOptions& options,
                        const QString& label);
    // The corner the label may cover, in a frame of that side; the rest is
    // the pattern's PNG.
    static QRect labelArea(int side);
};
