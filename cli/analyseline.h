#pragma once

#include "commandlineview.h"
#include "lineverdict.h"
#include "outputoptions.h"
#include "pictureoptions.h"
#include "subcommandline.h"


#include <optional>
#include <string>
#include <vector>

// The command line of an analysis, read and checked: the parameters, the
// bands and the outputs. Reading opens no file and prints nothing.
class AnalyseLine {
public:
    AnalyseLine();

    static constexpr const char* kCommand = "analyse";

    // Whether the analysis goes on; the help or a usage error otherwise.
    // `program`: how the tool was called, for the help.
    LineVerdict read(const std::vector<std::string>& arguments,
                     const std::string& program = "orbelle-cli");

    // After a read that goes on:
    CommandLineView::Texts texts() const { return line_.parameters().texts(line_.parser()); }
    // --bands: 1 to kMaxElement, and no more than Imax;
    // nothing for bands of the default size.
    std::optional<int> bandCount() const { return bandCount_; }
    std::optional<std::string> svg() const { return outputs_.path(OutputOptions::Output::svg); }
    std::optional<std::string> png() const { return outputs_.path(OutputOptions::Output::png); }
    std::optional<std::string> csv() const { return outputs_.path(OutputOptions::Output::csv); }
    std::optional<std::string> json() const { return outputs_.path(OutputOptions::Output::json); }
    // Whether the table is printed: not when an output takes the standard
    // output.
    bool printsTable() const { return !outputs_.toStandardOutput(); }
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
    CommandLineOption bands_;
    CommandLineOption marking_;

    std::optional<int> bandCount_;
    PictureOptions pictures_;
};
