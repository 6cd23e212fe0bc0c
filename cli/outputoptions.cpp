/*
 * Declares the options that name a command's output files and shape its pictures and videos, and
 * checks them against each other once the command line is parsed. The constructor prepares an
 * option for every kind of output and marks those the command declares, addTo() registers them,
 * and read() turns the parsed values into stored paths, formats and settings, or stops at the
 * first conflict with a usage verdict. The queries and pictureOptions() only report what read()
 * stored, so they are to be used after a read that returned no verdict. The options, the declared
 * marks and the paths are arrays indexed by the numeric value of Output, which ties them to the
 * order of kKinds.
 */
#include "outputoptions.h"

#include "commandlineparser.h"
#include "filename.h"
#include "outputfile.h"
#include "outputtargets.h"
#include "subcommandline.h"

#include <algorithm>

namespace {

// "a", "a or b", "a, b or c".
std::string either(std::vector<std::string> names)
{
    // Zero or one name needs no joining word, and back() below must not run on an empty list.
    if (names.size() < 2)
        return names.empty() ? std::string() : names.front();
    const std::string last = names.back();
    names.pop_back();
    std::string text;
    // With --png, --svg and --video, the last is set aside, the loop gives "--png, --svg" and the
    // result is "--png, --svg or --video".
    for (std::size_t k = 0; k < names.size(); ++k)
        text += (k > 0 ? ", " : "") + names[k];
    return text + " or " + last;
}

// Whether a whole number from `low` to `high` is what the text holds.
std::optional<int> wholeNumber(const std::string& text, int low, int high)
{
    // Text that is no whole number and a number out of range both come back empty, so the caller's
    // one message has to state the range.
    const std::optional<int> value = SubcommandLine::wholeNumber(text);
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return value;
}

// A whole constant in a message.
std::string whole(double value)
{
    // std::to_string of a double would print six decimals, "2.000000" for 2; the cast drops any
    // fraction, so this suits whole values only.
    return std::to_string(static_cast<long long>(value));
}

// kindOf() finds a kind by its place.
constexpr bool inOrder()
{
    for (std::size_t k = 0; k < OutputOptions::kOutputCount; ++k)
        if (static_cast<std::size_t>(OutputOptions::kKinds[k].output) != k)
            return false;
    return true;
}
// Stops the build when a kind is moved or inserted out of step with the Output enumeration;
// without it, a path could be stored under one kind and reported under another.
static_assert(inOrder());

} // namespace

OutputOptions::OutputOptions(std::initializer_list<Declared> outputs, bool patterns, Video video)
    : patterns_(patterns), video_(video), sizeOption_("size", {}, "N"),
      backgroundOption_("background", "The pictures' background: white (default) or transparent.",
                        "white|transparent"),
      dpiOption_("dpi",
                 "The resolution a PNG declares, in dots per inch, 1 to " + std::to_string(kMaxDpi)
                     + ".",
                 "n"),
      fitOption_("fit", "Scale the pattern to fill its picture."),
      fpsOption_("fps",
                 "The video's frames a second, 1 to " + std::to_string(VideoFormat::kMaxFps)
                     + " (a GIF's at most " + std::to_string(VideoFormat::kMaxGifFps)
                     + "; default "
                     + std::to_string(video == Video::growth ? VideoFormat::kDefaultGrowthFps
                                                             : VideoFormat::kDefaultSweepFps)
                     + ").",
                 "N"),
      secondsOption_("seconds",
                     "How long the video's growth lasts, at most one element a frame (default "
                         + whole(VideoFormat::kDefaultSeconds) + "); the finished pattern is held "
                         + whole(VideoFormat::kHoldSeconds) + " more.",
                     "S")
{
    // Every kind gets an option, declared or not, so that an Output's value is also its index in
    // outputs_. Descriptions are filled in below for the declared ones alone.
    for (const Kind& kind : kKinds)
        outputs_.emplace_back(kind.name, std::string(), "file");
    for (const Declared& output : outputs) {
        outputs_[static_cast<std::size_t>(output.output)].setDescription(output.description);
        declared_[static_cast<std::size_t>(output.output)] = true;
    }
    // What N means for each kind of picture the command draws.
    std::vector<std::string> kinds;
    if (patterns_)
        kinds.push_back("a pattern N \xC3\x97 N (default " + std::to_string(PictureOptions::kDefaultSide)
                        + ")");
    if (declared(Output::plot))
        kinds.emplace_back("a chart N wide, 2/3 as high (default 1200)");
    // A command that draws no patterns, charts or videos is taken to draw a map.
    if (!patterns_ && !declared(Output::plot) && video_ == Video::none)
        kinds.emplace_back("a map N wide, 4/5 as high (default 1000)");
    if (video_ != Video::none)
        kinds.push_back("a video N \xC3\x97 N, at most " + std::to_string(VideoFormat::kMaxSide)
                        + ", an MP4's side even (default "
                        + std::to_string(PictureOptions::kDefaultSide) + ")");
    std::string kindList;
    // A command with patterns and a chart gets both phrases, separated by "; ", since one --size
    // applies to every picture it draws.
    for (std::size_t k = 0; k < kinds.size(); ++k)
        kindList += (k > 0 ? "; " : "") + kinds[k];
    sizeOption_.setDescription("Size of every picture, N pixels from 1 to "
                               + std::to_string(PictureOptions::kMaxSide) + ": " + kindList + ".");
    // Taken, so that it can be refused in words, but not offered.
    if (!patterns_ && video_ == Video::none)
        fitOption_.hideFromHelp();
}

// Undeclared outputs are not registered, which is why read() tests declared_ before it asks the
// parser about one. The same conditions on the kind of video guard --fps and --seconds here and in
// readVideo(), and must stay in step.
void OutputOptions::addTo(SubcommandLine& line) const
{
    for (std::size_t k = 0; k < kOutputCount; ++k)
        if (declared_[k])
            line.addOption(outputs_[k]);
    for (const CommandLineOption* option :
         {&sizeOption_, &backgroundOption_, &dpiOption_, &fitOption_})
        line.addOption(*option);
    if (video_ != Video::none)
        line.addOption(fpsOption_);
    if (video_ == Video::growth)
        line.addOption(secondsOption_);
}

// Empty both for an output that was not given and for one the command does not declare.
std::optional<std::string> OutputOptions::path(Output output) const
{
    return paths_[static_cast<std::size_t>(output)];
}

bool OutputOptions::anyOutput() const
{
    return std::any_of(paths_.begin(), paths_.end(),
                       [](const std::optional<std::string>& path) { return path.has_value(); });
}

// Counts only the kinds marked as drawn, so a line whose outputs are all of other kinds has none,
// and --size and --background are then refused.
bool OutputOptions::drawsPictures() const
{
    return std::any_of(kKinds.begin(), kKinds.end(),
                       [this](const Kind& kind) { return kind.drawn && path(kind.output); });
}

// The order is that of kKinds, whatever order the command line gave.
std::vector<OutputOptions::Output> OutputOptions::named() const
{
    std::vector<Output> outputs;
    for (const Kind& kind : kKinds)
        if (declared(kind.output) && path(kind.output))
            outputs.push_back(kind.output);
    return outputs;
}

bool OutputOptions::isStandardOutput(const std::string& path)
{
    // Every name of it: whatever else the tool prints there would mix with
    // the output.
    return OutputFile::isStandardOutput(path);
}

bool OutputOptions::toStandardOutput() const
{
    return std::any_of(paths_.begin(), paths_.end(), [](const std::optional<std::string>& path) {
        return path && isStandardOutput(*path);
    });
}

// Lists the declared options to suggest in a message. With --png, --svg and --plot declared, it
// gives "--png, --svg or --plot", or for PNG alone "--png or a .png --plot", because a chart takes
// its format from its file name.
std::string OutputOptions::pictureOutputs(bool pngOnly) const
{
    std::vector<std::string> names;
    if (declared(Output::png))
        names.emplace_back("--png");
    if (declared(Output::svg) && !pngOnly)
        names.emplace_back("--svg");
    if (declared(Output::plot))
        names.emplace_back(pngOnly ? "a .png --plot" : "--plot");
    if (declared(Output::video) && !pngOnly)
        names.emplace_back("--video");
    return either(names);
}

// The order matters: paths come first, then the chart's and video's formats, then the settings
// whose limits depend on those formats. Each result is cleared before it is read, so nothing from
// an earlier read survives a successful one; after a verdict, later fields may still hold old
// values.
std::optional<LineVerdict> OutputOptions::read(const SubcommandLine& line)
{
    const CommandLineParser& parser = line.parser();
    for (std::size_t k = 0; k < kOutputCount; ++k) {
        const CommandLineOption& output = outputs_[k];
        paths_[k] = declared_[k] && parser.isSet(output) ? std::optional(parser.value(output))
                                                         : std::nullopt;
    }

    for (std::size_t k = 0; k < kOutputCount; ++k)
        if (paths_[k] && paths_[k]->empty())
            return line.usage("--" + std::string(kKinds[k].name)
                              + " needs a file name ('-' for the standard output)");
    if (std::count_if(paths_.begin(), paths_.end(),
                      [](const std::optional<std::string>& path) {
                          return path && isStandardOutput(*path);
                      })
        > 1)
        return line.usage("only one output can go to the standard output");

    // A picture's format is its option's, and a name that says another is
    // a mistake; a name without a suffix (/dev/stdout) says none.
    for (const auto& [output, format] : {std::pair(Output::png, PictureFormat::png),
                                         std::pair(Output::svg, PictureFormat::svg)}) {
        // "--png map.svg" is refused here, as is a suffix that gives no picture format, for an
        // empty format differs from both.
        const std::optional<std::string> name = path(output);
        if (name && !FileName(*name).suffix().empty() && pictureFormatOf(*name) != format) {
            const std::string kind = kindOf(output).name;
            return line.usage("--" + kind + " writes a ." + kind + " file, not "
                              + LineVerdict::quoted(*name));
        }
    }
    plotFormat_.reset();
    if (const std::optional<std::string> plot = path(Output::plot)) {
        if (isStandardOutput(*plot))
            return line.usage(
                "--plot writes a .svg or a .png file and takes its format from the name, which "
                "'-' does not give");
        // Kept for the --dpi check below, which accepts a chart only when it is a PNG.
        plotFormat_ = pictureFormatOf(*plot);
        if (!plotFormat_)
            return line.usage("--plot writes a .svg or a .png file");
    }

    // Has to run before the --size and --background checks, which look at videoFormat_.
    if (const std::optional<LineVerdict> bad = readVideo(line))
        return *bad;

    // Compares all the outputs given, of whatever kind, since the later of two writing one file
    // would replace the earlier.
    OutputTargets targets;
    for (const std::optional<std::string>& name : paths_)
        if (name && !targets.add(*name))
            return line.usage("two outputs write the same file " + LineVerdict::quoted(*name));

    const auto forPictures = [&](const std::string& option) {
        return line.usage(option + " is for pictures; give " + pictureOutputs(false));
    };
    size_.reset();
    if (parser.isSet(sizeOption_)) {
        // The value is checked before its use, so "--size 0" is told the range even when no
        // picture is asked for.
        size_ = wholeNumber(parser.value(sizeOption_), 1, PictureOptions::kMaxSide);
        if (!size_)
            return line.usage("--size takes a whole number of pixels from 1 to "
                              + std::to_string(PictureOptions::kMaxSide));
        if (!drawsPictures())
            return forPictures("--size");
        // One size serves all the outputs, so a video's limit also binds a picture drawn beside
        // it.
        if (videoFormat_ && *size_ > VideoFormat::kMaxSide)
            return line.usage("--size of a video is at most " + std::to_string(VideoFormat::kMaxSide)
                              + " pixels");
    }
    // H.264 in 4:2:0 codes the colour of two by two pixels together, and
    // libx264 takes no odd side.
    if (videoFormat_ == VideoFormat::Kind::mp4 && size_.value_or(PictureOptions::kDefaultSide) % 2 != 0)
        return line.usage("an .mp4 video takes an even --size");
    background_ = PictureOptions::Background::white;
    if (parser.isSet(backgroundOption_)) {
        const std::string background = parser.value(backgroundOption_);
        if (background == "transparent")
            background_ = PictureOptions::Background::transparent;
        else if (background != "white")
            return line.usage("--background takes white or transparent");
        if (!drawsPictures())
            return forPictures("--background");
        if (videoFormat_ && background_ == PictureOptions::Background::transparent)
            return line.usage("a video has no transparent background");
    }
    dpi_.reset();
    if (parser.isSet(dpiOption_)) {
        dpi_ = wholeNumber(parser.value(dpiOption_), 1, kMaxDpi);
        if (!dpi_)
            return line.usage("--dpi takes a whole number from 1 to " + std::to_string(kMaxDpi));
        // A missing chart leaves plotFormat_ empty, which is unequal to PNG, so --dpi with only
        // --svg ends here.
        if (!path(Output::png) && plotFormat_ != PictureFormat::png)
            return line.usage("--dpi is for PNG pictures; give " + pictureOutputs(true));
    }
    fit_ = parser.isSet(fitOption_);
    // A video makes --fit valid for any command; the checks inside are for lines without one. A
    // command without patterns is told where the option belongs, and one with patterns but, say,
    // only --csv is told which outputs to give.
    if (fit_ && !path(Output::video)) {
        const std::string video = declared(Output::video) ? " (or --video)" : "";
        if (!patterns_)
            return line.usage(
                std::string("--fit is for the pattern pictures of orbelle-cli and orbelle-cli analyse")
                + (declared(Output::video) ? " and for videos; give --video" : ""));
        if (!path(Output::png) && !path(Output::svg))
            return line.usage("--fit is for pattern pictures; give --png or --svg" + video);
    }
    return std::nullopt;
}

// Settles the video's format first, because the highest --fps depends on it, and leaves all three
// results empty when no video is named.
std::optional<LineVerdict> OutputOptions::readVideo(const SubcommandLine& line)
{
    const CommandLineParser& parser = line.parser();
    videoFormat_.reset();
    fps_.reset();
    seconds_.reset();
    const std::optional<std::string> video = path(Output::video);
    if (video) {
        if (isStandardOutput(*video))
            return line.usage(
                "--video writes a .mp4, .webm or .gif file and takes its format from the name, "
                "which '-' does not give");
        videoFormat_ = VideoFormat::of(*video);
        if (!videoFormat_)
            return line.usage("--video writes a .mp4, .webm or .gif file, not "
                              + LineVerdict::quoted(*video));
    }
    // These commands never registered --fps or --seconds, so the parser is not asked about them.
    if (video_ == Video::none)
        return std::nullopt;
    if (parser.isSet(fpsOption_)) {
        // Without --video the format is empty and the general limit applies; a value within it is
        // then refused for want of a video.
        const int most = videoFormat_ == VideoFormat::Kind::gif ? VideoFormat::kMaxGifFps
                                                                : VideoFormat::kMaxFps;
        fps_ = wholeNumber(parser.value(fpsOption_), 1, most);
        if (!fps_)
            return line.usage(videoFormat_ == VideoFormat::Kind::gif
                                  ? "--fps of a GIF takes a whole number from 1 to "
                                        + std::to_string(most)
                                        + " (browsers slow faster ones down)"
                                  : "--fps takes a whole number from 1 to " + std::to_string(most));
        if (!video)
            return line.usage("--fps is for videos; give --video");
    }
    if (video_ == Video::growth && parser.isSet(secondsOption_)) {
        double seconds = 0;
        if (const std::optional<LineVerdict> bad = line.readNumber(parser.value(secondsOption_), seconds))
            return bad;
        // Written as a negated range so that NaN, for which both comparisons are false, is refused
        // along with zero, negative and too large values.
        if (!(seconds > 0 && seconds <= VideoFormat::kMaxSeconds))
            return line.usage("--seconds takes a number above 0, at most "
                              + whole(VideoFormat::kMaxSeconds));
        if (!video)
            return line.usage("--seconds is for videos; give --video");
        seconds_ = seconds;
    }
    return std::nullopt;
}

// Size, resolution, frame rate and seconds that were not given are passed on empty, not replaced
// by defaults here. The command text is the caller's, as this class does not keep the arguments.
PictureOptions OutputOptions::pictureOptions(std::string command) const
{
    PictureOptions options;
    options.size = size_;
    options.fit = fit_;
    options.background = background_;
    options.dpi = dpi_;
    options.fps = fps_;
    options.seconds = seconds_;
    options.software = std::string(SubcommandLine::kTool) + ' ' + SubcommandLine::version();
    options.command = std::move(command);
    return options;
}
