#include "mapline.h"

#include "maprefinement.h"
#include "maprunner.h"

#include <QCommandLineParser>

#include <cmath>
#include <string>

MapLine::MapLine()
    : line_(QStringLiteral("map")),
      outputs_({{OutputOptions::Output::png, QStringLiteral("Draw the map as PNG.")},
                {OutputOptions::Output::svg, QStringLiteral("Draw the map as SVG.")},
                {OutputOptions::Output::csv, QStringLiteral("Write one CSV row per run.")},
                {OutputOptions::Output::json,
                 QStringLiteral("Write a summary of the map as JSON.")}},
               false),
      measureOption_(QStringLiteral("measure"),
                     QStringLiteral("What colours the cells: mean, the mean divergence (default); "
                                    "pair, the outermost band's parastichy pair, the most frequent "
                                    "each in a colour of its own; or class, that pair's class."),
                     QStringLiteral("mean|pair|class"), QStringLiteral("mean")),
      refineOption_(QStringLiteral("refine"),
                    QStringLiteral("Refine the map where it changes, this many levels: from the grid "
                                   "given, split in two along each axis every cell whose corners, "
                                   "or a neighbouring cell's, differ (in pair or class, or in mean "
                                   "by more than --refine-tolerance) and run only the new points, "
                                   "to (N - 1) 2^levels + 1 values per axis, at most %1. Cells "
                                   "not run show a run of the cell they lie in. A region smaller "
                                   "than the starting cells, between their corners, can be "
                                   "missed. 0 is a plain map (default).")
                        .arg(MapRefinement::kMaxValues),
                    QStringLiteral("levels"), QStringLiteral("0")),
      toleranceOption_(QStringLiteral("refine-tolerance"),
                       QStringLiteral("With --refine and --measure mean: means this many degrees "
                                      "apart or closer count as alike (default %1).")
                           .arg(MapRefinement::kDefaultMeanTolerance),
                       QStringLiteral("degrees")),
      showRunsOption_(QStringLiteral("show-runs"),
                      QStringLiteral("With --refine: the picture veils the cells that were "
                                     "filled, not run."))
{
    QCommandLineParser& parser = line_.parser();
    parser.setApplicationDescription(QStringLiteral(
        "Runs one pattern per pair of values of P1 and P2, N1 values of P1 from FROM to TO\n"
        "and N2 of P2, evenly spaced with both ends included, all other parameters as\n"
        "given, on every core. Draws the runs' mean divergences as a heat map, or the\n"
        "parastichy pair or class of each pattern's outermost band, paler where that\n"
        "band is disordered; runs without a mean to show (faulted, an empty zone, no\n"
        "divergence to average) in colours of their own. Writes at least one of --png,\n"
        "--svg, --csv and --json; an output named '-' goes to the standard output.\n"
        "Numbers take a point as the decimal separator."));
    const QString parameterList =
        QStringLiteral("f1, f2, f3, M, MM, A, B, C, Imax, stepsPerDegree or pc");
    parser.addPositionalArgument(QStringLiteral("P1"),
                                 QStringLiteral("The parameter along x: %1.").arg(parameterList));
    parser.addPositionalArgument(QStringLiteral("FROM"), QStringLiteral("P1's first value."));
    parser.addPositionalArgument(QStringLiteral("TO"), QStringLiteral("P1's last value."));
    parser.addPositionalArgument(QStringLiteral("N1"),
                                 QStringLiteral("P1's count of values, from 1 to %1.").arg(kMaxValues));
    parser.addPositionalArgument(QStringLiteral("P2"),
                                 QStringLiteral("The parameter along y, another one."));
    parser.addPositionalArgument(QStringLiteral("FROM"), QStringLiteral("P2's first value."));
    parser.addPositionalArgument(QStringLiteral("TO"), QStringLiteral("P2's last value."));
    parser.addPositionalArgument(QStringLiteral("N2"),
                                 QStringLiteral("P2's count of values, from 1 to %1.").arg(kMaxValues));
    line_.addParameters();
    outputs_.addTo(line_);
    line_.addOption(measureOption_);
    line_.addOption(refineOption_);
    line_.addOption(toleranceOption_);
    line_.addOption(showRunsOption_);
    line_.addJobs();
}

namespace {

constexpr std::pair<Pictures::MapMeasure, const char*> kMeasureNames[] = {
    {Pictures::MapMeasure::mean, "mean"},
    {Pictures::MapMeasure::pair, "pair"},
    {Pictures::MapMeasure::pairClass, "class"},
};

} // namespace

std::optional<Pictures::MapMeasure> MapLine::measureNamed(const QString& name)
{
    for (const auto& [measure, text] : kMeasureNames)
        if (name == QLatin1String(text))
            return measure;
    return std::nullopt;
}

QString MapLine::nameOf(Pictures::MapMeasure measure)
{
    for (const auto& [known, text] : kMeasureNames)
        if (known == measure)
            return QString::fromLatin1(text);
    return {};
}

std::optional<LineVerdict> MapLine::readAxis(const QStringList& texts, const QString& name,
                                             Axis& axis) const
{
    const std::optional<Parameter> parameter = ParameterOptions::byName(texts[0]);
    if (!parameter)
        return line_.usage(QStringLiteral("%1 is not a parameter; the parameters are %2")
                               .arg(LineVerdict::quoted(texts[0]), ParameterOptions::names()));
    if (line_.parser().isSet(line_.parameters().option(*parameter)))
        return line_.usage(
            QStringLiteral("--%1 is a parameter mapped; give it no value").arg(texts[0]));
    double bounds[2] = {};
    for (int k = 0; k < 2; ++k)
        if (const std::optional<LineVerdict> bad = line_.readNumber(texts[k + 1], bounds[k]))
            return *bad;
    bool ok = false;
    const int count = texts[3].toInt(&ok);
    if (!ok || count < 1 || count > kMaxValues)
        return line_.usage(
            QStringLiteral("%1 takes a whole number of values from 1 to %2, not '%3'")
                .arg(name)
                .arg(kMaxValues)
                .arg(texts[3]));
    axis.parameter = *parameter;
    axis.from = bounds[0];
    axis.to = bounds[1];
    axis.values = MapRunner::values(bounds[0], bounds[1], count);
    return std::nullopt;
}

std::optional<LineVerdict> MapLine::readRefinement()
{
    const QCommandLineParser& parser = line_.parser();
    const bool refining = parser.isSet(refineOption_);
    // Levels past 1024 cells per axis fit no axis of two values or more.
    constexpr int kMostLevels = 10;
    bool ok = false;
    const QString levelsText = parser.value(refineOption_);
    const int levels = levelsText.toInt(&ok);
    if (!ok || levels < 0 || levels > kMostLevels)
        return line_.usage(QStringLiteral("--refine takes a whole number of levels from 0 to %1, "
                                          "not '%2'")
                               .arg(kMostLevels)
                               .arg(levelsText));
    const int starts[2] = {static_cast<int>(x_.values.size()), static_cast<int>(y_.values.size())};
    if (levels > 0 && starts[0] == 1 && starts[1] == 1)
        return line_.usage(
            QStringLiteral("--refine splits cells: N1 or N2 needs 2 values at least"));
    for (int k = 0; k < 2; ++k)
        if (!MapRefinement::refinedCount(starts[k], levels)) {
            int most = 0;
            while (MapRefinement::refinedCount(starts[0], most + 1)
                   && MapRefinement::refinedCount(starts[1], most + 1))
                ++most;
            return line_.usage(
                QStringLiteral("--refine %1 would give %2 %3 values; a refined map has at most "
                               "%4 per axis: --refine %5 at most here")
                    .arg(levels)
                    .arg((static_cast<long long>(starts[k]) - 1) * (1LL << levels) + 1)
                    .arg(QString::fromLatin1(std::string(parameterName(k == 0 ? x_.parameter : y_.parameter)).c_str()))
                    .arg(MapRefinement::kMaxValues)
                    .arg(most));
        }
    double tolerance = MapRefinement::kDefaultMeanTolerance;
    if (parser.isSet(toleranceOption_)) {
        if (!refining || measure_ != Pictures::MapMeasure::mean)
            return line_.usage(
                QStringLiteral("--refine-tolerance is for a mean map refined: --refine with "
                               "--measure mean"));
        if (const std::optional<LineVerdict> bad =
                line_.readNumber(parser.value(toleranceOption_), tolerance))
            return *bad;
        if (!(tolerance >= 0) || !std::isfinite(tolerance))
            return line_.usage(QStringLiteral("--refine-tolerance takes degrees, 0 or more, not "
                                              "'%1'")
                                   .arg(parser.value(toleranceOption_)));
    }
    if (parser.isSet(showRunsOption_) && !refining)
        return line_.usage(QStringLiteral("--show-runs shows a refined map's runs: give --refine"));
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

LineVerdict MapLine::read(const QStringList& arguments)
{
    const QCommandLineParser& parser = line_.parser();
    if (const std::optional<LineVerdict> decided = line_.parse(arguments))
        return *decided;
    const QStringList& positional = line_.positional();
    if (positional.size() != 8)
        return line_.usage(QStringLiteral("map takes P1 FROM TO N1 P2 FROM TO N2"));
    if (const std::optional<LineVerdict> bad =
            readAxis(positional.mid(0, 4), QStringLiteral("N1"), x_))
        return *bad;
    if (const std::optional<LineVerdict> bad =
            readAxis(positional.mid(4, 4), QStringLiteral("N2"), y_))
        return *bad;
    if (x_.parameter == y_.parameter)
        return line_.usage(
            QStringLiteral("P1 and P2 are both %1; map two different parameters").arg(positional[0]));

    if (const std::optional<LineVerdict> bad = line_.readJobs(jobs_))
        return *bad;
    const std::optional<Pictures::MapMeasure> measure = measureNamed(parser.value(measureOption_));
    if (!measure)
        return line_.usage(QStringLiteral("--measure takes mean, pair or class"));
    measure_ = *measure;
    if (const std::optional<LineVerdict> bad = readRefinement())
        return *bad;
    if (const std::optional<LineVerdict> bad = outputs_.read(line_))
        return *bad;
    if (!outputs_.anyOutput())
        return line_.usage(QStringLiteral("map needs an output: --png, --svg, --csv or --json"));
    texts_ = line_.parameters().texts(parser);
    int meanFrom = kFirstAveragedElement;
    if (const std::optional<LineVerdict> bad = line_.readMeanFrom(meanFrom))
        return *bad;
    pictures_ = outputs_.pictureOptions(line_.commandText({x_.parameter, y_.parameter}));
    pictures_.meanFrom = meanFrom;
    pictures_.changed = line_.changedText({x_.parameter, y_.parameter});
    pictures_.showRuns = line_.parser().isSet(showRunsOption_);
    return LineVerdict::proceed();
}
