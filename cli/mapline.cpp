/*
 * Reads the map command's line into two axes, a measure, refinement settings and outputs. The
 * constructor declares the arguments and options; read() then parses and checks them step by step,
 * and the first step that finds a problem returns its verdict and ends the reading. The order
 * matters: readRefinement() needs both axes and the measure, and it replaces the axes' values with
 * the refined ones. MapCommand therefore sees axes of the final size, with the starting counts
 * kept apart.
 */
#include "mapline.h"

#include "maprefinement.h"
#include "maprunner.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

namespace {

// A number as a help text gives it: six significant digits at most, no
// trailing zeros.
std::string shortText(double value)
{
    // The classic locale writes a point and no digit grouping whatever locale is in force; a third
    // comes out as 0.333333.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(6) << value;
    return text.str();
}

} // namespace

// The options are members because read() later asks the parser about the same objects. They are
// built in the initialiser list and take effect once the body adds them to line_, which has to
// happen before read() parses.
MapLine::MapLine()
    : line_("map"),
      outputs_({{OutputOptions::Output::png, "Draw the map as PNG."},
                {OutputOptions::Output::svg, "Draw the map as SVG."},
                {OutputOptions::Output::csv, "Write one CSV row per run."},
                {OutputOptions::Output::json,
                 "Write a summary of the map as JSON."}},
               false),
      measureOption_("measure",
                     "What colours the cells: mean, the mean divergence (default); "
                                    "pair, the outermost band's parastichy pair, the most frequent "
                                    "each in a colour of its own; or class, that pair's class.",
                     "mean|pair|class", "mean"),
      refineOption_("refine",
                    "Refine the map where it changes, this many levels: from the grid "
                    "given, round after round, halve along each axis the cells whose "
                    "runs, or a neighbouring cell's, differ across it (in pair or "
                    "class, or in mean by more than --refine-tolerance) and run only "
                    "the new points, "
                    "to (N - 1) 2^levels + 1 values per axis, at most "
                        + std::to_string(MapRefinement::kMaxValues)
                        + ". Cells not run show a run of the cell they lie in. A region smaller "
                          "than the starting cells, between their corners, can be "
                          "missed. 0 is a plain map (default).",
                    "levels", "0"),
      toleranceOption_("refine-tolerance",
                       "With --refine and --measure mean: means this many degrees "
                       "apart or closer count as alike (default "
                           + shortText(MapRefinement::kDefaultMeanTolerance) + ").",
                       "degrees"),
      showRunsOption_("show-runs",
                      "With --refine: the picture veils the cells that were filled, not run.")
{
    CommandLineParser& parser = line_.parser();
    parser.setApplicationDescription("Runs one pattern per pair of values of P1 and P2, N1 values of P1 from FROM to TO\n"
        "and N2 of P2, evenly spaced with both ends included, all other parameters as\n"
        "given, on every core. Draws the runs' mean divergences as a heat map, or the\n"
        "parastichy pair or class of each pattern's outermost band, paler where that\n"
        "band is disordered; runs without a mean to show (faulted, an empty zone, no\n"
        "divergence to average) in colours of their own. Writes at least one of --png,\n"
        "--svg, --csv and --json; an output named '-' goes to the standard output.\n"
        "Numbers take a point as the decimal separator.");
    const std::string parameterList = "f1, f2, f3, M, MM, A, B, C, Imax, stepsPerDegree or pc";
    // The order of these eight declarations is the order read() relies on: the first four
    // positional texts make the x axis, the last four the y axis.
    parser.addPositionalArgument("P1",
                                 "The parameter along x: " + parameterList + ".");
    parser.addPositionalArgument("FROM", "P1's first value.");
    parser.addPositionalArgument("TO", "P1's last value.");
    parser.addPositionalArgument("N1",
                                 "P1's count of values, from 1 to " + std::to_string(kMaxValues) + ".");
    parser.addPositionalArgument("P2",
                                 "The parameter along y, another one.");
    parser.addPositionalArgument("FROM", "P2's first value.");
    parser.addPositionalArgument("TO", "P2's last value.");
    parser.addPositionalArgument("N2",
                                 "P2's count of values, from 1 to " + std::to_string(kMaxValues) + ".");
    line_.addParameters();
    outputs_.addTo(line_);
    line_.addOption(measureOption_);
    line_.addOption(refineOption_);
    line_.addOption(toleranceOption_);
    line_.addOption(showRunsOption_);
    line_.addJobs();
}

namespace {

// One table serves both directions, measureNamed() and nameOf(), so a name accepted on the command
// line is the name the summary writes.
constexpr std::pair<Pictures::MapMeasure, const char*> kMeasureNames[] = {
    {Pictures::MapMeasure::mean, "mean"},
    {Pictures::MapMeasure::pair, "pair"},
    {Pictures::MapMeasure::pairClass, "class"},
};

} // namespace

// The match is exact, case included; an unknown name gives nullopt, which read() turns into a
// usage error.
std::optional<Pictures::MapMeasure> MapLine::measureNamed(const std::string& name)
{
    for (const auto& [measure, text] : kMeasureNames)
        if (name == text)
            return measure;
    return std::nullopt;
}

std::string MapLine::nameOf(Pictures::MapMeasure measure)
{
    for (const auto& [known, text] : kMeasureNames)
        if (known == measure)
            return text;
    return {};
}

// Reads one axis from its four texts: parameter, first value, last value, count. The caller must
// pass all four, as they are indexed without a check. `axis` is filled only after every check has
// passed, so a refused line leaves it untouched. `name` is N1 or N2, for the message about the
// count.
std::optional<LineVerdict> MapLine::readAxis(const std::vector<std::string>& texts,
                                             const std::string& name,
                                             Axis& axis) const
{
    const std::optional<Parameter> parameter = ParameterOptions::byName(texts[0]);
    if (!parameter)
        return line_.usage(LineVerdict::quoted(texts[0]) + " is not a parameter; the parameters are "
                           + ParameterOptions::names());
    // Each run takes this parameter's value from the grid, so a fixed value given as an option as
    // well would be overwritten.
    if (line_.parser().isSet(line_.parameters().option(*parameter)))
        return line_.usage(
            "--" + texts[0] + " is a parameter mapped; give it no value");
    double bounds[2] = {};
    for (int k = 0; k < 2; ++k)
        if (const std::optional<LineVerdict> bad = line_.readNumber(texts[k + 1], bounds[k]))
            return *bad;
    const std::optional<int> given = SubcommandLine::wholeNumber(texts[3]);
    // The 0 merely stands in for a text that is not a whole number; such a text is refused by the
    // test below together with counts out of range.
    const int count = given.value_or(0);
    if (!given || count < 1 || count > kMaxValues)
        return line_.usage(
            name + " takes a whole number of values from 1 to " + std::to_string(kMaxValues)
            + ", not '" + texts[3] + "'");
    axis.parameter = *parameter;
    axis.from = bounds[0];
    axis.to = bounds[1];
    axis.values = MapRunner::values(bounds[0], bounds[1], count);
    return std::nullopt;
}

// Checks the refinement options against each other and against the axes, then widens the axes. It
// must run after both axes and measure_ are read, and only once, since it takes the current sizes
// as the starting counts.
std::optional<LineVerdict> MapLine::readRefinement()
{
    const CommandLineParser& parser = line_.parser();
    // True when the option was given, even as --refine 0, so the two options that depend on it are
    // accepted beside an explicit 0.
    const bool refining = parser.isSet(refineOption_);
    // Levels past 1024 cells per axis fit no axis of two values or more.
    constexpr int kMostLevels = 10;
    const std::string levelsText = parser.value(refineOption_);
    const std::optional<int> given = SubcommandLine::wholeNumber(levelsText);
    const int levels = given.value_or(0);
    if (!given || levels < 0 || levels > kMostLevels)
        return line_.usage("--refine takes a whole number of levels from 0 to "
                           + std::to_string(kMostLevels) + ", not '" + levelsText + "'");
    const int starts[2] = {static_cast<int>(x_.values.size()), static_cast<int>(y_.values.size())};
    // An axis of one value has no cell to halve and stays at one: (1 - 1) * 2^levels + 1 = 1. That
    // is fine while the other axis has two or more, but with both at one there is nothing to
    // refine.
    if (levels > 0 && starts[0] == 1 && starts[1] == 1)
        return line_.usage("--refine splits cells: N1 or N2 needs 2 values at least");
    for (int k = 0; k < 2; ++k)
        if (!MapRefinement::refinedCount(starts[k], levels)) {
            // Looks for the largest number of levels that both axes accept, to name it in the
            // message. It climbs one level at a time and goes no further than the level just
            // refused for axis k.
            int most = 0;
            while (MapRefinement::refinedCount(starts[0], most + 1)
                   && MapRefinement::refinedCount(starts[1], most + 1))
                ++most;
            // The count is worked out in long long because it may be far above the limit: 101
            // values at 10 levels would make 100 * 1024 + 1 = 102401.
            return line_.usage(
                "--refine " + std::to_string(levels) + " would give "
                + std::to_string((static_cast<long long>(starts[k]) - 1) * (1LL << levels) + 1) + ' '
                + std::string(parameterName(k == 0 ? x_.parameter : y_.parameter))
                + " values; a refined map has at most " + std::to_string(MapRefinement::kMaxValues)
                + " per axis: --refine " + std::to_string(most) + " at most here");
        }
    double tolerance = MapRefinement::kDefaultMeanTolerance;
    if (parser.isSet(toleranceOption_)) {
        // Refused rather than ignored: the pair and class comparisons take no tolerance, and a map
        // that is not refined compares no runs.
        if (!refining || measure_ != Pictures::MapMeasure::mean)
            return line_.usage(
                "--refine-tolerance is for a mean map refined: --refine with --measure mean");
        if (const std::optional<LineVerdict> bad =
                line_.readNumber(parser.value(toleranceOption_), tolerance))
            return *bad;
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused along with negative numbers; isfinite() then stops infinity.
        if (!(tolerance >= 0) || !std::isfinite(tolerance))
            return line_.usage("--refine-tolerance takes degrees, 0 or more, not '"
                               + parser.value(toleranceOption_) + "'");
    }
    if (parser.isSet(showRunsOption_) && !refining)
        return line_.usage("--show-runs shows a refined map's runs: give --refine");
    // Nothing is stored until every check has passed. The starting counts are saved because the
    // value lists are about to grow: 11 values at 3 levels become 10 * 8 + 1 = 81. The new lists
    // are computed from the axis ends, not from the old values.
    refineLevels_ = levels;
    refineTolerance_ = tolerance;
    xStart_ = starts[0];
    yStart_ = starts[1];
    if (levels > 0) {
        x_.values = MapRefinement::values(x_.from, x_.to, starts[0], levels);
        y_.values = MapRefinement::values(y_.from, y_.to, starts[1], levels);
    }
    return std::nullopt;
}

// Takes the line through its checks in a fixed order and returns proceed() only at the end. A
// caller must not use the other members after any other verdict, since they may be only partly
// filled.
LineVerdict MapLine::read(const std::vector<std::string>& arguments, const std::string& program)
{
    const CommandLineParser& parser = line_.parser();
    // A verdict from the parsing itself ends the reading before the positional arguments are
    // looked at.
    if (const std::optional<LineVerdict> decided = line_.parse(arguments, program))
        return *decided;
    const std::vector<std::string>& positional = line_.positional();
    // Exactly eight are needed, which also makes the two slices of four below valid.
    if (positional.size() != 8)
        return line_.usage("map takes P1 FROM TO N1 P2 FROM TO N2");
    if (const std::optional<LineVerdict> bad =
            readAxis({positional.begin(), positional.begin() + 4}, "N1", x_))
        return *bad;
    if (const std::optional<LineVerdict> bad =
            readAxis({positional.begin() + 4, positional.end()}, "N2", y_))
        return *bad;
    // With the same parameter twice, each run would take the y value over the x value and the x
    // axis would have no effect. The test compares the parameters read, not their texts.
    if (x_.parameter == y_.parameter)
        return line_.usage(
            "P1 and P2 are both " + positional[0] + "; map two different parameters");

    if (const std::optional<LineVerdict> bad = line_.readJobs(jobs_))
        return *bad;
    // Without --measure the option's default, mean, is what gets looked up here.
    const std::optional<Pictures::MapMeasure> measure = measureNamed(parser.value(measureOption_));
    if (!measure)
        return line_.usage("--measure takes mean, pair or class");
    measure_ = *measure;
    if (const std::optional<LineVerdict> bad = readRefinement())
        return *bad;
    if (const std::optional<LineVerdict> bad = outputs_.read(line_))
        return *bad;
    if (!outputs_.anyOutput())
        return line_.usage("map needs an output: --png, --svg, --csv or --json");
    texts_ = line_.parameters().texts(parser);
    int meanFrom = kFirstAveragedElement;
    if (const std::optional<LineVerdict> bad = line_.readMeanFrom(meanFrom))
        return *bad;
    // This assignment replaces the whole of pictures_, so the fields set after it have to stay
    // after it. The two mapped parameters are named to both text calls because their values differ
    // from run to run.
    pictures_ = outputs_.pictureOptions(line_.commandText({x_.parameter, y_.parameter}));
    pictures_.meanFrom = meanFrom;
    pictures_.changed = line_.changedText({x_.parameter, y_.parameter});
    pictures_.showRuns = line_.parser().isSet(showRunsOption_);
    return LineVerdict::proceed();
}
