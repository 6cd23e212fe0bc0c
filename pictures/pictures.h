#pragma once

#include "meanabsence.h"
#include "patternanalysis.h"
#include "pictureformat.h"
#include "pictureoptions.h"
#include "sweeppoint.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BifurcationDensity;
class CommandLineView;
class DrawingSurface;
class ElementTable;
class GrowthTimeline;
struct MapGrid;
class OutputSink;
class PatternRecording;
class QImage;

// Every picture and chart orbelle-cli draws, as its pictures module
// (orbelle-pictures.so) makes them. The module brings Qt Gui, Svg and
// Charts, with a GUI application on a platform that needs no display, and
// is loaded only by a command that draws, so that a text run starts
// without them; its one entry, orbellePictures2(), gives this object.
//
// What crosses between the two is the tool's own types and the standard
// library's, never Qt's, so that the tool needs no Qt of its own; a
// picture (QImage) only by reference, made and freed by the module, and
// passed on unopened to the video codecs. Every
// file is written through an OutputSink, so that a failed write or the
// user's interruption is known where the tool keeps it.
class Pictures {
public:
    using Format = PictureFormat;
    // What a map's cells are coloured by: the run's mean divergence, its
    // outermost band's parastichy pair, or that pair's class.
    enum class MapMeasure { mean, pair, pairClass };
    // How writing a picture went.
    enum class Written { done, failed, noMemory };
    // A picture's size in pixels.
    struct Size {
        int width = 0;
        int height = 0;
    };

    // A run's pattern as a picture: the run draws on it as it grows, then
    // finish() writes it out (false when writing failed; the file is still
    // to be committed).
    class Pattern {
    public:
        virtual ~Pattern() = default;
        virtual DrawingSurface& surface() = 0;
        virtual bool finish() = 0;
    };

    // An analysis as a picture: the pattern, drawn by the run, with its
    // bands' parastichies painted over it and their legend beside it by
    // finish().
    class Analysis {
    public:
        virtual ~Analysis() = default;
        virtual DrawingSurface& surface() = 0;
        virtual bool finish(const ElementTable& table, const PatternAnalysis& analysis,
                            const std::vector<PatternAnalysis::Band>& bands) = 0;
    };

    // The frames of a run's video as the canvas shows them while the run
    // grows, paced by a timeline; frames are asked for in order, or the
    // last one straight away. The picture stays the frames' own.
    class GrowthFrames {
    public:
        virtual ~GrowthFrames() = default;
        virtual const QImage& paint(int frame) = 0;
    };

    virtual ~Pictures() = default;

    // A PNG or SVG pattern picture writing into the open file, which must
    // outlive it; null when there is no memory for the image.
    virtual std::unique_ptr<Pattern> pattern(Format format, OutputSink& file,
                                             const PictureOptions& options) const = 0;
    virtual std::unique_ptr<Analysis> analysis(Format format, OutputSink& file,
                                               const PictureOptions& options) const = 0;

    // A chart's size in pixels, and whether a PNG of it can be had now:
    // asked before the runs, so that a size too large for the memory costs
    // none.
    virtual Size chartSize(const PictureOptions& options) const = 0;
    virtual bool chartFits(const PictureOptions& options) const = 0;
    // A completed run's divergences against the element, with the running
    // mean and its distance from the reference angle; `noMean` says why the
    // run has no mean, if it has none.
    virtual bool writeDivergenceChart(const CommandLineView& view,
                                      std::optional<MeanAbsence::Reason> noMean, Format format,
                                      OutputSink& file, const PictureOptions& options) const = 0;
    // A sweep's density bifurcation diagram, of the points and of the
    // divergences counted as the runs ended; `wholeDegrees` when every run
    // has one step per degree. Tells how far the drawing got (`done` of
    // `total`) and stops between two parts of it once the file says the
    // user has interrupted.
    virtual bool writeSweepChart(const std::vector<SweepPoint>& points,
                                 const BifurcationDensity& density, const std::string& parameterName,
                                 bool wholeDegrees, Format format, OutputSink& file,
                                 const PictureOptions& options,
                                 const std::function<void(long done, long total)>& onProgress) const = 0;
    virtual Written writeMap(const MapGrid& grid, MapMeasure measure, Format format,
                             OutputSink& file, const PictureOptions& options) const = 0;

    // The recording and the timeline must outlive the frames; null when
    // there is no memory for the picture.
    virtual std::unique_ptr<GrowthFrames> growthFrames(const PatternRecording& recording,
                                                       const PictureOptions& options,
                                                       const GrowthTimeline& timeline) const = 0;
    // One frame of a sweep's video: the value's pattern with its label;
    // null when there is no memory for it. Safe on several threads at once.
    virtual std::shared_ptr<const QImage> sweepFrame(const PatternRecording& pattern,
                                                     const PictureOptions& options,
                                                     const std::string& label) const = 0;
};
