#include "sweepcommand.h"

#include "bifurcationchart.h"
#include "chartfile.h"
#include "interruption.h"
#include "outputfile.h"
#include "parameteroptions.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"
#include "sweepcsv.h"
#include "sweeprunner.h"

#include <QChart>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

int SweepCommand::execute(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs one pattern per value of PARAM, from FROM to TO by STEP, all other parameters\n"
        "as given, on every core. Writes per value: the mean divergence, the standard\n"
        "deviation of the divergences from element 161 on, the last divergence and the\n"
        "fault if the run stopped. Numbers take a point as the decimal separator."));
    const QCommandLineOption help({"h", "help"}, QStringLiteral("Displays this help."));
    parser.addOption(help);
    parser.addPositionalArgument(QStringLiteral("PARAM"),
                                 QStringLiteral("The parameter swept: f1, f2, f3, M, MM, A, B, C, "
                                                "Imax, stepsPerDegree or pc."));
    parser.addPositionalArgument(QStringLiteral("FROM"), QStringLiteral("The first value."));
    parser.addPositionalArgument(QStringLiteral("TO"), QStringLiteral("The last value."));
    parser.addPositionalArgument(QStringLiteral("STEP"),
                                 QStringLiteral("The step, negative to sweep downward."));
    const ParameterOptions parameters;
    parameters.addTo(parser);
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write one CSV row per value (required)."),
                                 QStringLiteral("file"));
    const QCommandLineOption plot(
        QStringLiteral("plot"),
        QStringLiteral("Draw the bifurcation diagram (.svg or .png)."), QStringLiteral("file"));
    const QCommandLineOption jobs(
        QStringLiteral("jobs"),
        QStringLiteral("Runs at once (default: one per core, here %1).")
            .arg(QThread::idealThreadCount()),
        QStringLiteral("n"), QString::number(QThread::idealThreadCount()));
    parser.addOptions({csv, plot, jobs});
    QSet<QString> valueOptions = {"csv", "plot", "jobs"};
    for (std::size_t k = 0; k < kParameterCount; ++k)
        valueOptions.insert(parameters.option(static_cast<Parameter>(k)).names().first());

    // PARAM FROM TO STEP are told from the options by hand, so that a
    // negative FROM, TO or STEP is not read as an option: an option is a
    // dash and a letter, and takes the next argument when it has a value.
    const QString command = QStringLiteral("sweep");
    QStringList positional;
    QStringList options;
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        const bool isOption = argument.size() > 1 && argument[0] == '-'
                              && (argument[1].isLetter() || argument[1] == '-');
        if (!isOption) {
            positional.append(argument);
            continue;
        }
        options.append(argument);
        QString name = argument.mid(argument.startsWith("--") ? 2 : 1);
        if (!name.contains('=') && valueOptions.contains(name) && k + 1 < arguments.size())
            options.append(arguments[++k]);
    }
    if (!parser.parse(QStringList(QCoreApplication::applicationName()) + options))
        return Report::usage(parser.errorText(), command);
    if (parser.isSet(help)) {
        std::fputs(parser.helpText()
                       .replace(QCoreApplication::applicationName() + " [options]",
                                QCoreApplication::applicationName() + " sweep [options]")
                       .toUtf8()
                       .constData(),
                   stdout);
        return Report::finishOutput();
    }
    positional += parser.positionalArguments();
    if (positional.size() != 4)
        return Report::usage(QStringLiteral("sweep takes PARAM FROM TO STEP"), command);
    const std::optional<Parameter> swept = ParameterOptions::byName(positional[0]);
    if (!swept)
        return Report::usage(QStringLiteral("'%1' is not a parameter").arg(positional[0]), command);
    if (parser.isSet(parameters.option(*swept)))
        return Report::usage(
            QStringLiteral("--%1 is the parameter swept; give it no value").arg(positional[0]),
            command);

    const PlainNumberLocale locale('.');
    std::optional<double> bounds[3];
    for (int k = 0; k < 3; ++k) {
        bounds[k] = locale.toNumber(positional[k + 1].toStdString());
        if (!bounds[k] || !std::isfinite(*bounds[k]))
            return Report::usage(
                QStringLiteral("'%1' is not a number").arg(positional[k + 1]), command);
    }
    const int decimals = std::max(SweepRunner::decimalPlaces(positional[1].toStdString()),
                                  SweepRunner::decimalPlaces(positional[3].toStdString()));
    const bool exponent = SweepRunner::decimalPlaces(positional[1].toStdString()) < 0
                          || SweepRunner::decimalPlaces(positional[3].toStdString()) < 0;
    const std::optional<std::vector<double>> values =
        SweepRunner::values(*bounds[0], *bounds[1], *bounds[2], exponent ? -1 : decimals);
    if (!values)
        return Report::usage(
            QStringLiteral("STEP %1 does not lead from %2 to %3 in fewer than a million values")
                .arg(positional[3], positional[1], positional[2]),
            command);

    bool jobsOk = false;
    const int jobCount = parser.value(jobs).toInt(&jobsOk);
    if (!jobsOk || jobCount < 1 || jobCount > 1024)
        return Report::usage(QStringLiteral("--jobs takes a whole number from 1 to 1024"), command);
    if (!parser.isSet(csv))
        return Report::usage(QStringLiteral("sweep needs --csv FILE"), command);
    std::optional<ChartFile::Format> plotFormat;
    if (parser.isSet(plot)) {
        plotFormat = ChartFile::formatOf(parser.value(plot));
        if (!plotFormat)
            return Report::usage(QStringLiteral("--plot writes a .svg or a .png file"), command);
        if (QFileInfo(parser.value(plot)).absoluteFilePath()
            == QFileInfo(parser.value(csv)).absoluteFilePath())
            return Report::usage(QStringLiteral("--csv and --plot write the same file"), command);
    }

    OutputFile csvFile(parser.value(csv));
    if (!csvFile.open())
        return Report::failure(csvFile.error());
    std::unique_ptr<OutputFile> plotFile;
    if (plotFormat) {
        plotFile = std::make_unique<OutputFile>(parser.value(plot));
        if (!plotFile->open())
            return Report::failure(plotFile->error());
    }

    SweepRunner runner(*swept, parameters.texts(parser), locale);
    runner.keepDivergences = plotFile != nullptr;
    ProgressBar bar("sweeping", static_cast<long>(values->size()));
    runner.onProgress = [&bar](int done) { bar.update(done); };
    runner.stopRequested = [] { return Interruption::requested(); };
    const std::vector<SweepPoint> points = runner.run(*values, jobCount);
    bar.finish();
    if (Interruption::requested())
        return Report::interrupted();

    const std::string text = SweepCsv::write(points, locale);
    if (csvFile.device().write(text.data(), static_cast<qint64>(text.size()))
            != static_cast<qint64>(text.size())
        || !csvFile.commit())
        return Report::failure(csvFile.error());
    if (plotFile
        && !(ChartFile::write(BifurcationChart::create(points, positional[0]), *plotFormat,
                              *plotFile)
             && plotFile->commit()))
        return Report::failure(plotFile->error());
    return Report::kSuccess;
}
