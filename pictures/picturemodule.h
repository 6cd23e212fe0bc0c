#pragma once

#include "pictures.h"

#include <QApplication>

#include <memory>

// The pictures module's own Pictures: each picture class behind the
// interface the tool sees. Made once, it starts the GUI application that
// painting and fonts need (on the offscreen platform: the tool shows no
// window) unless the program has an application already, as the window's
// tests and the benchmarks do.
class PictureModule : public Pictures {
public:
    PictureModule();
    ~PictureModule() override;

    std::unique_ptr<Pattern> pattern(Format format, OutputSink& file,
                                     const PictureOptions& options) const override;
    std::unique_ptr<Analysis> analysis(Format format, OutputSink& file,
                                       const PictureOptions& options) const override;
    Size chartSize(const PictureOptions& options) const override;
    bool chartFits(const PictureOptions& options) const override;
    bool writeDivergenceChart(const CommandLineView& view,
                              std::optional<MeanAbsence::Reason> noMean, Format format,
                              OutputSink& file, const PictureOptions& options) const override;
    bool writeSweepChart(const std::vector<SweepPoint>& points, const BifurcationDensity& density,
                         const std::string& parameterName, bool wholeDegrees, Format format,
                         OutputSink& file, const PictureOptions& options,
                         const std::function<void(long done, long total)>& onProgress) const override;
    Written writeMap(const MapGrid& grid, MapMeasure measure, Format format, OutputSink& file,
                     const PictureOptions& options) const override;
    std::unique_ptr<GrowthFrames> growthFrames(const PatternRecording& recording,
                                               const PictureOptions& options,
                                               const GrowthTimeline& timeline) const override;
    std::shared_ptr<const QImage> sweepFrame(const PatternRecording& pattern,
                                             const PictureOptions& options,
                                             const std::string& label) const override;

private:
    // What the application is made with: it keeps them as long as it lives.
    int argc_ = 1;
    char name_[12] = "orbelle-cli";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

// The module's one entry, versioned: a new, owned PictureModule.
extern "C" __attribute__((visibility("default"))) Pictures* orbellePictures2();
