#pragma once

#include "commandlineview.h"
#include "lineverdict.h"
#include "pictures.h"
#include "outputoptions.h"
#include "parameteroptions.h"
#include "pictureoptions.h"
#include "subcommandline.h"


#include <optional>
#include <string>
#include <vector>

// The command line of a map, read and checked: the two parameters mapped
// and their values, the fixed parameters, what colours the cells, the
// outputs and the jobs. Reading opens no file, prints nothing and runs
// nothing.
class MapLine {
public:
    MapLine();

    // Values along each axis: 1 to this many.
    static constexpr int kMaxValues = 1024;

    // One axis of the map as the command line gives it: PARAM FROM TO N.
    struct Axis {
        Parameter parameter = Parameter::M;
        double from = 0;
        double to = 0;
        // N values from FROM to TO, in increasing order.
        std::vector<double> values;
    };

    // A measure by the name --measure gives it ("mean", "pair", "class"),
    // and back: what the JSON calls it.
    static std::optional<Pictures::MapMeasure> measureNamed(const std::string& name);
    static std::string nameOf(Pictures::MapMeasure measure);

    // Whether the map goes on; the help or a usage error otherwise.
    // `program`: how the tool was called, for the help.
    LineVerdict read(const std::vector<std::string>& arguments,
                     const std::string& program = "orbelle-cli");

    // After a read that goes on:
    const Axis& x() const { return x_; }
    const Axis& y() const { return y_; }
    int jobs() const { return jobs_; }
    Pictures::MapMeasure measure() const { return measure_; }
    const CommandLineView::Texts& texts() const { return texts_; }
    // The outputs given: a picture, --png or --svg, at least.
    std::optional<std::string> png() const { return outputs_.path(OutputOptions::Output::png); }
    std::optional<std::string> svg() const { return outputs_.path(OutputOptions::Output::svg); }
    std::optional<std::string> csv() const { return outputs_.path(OutputOptions::Output::csv); }
    std::optional<std::string> json() const { return outputs_.path(OutputOptions::Output::json); }
    PictureOptions pictureOptions() const { return pictures_; }
    // The command line that makes the same outputs again.
    std::string command() const { return pictures_.command; }
    // --mean-from: the first element the mean counts.
    int meanFrom() const { return pictures_.meanFrom; }

    // The outputs it names, and how their pictures are drawn.
    const OutputOptions& outputs() const { return outputs_; }

    // --refine LEVELS: 0 for a plain map. The axes' values are then the
    // final grid's, (N - 1) 2^LEVELS + 1 of them, and the starting grid
    // every 2^LEVELS-th.
    int refineLevels() const { return refineLevels_; }
    // --refine-tolerance, for a mean map: how far apart two means may be
    // and count as alike.
    double refineTolerance() const { return refineTolerance_; }
    // --show-runs: the picture tells the cells run from those filled.
    bool showRuns() const { return pictures_.showRuns; }
    // The counts of values the command line gives, before refinement.
    int xStartCount() const { return xStart_; }
    int yStartCount() const { return yStart_; }

private:
    std::optional<LineVerdict> readAxis(const std::vector<std::string>& texts, const std::string& name,
                                        Axis& axis) const;
    std::optional<LineVerdict> readRefinement();

    SubcommandLine line_;
    OutputOptions outputs_;
    CommandLineOption measureOption_;
    CommandLineOption refineOption_;
    CommandLineOption toleranceOption_;
    CommandLineOption showRunsOption_;

    Axis x_;
    Axis y_;
    int jobs_ = 1;
    Pictures::MapMeasure measure_ = Pictures::MapMeasure::mean;
    int refineLevels_ = 0;
    double refineTolerance_ = 0;
    int xStart_ = 1;
    int yStart_ = 1;
    CommandLineView::Texts texts_;
    PictureOptions pictures_;
};
