#pragma once

#include "patternrecording.h"
#include "pictureoptions.h"
#include "videoformat.h"

#include <string>

class OutputFile;
class Pictures;

// A run's video: the pattern growing frame by frame as the canvas shows
// it, then the finished pattern held, encoded into an open file. The run
// draws on the recording; the frames are painted and encoded once it is
// done, when the fitted scale and the number of frames are known.
class GrowthVideo {
public:
    // The file must be open and outlive the video.
    // The pictures paint its frames, and must outlive it.
    GrowthVideo(const Pictures& pictures, VideoFormat::Kind kind, OutputFile& file,
                const PictureOptions& options);

    // What the run draws on.
    DrawingSurface& surface() { return recording_; }

    // Paints and encodes every frame, with a progress bar of the frames on
    // a terminal; the exit status: success, or the failure said on
    // standard error (interrupted, the file's, the encoder's). The file is
    // then still to be committed.
    int write();

private:
    const Pictures& pictures_;
    VideoFormat::Kind kind_;
    OutputFile& file_;
    PictureOptions options_;
    PatternRecording recording_;
};
