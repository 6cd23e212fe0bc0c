#include "sweepline.h"

#include "fixedparametercheck.h"
#include "outputtargets.h"
#include "plainnumberlocale.h"
#include "sweeprunner.h"

#include <QCommandLineParser>

#include <algorithm>

SweepLine::SweepLine()
    : line_(QStringLiteral("sweep")),
      csv_(QStringLiteral("csv"), QStringLiteral("Write one CSV row per value (required)."),
           QStringLiteral("file")),
      plot_(QStringLiteral("plot"), QStringLiteral("Draw the bifurcation diagram (.svg or .png)."),
            QStringLiteral("file"))
{
    QCommandLineParser& parser = line_.parser();
    parser.setApplicationDescription(QStringLiteral(
        "Runs one pattern per value of PARAM, from FROM to TO by STEP, all other parameters\n"
        "as given, on every core. Writes per value: the mean divergence, the standard\n"
        "deviation of the divergences from element 161 on, the last divergence and the\n"
        "fault if the run stopped. Numbers take a point as the decimal separator."));
    parser.addPositionalArgument(QStringLiteral("PARAM"),
                                 QStringLiteral("The parameter swept: f1, f2, f3, M, MM, A, B, C, "
                                                "Imax, stepsPerDegree or pc."));
    parser.addPositionalArgument(QStringLiteral("FROM"), QStringLiteral("The first value."));
    parser.addPositionalArgument(QStringLiteral("TO"), QStringLiteral("The last value."));
    parser.addPositionalArgument(QStringLiteral("STEP"),
                                 QStringLiteral("The step, negative to sweep downward."));
    line_.addParameters(parameters_);
    line_.addOption(csv_);
    line_.addOption(plot_);
    line_.addJobs();
}

LineVerdict SweepLine::read(const QStringList& arguments)
{
    const QCommandLineParser& parser = line_.parser();
    if (const std::optional<LineVerdict> decided = line_.parse(arguments))
        return *decided;
    const QStringList& positional = line_.positional();
    if (positional.size() != 4)
        return line_.usage(QStringLiteral("sweep takes PARAM FROM TO STEP"));
    const std::optional<Parameter> swept = ParameterOptions::byName(positional[0]);
    if (!swept)
        return line_.usage(QStringLiteral("'%1' is not a parameter").arg(positional[0]));
    if (parser.isSet(parameters_.option(*swept)))
        return line_.usage(
            QStringLiteral("--%1 is the parameter swept; give it no value").arg(positional[0]));

    for (int k = 0; k < 3; ++k)
        if (const std::optional<LineVerdict> bad = line_.readNumber(positional[k + 1], bounds_[k]))
            return *bad;
    const int decimals = std::max(SweepRunner::decimalPlaces(positional[1].toStdString()),
                                  SweepRunner::decimalPlaces(positional[3].toStdString()));
    const bool exponent = SweepRunner::decimalPlaces(positional[1].toStdString()) < 0
                          || SweepRunner::decimalPlaces(positional[3].toStdString()) < 0;
    std::optional<std::vector<double>> values =
        SweepRunner::values(bounds_[0], bounds_[1], bounds_[2], exponent ? -1 : decimals);
    if (!values)
        return line_.usage(
            QStringLiteral("STEP %1 does not lead from %2 to %3 in fewer than a million values")
                .arg(positional[3], positional[1], positional[2]));

    if (const std::optional<LineVerdict> bad = line_.readJobs(jobs_))
        return *bad;
    if (!parser.isSet(csv_))
        return line_.usage(QStringLiteral("sweep needs --csv FILE"));
    if (parser.isSet(plot_)) {
        plotFormat_ = ChartFile::formatOf(parser.value(plot_));
        if (!plotFormat_)
            return line_.usage(QStringLiteral("--plot writes a .svg or a .png file"));
        OutputTargets targets;
        targets.add(parser.value(csv_));
        if (!targets.add(parser.value(plot_)))
            return line_.usage(QStringLiteral("--csv and --plot write the same file"));
    }
    texts_ = parameters_.texts(parser);
    if (const std::optional<std::string> fault =
            FixedParameterCheck::fault(texts_, {*swept}, PlainNumberLocale('.')))
        return LineVerdict::fault(QString::fromStdString(*fault));

    swept_ = *swept;
    sweptName_ = positional[0];
    values_ = std::move(*values);
    return LineVerdict::proceed();
}

std::optional<QString> SweepLine::plot() const
{
    if (!plotFormat_)
        return std::nullopt;
    return line_.parser().value(plot_);
}
