#pragma once

#include "pictureformat.h"
#include "commandlineview.h"
#include "lineverdict.h"
#include "outputoptions.h"
#include "parameteroptions.h"
#include "pictureoptions.h"
#include "subcommandline.h"


#include <optional>
#include <string>
#include <vector>

// The command line of a sweep, read and checked: the parameter swept and
// its values, the fixed parameters, the outputs and the jobs. Reading opens
// no file, prints nothing and runs nothing.
class SweepLine {
public:
    SweepLine();

    // Whether the sweep goes on; the help or a usage error otherwise.
    // `program`: how the tool was called, for the help.
    LineVerdict read(const std::vector<std::string>& arguments,
                     const std::string& program = "orbelle-cli");

    // After a read that goes on:
    Parameter swept() const { return swept_; }
    // The swept parameter as the command line names it.
    const std::string& sweptName() const { return sweptName_; }
    // FROM, TO and STEP as read.
    double from() const { return bounds_[0]; }
    double to() const { return bounds_[1]; }
    double step() const { return bounds_[2]; }
    // FROM, FROM + STEP, … up to TO: at least one, fewer than a million.
    const std::vector<double>& values() const { return values_; }
    int jobs() const { return jobs_; }
    const CommandLineView::Texts& texts() const { return texts_; }
    // The outputs given, at least one of --csv, --plot, --video and --json.
    std::optional<std::string> csv() const { return outputs_.path(OutputOptions::Output::csv); }
    // The --plot file and its format, when given.
    std::optional<std::string> plot() const { return outputs_.path(OutputOptions::Output::plot); }
    std::optional<PictureFormat> plotFormat() const { return outputs_.plotFormat(); }
    std::optional<std::string> json() const { return outputs_.path(OutputOptions::Output::json); }
    std::optional<std::string> divergences() const
    {
        return outputs_.path(OutputOptions::Output::divergences);
    }
    // The --video file and its format, when given.
    std::optional<std::string> video() const { return outputs_.path(OutputOptions::Output::video); }
    std::optional<VideoFormat::Kind> videoFormat() const { return outputs_.videoFormat(); }
    PictureOptions pictureOptions() const { return pictures_; }
    // The command line that makes the same outputs again.
    std::string command() const { return pictures_.command; }
    // --mean-from: the first element the mean counts.
    int meanFrom() const { return pictures_.meanFrom; }

    // The outputs it names, and how their pictures are drawn.
    const OutputOptions& outputs() const { return outputs_; }

private:
    SubcommandLine line_;
    OutputOptions outputs_;

    Parameter swept_ = Parameter::M;
    std::string sweptName_;
    double bounds_[3] = {};
    std::vector<double> values_;
    int jobs_ = 1;
    CommandLineView::Texts texts_;
    PictureOptions pictures_;
};
