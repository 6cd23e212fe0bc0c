#pragma once

#include "pictureformat.h"
#include "commandlineview.h"
#include "lineverdict.h"
#include "outputoptions.h"
#include "pictureoptions.h"
#include "subcommandline.h"

#include <optional>
#include <string>
#include <vector>

// The command line of a single run, read and checked: the parameters, the
// outputs and their options. Reading opens no file and prints nothing.
class SingleRunLine {
public:
    SingleRunLine();

    // Whether the run goes on; the help, the version or a usage error
    // otherwise.
    // `program`: how the tool was called, for the help.
    LineVerdict read(const std::vector<std::string>& arguments,
                     const std::string& program = "orbelle-cli");

    // After a read that goes on:
    CommandLineView::Texts texts() const { return line_.parameters().texts(line_.parser()); }
    bool printsProgress() const { return line_.parser().isSet(progress_); }
    // The side of the pattern pictures: --size, else the canvas's.
    int side() const { return pictures_.size.value_or(PictureOptions::kDefaultSide); }
    std::optional<std::string> png() const { return outputs_.path(OutputOptions::Output::png); }
    std::optional<std::string> svg() const { return outputs_.path(OutputOptions::Output::svg); }
    std::optional<std::string> csv() const { return outputs_.path(OutputOptions::Output::csv); }
    std::optional<std::string> plot() const { return outputs_.path(OutputOptions::Output::plot); }
    std::optional<std::string> json() const { return outputs_.path(OutputOptions::Output::json); }
    std::optional<std::string> video() const { return outputs_.path(OutputOptions::Output::video); }
    // The format the --video file asks for by its suffix.
    std::optional<VideoFormat::Kind> videoFormat() const { return outputs_.videoFormat(); }
    // The format the --plot file asks for by its suffix.
    PictureFormat plotFormat() const
    {
        return outputs_.plotFormat().value_or(PictureFormat::png);
    }
    // Whether any output is given, "-" included; without one the run
    // prints its mean.
    bool anyOutput() const { return outputs_.anyOutput(); }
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
    CommandLineOption progress_;
    PictureOptions pictures_;
};
