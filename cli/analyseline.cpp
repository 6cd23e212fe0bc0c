/*
 * Declares the options of the analyse command and turns its arguments into checked settings.
 * Parsing comes first, then the checks that compare options with each other, and the first one to
 * fail decides the verdict. The getters hold meaningful values only after a read that goes on,
 * since the picture options are filled in last.
 */
#include "analyseline.h"

#include "elementtable.h"
#include "patternanalysis.h"
#include "plainnumberlocale.h"
#include "surrogateescape.h"

#include <algorithm>

AnalyseLine::AnalyseLine()
    : line_(kCommand),
      outputs_({{OutputOptions::Output::png,
                 "Draw the pattern and each band's parastichies as PNG."},
                {OutputOptions::Output::svg, "The same picture as SVG."},
                {OutputOptions::Output::csv, "Write one CSV row per band."},
                {OutputOptions::Output::json,
                 "Write a summary of the analysis as JSON."}},
               true),
      bands_("bands",
             "Split the elements into n bands of equal size (default: bands of "
                 + std::to_string(PatternAnalysis::kDefaultBandSize) + ").",
             "n"),
      marking_("marking",
               "Fill the pattern's circles red, green and blue as A, B and C say, "
                              "as the window does (left out by default: the lines are the "
                              "marking).")
{
    line_.parser().setApplicationDescription("Grows a pattern as a single run does, then finds its parastichies: every grown\n"
        "element is joined to the three nearest elements placed before it, and in each\n"
        "band of elements the two families of spirals that join nearest, winding\n"
        "opposite ways, give the band's pair m/n. Prints a table and the marking periods\n"
        "that draw the spirals of the outer part, unless an output named '-' takes the\n"
        "standard output. Numbers take a point as the decimal separator.");
    // The parser must know every option before read() parses, so all of them are registered in the
    // constructor.
    line_.addParameters();
    line_.addOption(bands_);
    line_.addOption(marking_);
    outputs_.addTo(line_);
}

LineVerdict AnalyseLine::read(const std::vector<std::string>& arguments,
                              const std::string& program)
{
    const CommandLineParser& parser = line_.parser();
    // A verdict here means that parsing has already settled the matter; nothing means the checks
    // go on.
    if (const std::optional<LineVerdict> decided = line_.parse(arguments, program))
        return *decided;
    if (!line_.positional().empty())
        return line_.usage("unexpected argument " + LineVerdict::quoted(line_.positional().front()));

    if (parser.isSet(bands_)) {
        const std::optional<int> given = SubcommandLine::wholeNumber(parser.value(bands_));
        // Text that is no whole number becomes 0 and fails the range check below.
        const int count = given.value_or(0);
        // Every parameter reads by now. A run that faults on its Imax says
        // so itself; one that can grow must have an element for every band.
        // Every run places its three seeds, whatever its Imax.
        const std::optional<double> imax = PlainNumberLocale('.').toNumber(
            SurrogateEscape::readableBytes(parser.value(line_.parameters().option(Parameter::Imax))));
        // With Imax 200, --bands 200 passes and 201 is refused. With Imax 2, --bands 3 passes,
        // because the limit is max(2, 3) = 3 for the three seeds. An Imax that does not read sets
        // no limit here beyond kMaxElement.
        if (!given || count < 1 || count > kMaxElement || (imax && std::max(*imax, 3.0) < count))
            return line_.usage("--bands takes a whole number from 1 to Imax");
        bandCount_ = count;
    }
    if (const std::optional<LineVerdict> bad = outputs_.read(line_))
        return *bad;
    // Asked only after outputs_.read, which finds out whether a picture is wanted.
    if (parser.isSet(marking_) && !outputs_.drawsPictures())
        return line_.usage("--marking fills the circles of the --png and --svg pictures");
    int meanFrom = kFirstAveragedElement;
    if (const std::optional<LineVerdict> bad = line_.readMeanFrom(meanFrom))
        return *bad;
    // This assignment replaces the whole set of options, so the mean's start, the changed text and
    // the marking must be set after it.
    pictures_ = outputs_.pictureOptions(line_.commandText());
    pictures_.meanFrom = meanFrom;
    pictures_.changed = line_.changedText();
    // Set only when given; otherwise the value from pictureOptions stands.
    if (parser.isSet(marking_))
        pictures_.marking = true;
    return LineVerdict::proceed();
}
