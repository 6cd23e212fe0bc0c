/*
 * Registers the options of a single drawing run and checks what was typed against them. The
 * constructor fills one parser; read parses with it, refuses positionals, settles the outputs and
 * the start of the mean, and returns at the first verdict that ends the run. Only a read that gets
 * to its end fills pictures_, from which the header's side, command and meanFrom answer.
 */
#include "singlerunline.h"

SingleRunLine::SingleRunLine()
    : line_(std::string()),
      outputs_({{OutputOptions::Output::png,
                 "Write the picture as PNG ('-': to the standard output)."},
                {OutputOptions::Output::svg, "Write the picture as SVG."},
                {OutputOptions::Output::csv, "Write one CSV row per element."},
                {OutputOptions::Output::plot,
                 "Plot the divergences against the index (.svg or .png)."},
                {OutputOptions::Output::json,
                 "Write a summary of the run as JSON."},
                {OutputOptions::Output::video,
                 "Write the run growing as a video: .mp4 (H.264), .webm (VP9) or "
                                ".gif."}},
               true, OutputOptions::Video::growth),
      progress_("progress", "Print every progress line of the run.")
{
    line_.parser().setApplicationDescription("Grows a phyllotaxis pattern as Orbelle's window does, without a window.\n"
        "Without outputs, prints the mean divergence of elements 161 on.\n"
        "Numbers take a point as the decimal separator, whatever the locale.\n"
        "An output named '-' goes to the standard output; one at most can.\n"
        "Also: orbelle-cli analyse \xE2\x80\xA6 (see orbelle-cli analyse --help),\n"
        "orbelle-cli sweep PARAM FROM TO STEP \xE2\x80\xA6 (see orbelle-cli sweep --help),\n"
        "orbelle-cli map P1 FROM TO N1 P2 FROM TO N2 \xE2\x80\xA6 (see orbelle-cli map --help).");
    line_.addVersion();
    line_.addParameters();
    // Added through line_ rather than straight to its parser, because parse tells names and value
    // takers from the sets that addOption fills.
    line_.addOption(progress_);
    outputs_.addTo(line_);
}

LineVerdict SingleRunLine::read(const std::vector<std::string>& arguments,
                                const std::string& program)
{
    if (const std::optional<LineVerdict> decided = line_.parse(arguments, program))
        return *decided;
    // A single run takes no positionals. A dash and a digit count as one, so a stray "-5" ends
    // here and not as an unknown option.
    if (!line_.positional().empty())
        return line_.usage("unexpected argument " + LineVerdict::quoted(line_.positional().front()));
    if (const std::optional<LineVerdict> bad = outputs_.read(line_))
        return *bad;
    // Both would write to the standard output.
    if (printsProgress() && outputs_.toStandardOutput())
        return line_.usage(
            "--progress prints to the standard output, which an output already takes");
    int meanFrom = kFirstAveragedElement;
    if (const std::optional<LineVerdict> bad = line_.readMeanFrom(meanFrom))
        return *bad;
    // The command and the changed parameters are worked out from the parsed arguments, so this has
    // to follow line_.parse.
    pictures_ = outputs_.pictureOptions(line_.commandText());
    pictures_.meanFrom = meanFrom;
    pictures_.changed = line_.changedText();
    return LineVerdict::proceed();
}
