#include "mapline.h"

#include "maprunner.h"

#include <QCommandLineParser>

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
                     QStringLiteral("mean|pair|class"), QStringLiteral("mean"))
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
    return LineVerdict::proceed();
}
