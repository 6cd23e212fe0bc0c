#include "sweepcommand.h"

#include "bifurcationchart.h"
#include "bifurcationdots.h"
#include "chartfile.h"
#include "exceptiontext.h"
#include "fixedparametercheck.h"
#include "interruption.h"
#include "outputfile.h"
#include "outputtargets.h"
#include "parameteroptions.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"
#include "subcommandline.h"
#include "sweepcsv.h"
#include "sweeprunner.h"

#include <QChart>
#include <QCommandLineParser>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

int SweepCommand::execute(const QStringList& arguments)
{
    SubcommandLine line(QStringLiteral("sweep"));
    QCommandLineParser& parser = line.parser();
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
    const ParameterOptions parameters;
    line.addParameters(parameters);
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write one CSV row per value (required)."),
                                 QStringLiteral("file"));
    const QCommandLineOption plot(
        QStringLiteral("plot"),
        QStringLiteral("Draw the bifurcation diagram (.svg or .png)."), QStringLiteral("file"));
    line.addOption(csv);
    line.addOption(plot);
    line.addJobs();

    if (const std::optional<int> decided = line.parse(arguments))
        return *decided;
    const QStringList& positional = line.positional();
    if (positional.size() != 4)
        return line.usage(QStringLiteral("sweep takes PARAM FROM TO STEP"));
    const std::optional<Parameter> swept = ParameterOptions::byName(positional[0]);
    if (!swept)
        return line.usage(QStringLiteral("'%1' is not a parameter").arg(positional[0]));
    if (parser.isSet(parameters.option(*swept)))
        return line.usage(
            QStringLiteral("--%1 is the parameter swept; give it no value").arg(positional[0]));

    const PlainNumberLocale locale('.');
    double bounds[3] = {};
    for (int k = 0; k < 3; ++k)
        if (const std::optional<int> bad = line.readNumber(positional[k + 1], bounds[k]))
            return *bad;
    const int decimals = std::max(SweepRunner::decimalPlaces(positional[1].toStdString()),
                                  SweepRunner::decimalPlaces(positional[3].toStdString()));
    const bool exponent = SweepRunner::decimalPlaces(positional[1].toStdString()) < 0
                          || SweepRunner::decimalPlaces(positional[3].toStdString()) < 0;
    const std::optional<std::vector<double>> values =
        SweepRunner::values(bounds[0], bounds[1], bounds[2], exponent ? -1 : decimals);
    if (!values)
        return line.usage(
            QStringLiteral("STEP %1 does not lead from %2 to %3 in fewer than a million values")
                .arg(positional[3], positional[1], positional[2]));

    int jobCount = 0;
    if (const std::optional<int> bad = line.readJobs(jobCount))
        return *bad;
    if (!parser.isSet(csv))
        return line.usage(QStringLiteral("sweep needs --csv FILE"));
    std::optional<ChartFile::Format> plotFormat;
    if (parser.isSet(plot)) {
        plotFormat = ChartFile::formatOf(parser.value(plot));
        if (!plotFormat)
            return line.usage(QStringLiteral("--plot writes a .svg or a .png file"));
        OutputTargets targets;
        targets.add(parser.value(csv));
        if (!targets.add(parser.value(plot)))
            return line.usage(QStringLiteral("--csv and --plot write the same file"));
    }
    const CommandLineView::Texts texts = parameters.texts(parser);
    if (const std::optional<std::string> fault = FixedParameterCheck::fault(texts, {*swept}, locale))
        return Report::failure(QString::fromStdString(*fault));

    OutputFile csvFile(parser.value(csv));
    if (!csvFile.open())
        return Report::failure(csvFile.error());
    std::unique_ptr<OutputFile> plotFile;
    if (plotFormat) {
        plotFile = std::make_unique<OutputFile>(parser.value(plot));
        if (!plotFile->open())
            return Report::failure(plotFile->error());
    }

    SweepRunner runner(*swept, texts, locale);
    std::optional<BifurcationDots> dots;
    if (plotFile) {
        dots.emplace(*values);
        runner.onDivergences = [&dots](std::size_t index, const std::vector<double>& divergences) {
            dots->add(index, divergences);
        };
    }
    ProgressBar bar("sweeping", static_cast<long>(values->size()));
    runner.onProgress = [&bar](int done) { bar.update(done); };
    runner.stopRequested = [] { return Interruption::requested(); };
    std::vector<SweepPoint> points;
    // Whatever stops a run's thread, memory running out above all, stops
    // the sweep and leaves the files as they were.
    try {
        points = runner.run(*values, jobCount);
    } catch (...) {
        bar.finish();
        return Report::failure(QStringLiteral("the sweep stopped: %1")
                                   .arg(ExceptionText::of(std::current_exception())));
    }
    bar.finish();
    if (Interruption::requested())
        return Report::interrupted();

    // Both outputs are written before either is committed, so that one
    // that fails leaves both targets as they were.
    const std::string text = SweepCsv::write(points, locale);
    if (csvFile.device().write(text.data(), static_cast<qint64>(text.size()))
        != static_cast<qint64>(text.size()))
        return csvFile.reportFailure();
    if (plotFile
        && !ChartFile::write(BifurcationChart::create(points, *dots, positional[0]), *plotFormat,
                             *plotFile))
        return plotFile->reportFailure();
    if (OutputFile* failed = OutputFile::commitAll({&csvFile, plotFile.get()}))
        return failed->reportFailure();
    return Report::kSuccess;
}
