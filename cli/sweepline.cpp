/*
 * Declares the command line of a sweep and turns its arguments into checked values. The
 * constructor registers the positional arguments, parameters, outputs and jobs; read() then parses
 * against them and returns at the first problem with the verdict that tells it. Members are filled
 * along the way, so after a refused read some may be set and others not, and the getters count
 * only once read() says to proceed.
 */
#include "sweepline.h"

#include "surrogateescape.h"
#include "sweeprunner.h"


#include <algorithm>

SweepLine::SweepLine()
    : line_("sweep"),
      outputs_({{OutputOptions::Output::csv, "Write one CSV row per value."},
                {OutputOptions::Output::plot,
                 "Draw the bifurcation diagram (.svg or .png)."},
                {OutputOptions::Output::json,
                 "Write a summary of the sweep as JSON."},
                {OutputOptions::Output::video,
                 "Write a video of one frame per value, the value in its corner: "
                                ".mp4 (H.264), .webm (VP9) or .gif."},
                {OutputOptions::Output::divergences,
                 "Write the data behind the bifurcation diagram, the divergences "
                                "it counts, in long form: one CSV row PARAM,element,divergence "
                                "per element from 161 on that has a divergence, value by value."}},
               false, OutputOptions::Video::frames)
{
    CommandLineParser& parser = line_.parser();
    parser.setApplicationDescription("Runs one pattern per value of PARAM, from FROM to TO by STEP, all other parameters\n"
        "as given, on every core. Writes per value: the mean divergence, the standard\n"
        "deviation of the divergences it counts (from element 161 on, or --mean-from N),\n"
        "the last divergence, the outermost band's pair m/n, class and share as a map\n"
        "finds them, and the fault if the run stopped, to at least one of --csv, --plot,\n"
        "--video, --json and --divergences; an output named '-' goes to the standard\n"
        "output. Numbers take a point as the decimal separator.");
    // Declared in the order read() takes them by index, from 0 for PARAM to 3 for STEP; a change
    // here needs the same change there.
    parser.addPositionalArgument("PARAM",
                                 "The parameter swept: f1, f2, f3, M, MM, A, B, C, "
                                                "Imax, stepsPerDegree or pc.");
    parser.addPositionalArgument("FROM", "The first value.");
    parser.addPositionalArgument("TO", "The last value.");
    parser.addPositionalArgument("STEP",
                                 "The step, negative to sweep downward.");
    line_.addParameters();
    outputs_.addTo(line_);
    line_.addJobs();
}

LineVerdict SweepLine::read(const std::vector<std::string>& arguments, const std::string& program)
{
    const CommandLineParser& parser = line_.parser();
    if (const std::optional<LineVerdict> decided = line_.parse(arguments, program))
        return *decided;
    const std::vector<std::string>& positional = line_.positional();
    // Checked before any indexing below, which relies on exactly four entries.
    if (positional.size() != 4)
        return line_.usage("sweep takes PARAM FROM TO STEP");
    const std::optional<Parameter> swept = ParameterOptions::byName(positional[0]);
    if (!swept)
        return line_.usage(LineVerdict::quoted(positional[0]) + " is not a parameter; the parameters are "
                           + ParameterOptions::names());
    // Each run takes its value of this parameter from the sweep, so a fixed one would contradict
    // it.
    if (parser.isSet(line_.parameters().option(*swept)))
        return line_.usage(
            "--" + positional[0] + " is the parameter swept; give it no value");

    // Shifted by one because PARAM comes first: positional 1, 2 and 3 become bounds_ 0, 1 and 2,
    // that is FROM, TO and STEP.
    for (int k = 0; k < 3; ++k)
        if (const std::optional<LineVerdict> bad = line_.readNumber(positional[k + 1], bounds_[k]))
            return *bad;
    // The rounding is worked out from the texts of FROM and STEP, since a double no longer tells
    // how many decimals were typed. TO is left out of it because it only bounds the values, which
    // are built from the other two: 1 to 2 by 0.5 gives 1, 1.5 and 2.
    std::optional<std::vector<double>> values = SweepRunner::values(
        bounds_[0], bounds_[1], bounds_[2],
        SweepRunner::roundingDecimals(SurrogateEscape::readableBytes(positional[1]),
                                      SurrogateEscape::readableBytes(positional[3])));
    // A step of the wrong sign ends here too, such as 1 to 5 by -1.
    if (!values)
        return line_.usage(
            "STEP " + positional[3] + " does not lead from " + positional[1] + " to " + positional[2]
            + " in fewer than a million values");

    if (const std::optional<LineVerdict> bad = line_.readJobs(jobs_))
        return *bad;
    if (const std::optional<LineVerdict> bad = outputs_.read(line_))
        return *bad;
    // Can be asked only after outputs_.read() has taken in the options.
    if (!outputs_.anyOutput())
        return line_.usage("sweep needs an output: --csv, --plot, --video, --json or --divergences");
    // The texts still have an entry for the swept parameter, but it is no value of the sweep: each
    // run puts its own in that place.
    texts_ = line_.parameters().texts(parser);
    swept_ = *swept;
    sweptName_ = positional[0];
    values_ = std::move(*values);
    int meanFrom = kFirstAveragedElement;
    if (const std::optional<LineVerdict> bad = line_.readMeanFrom(meanFrom))
        return *bad;
    // This assignment replaces the whole of pictures_, so meanFrom and changed have to be set
    // after it. The command() and meanFrom() getters read from pictures_ as well, so they depend
    // on these lines even when nothing is drawn.
    pictures_ = outputs_.pictureOptions(line_.commandText({*swept}));
    pictures_.meanFrom = meanFrom;
    pictures_.changed = line_.changedText({*swept});
    return LineVerdict::proceed();
}
