#pragma once

#include "growthtimeline.h"
#include "paintersurface.h"
#include "patternrecording.h"
#include "pictureoptions.h"

#include <QImage>
#include <QPainter>

#include <memory>

// The frames of a run's video as the canvas shows them while the run
// grows: the recorded circles painted one after the other onto one
// picture with the canvas's own painting, and the picture taken as each
// frame's last circle is drawn. So frame k is the canvas after its last
// element, and at the canvas's side, unfitted, pixel for pixel; the last
// frame is the run's PNG. The picture is placed as a PatternPicture is,
// a fitted one at the scale of the finished pattern throughout.
class GrowthFrames {
public:
    // The recording and the timeline must outlive the frames.
    GrowthFrames(const PatternRecording& recording, const PictureOptions& options,
                 const GrowthTimeline& timeline);
    ~GrowthFrames();
    GrowthFrames(const GrowthFrames&) = delete;
    GrowthFrames& operator=(const GrowthFrames&) = delete;

    // False when there is no memory for the picture.
    bool begin();
    // The picture of that frame, painted on from the one before: frames
    // are asked for in order, or the last one straight away.
    const QImage& paint(int frame);
    int side() const { return side_; }

private:
    const PatternRecording& recording_;
    const GrowthTimeline& timeline_;
    PictureOptions options_;
    int side_;
    QImage image_;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<PainterSurface> surface_;
    std::size_t drawn_ = 0;
};
