#pragma once

#include "commandlineoption.h"
#include "lineverdict.h"
#include "pictureformat.h"
#include "pictureoptions.h"
#include "videoformat.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class SubcommandLine;

// The outputs of a command and the options its pictures are drawn with,
// meaning the same in every command: --png, --svg, --csv, --plot,
// --video, --json and --divergences name the files written, "-" the standard output;
// --size, --background, --dpi and --fit shape the pictures, --fps and
// --seconds pace the video. Each command declares the outputs it has;
// reading checks them together.
class OutputOptions {
public:
    enum class Output { png, svg, csv, plot, json, video, divergences };
    static constexpr std::size_t kOutputCount = 7;

    // Every kind of output, declared once: its option's name (--png), which
    // is also how the JSON summary names it, and whether it is drawn (it
    // needs the pictures module). In this order a command opens, writes
    // and commits its outputs, its help lists them, and its summary lists
    // them, itself last.
    struct Kind {
        Output output;
        const char* name;
        bool drawn;
    };
    static constexpr std::array<Kind, kOutputCount> kKinds{{
        {Output::png, "png", true},
        {Output::svg, "svg", true},
        {Output::csv, "csv", false},
        {Output::plot, "plot", true},
        {Output::json, "json", false},
        {Output::video, "video", true},
        {Output::divergences, "divergences", false},
    }};
    static const Kind& kindOf(Output output) { return kKinds[static_cast<std::size_t>(output)]; }

    struct Declared {
        Output output;
        // What --help says of it.
        std::string description;
    };

    // How a command's --video shows its patterns: none, a run growing
    // (paced by --fps and lasting --seconds), or one frame per value of a
    // sweep (paced by --fps).
    enum class Video { none, growth, frames };

    // `patterns`: the --png and --svg pictures are patterns, which --fit
    // scales, as it does a video's; elsewhere --fit is refused.
    OutputOptions(std::initializer_list<Declared> outputs, bool patterns,
                  Video video = Video::none);

    // The declared outputs, then the picture options, to the command's parser.
    void addTo(SubcommandLine& line) const;

    // A usage error when the outputs or the picture options are wrong
    // together: a picture's name not of its format, two outputs to one
    // file or to the standard output, a picture option for a command that
    // writes no such picture, a value out of its range.
    std::optional<LineVerdict> read(const SubcommandLine& line);

    // After a read that goes on:
    std::optional<std::string> path(Output output) const;
    // The --plot file's format, told by its suffix.
    std::optional<PictureFormat> plotFormat() const { return plotFormat_; }
    // The --video file's format, told by its suffix.
    std::optional<VideoFormat::Kind> videoFormat() const { return videoFormat_; }
    bool anyOutput() const;
    // Whether an output named is drawn: only then does the command need the
    // pictures module, with its GUI application, fonts and platform.
    bool drawsPictures() const;
    // The outputs the command declares and the line names, in kKinds' order.
    std::vector<Output> named() const;
    // Whether an output is "-", the standard output.
    bool toStandardOutput() const;
    // What the command's pictures are drawn with; `command` the command line
    // that makes them again.
    PictureOptions pictureOptions(std::string command) const;

    static constexpr int kMaxDpi = 100000;

    // Whether a name stands for the standard output: "-" or another of
    // its names (/dev/stdout, /dev/fd/1).
    static bool isStandardOutput(const std::string& path);

private:

    const CommandLineOption& option(Output output) const
    {
        return outputs_[static_cast<std::size_t>(output)];
    }
    bool declared(Output output) const { return declared_[static_cast<std::size_t>(output)]; }
    // "--png, --svg or --plot": the outputs of this command that are
    // pictures, PNG ones only when asked.
    std::string pictureOutputs(bool pngOnly) const;
    // The usage error of a --video and its options, if any.
    std::optional<LineVerdict> readVideo(const SubcommandLine& line);

    // By Output, the undeclared ones too.
    std::vector<CommandLineOption> outputs_;
    std::array<bool, kOutputCount> declared_{};
    std::array<std::optional<std::string>, kOutputCount> paths_;
    bool patterns_;
    Video video_;
    CommandLineOption sizeOption_;
    CommandLineOption backgroundOption_;
    CommandLineOption dpiOption_;
    CommandLineOption fitOption_;
    CommandLineOption fpsOption_;
    CommandLineOption secondsOption_;

    std::optional<PictureFormat> plotFormat_;
    std::optional<int> size_;
    PictureOptions::Background background_ = PictureOptions::Background::white;
    std::optional<int> dpi_;
    bool fit_ = false;
    std::optional<VideoFormat::Kind> videoFormat_;
    std::optional<int> fps_;
    std::optional<double> seconds_;
};
