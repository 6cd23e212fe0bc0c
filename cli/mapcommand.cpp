#include "mapcommand.h"

#include "exceptiontext.h"
#include "fixedparametercheck.h"
#include "interruption.h"
#include "mapcsv.h"
#include "mappicture.h"
#include "maprunner.h"
#include "outputfile.h"
#include "outputtargets.h"
#include "parameteroptions.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"
#include "subcommandline.h"

#include <QCommandLineParser>

#include <exception>
#include <memory>
#include <optional>

namespace {

constexpr int kMaxValues = 1024;

// One axis of the map as the command line gives it: PARAM FROM TO N.
struct Axis {
    Parameter parameter = Parameter::M;
    std::vector<double> values;
};

std::optional<int> readAxis(const SubcommandLine& line, const ParameterOptions& parameters,
                            const QStringList& texts, const QString& name, Axis& axis)
{
    const std::optional<Parameter> parameter = ParameterOptions::byName(texts[0]);
    if (!parameter)
        return line.usage(QStringLiteral("'%1' is not a parameter").arg(texts[0]));
    if (line.parser().isSet(parameters.option(*parameter)))
        return line.usage(
            QStringLiteral("--%1 is a parameter mapped; give it no value").arg(texts[0]));
    double bounds[2] = {};
    for (int k = 0; k < 2; ++k)
        if (const std::optional<int> bad = line.readNumber(texts[k + 1], bounds[k]))
            return *bad;
    bool ok = false;
    const int count = texts[3].toInt(&ok);
    if (!ok || count < 1 || count > kMaxValues)
        return line.usage(QStringLiteral("%1 takes a whole number of values from 1 to %2, not '%3'")
                              .arg(name)
                              .arg(kMaxValues)
                              .arg(texts[3]));
    axis.parameter = *parameter;
    axis.values = MapRunner::values(bounds[0], bounds[1], count);
    return std::nullopt;
}

bool writeAll(OutputFile& file, const QByteArray& bytes)
{
    return file.device().write(bytes) == bytes.size();
}

} // namespace

int MapCommand::execute(const QStringList& arguments)
{
    SubcommandLine line(QStringLiteral("map"));
    QCommandLineParser& parser = line.parser();
    parser.setApplicationDescription(QStringLiteral(
        "Runs one pattern per pair of values of P1 and P2, N1 values of P1 from FROM to TO\n"
        "and N2 of P2, evenly spaced with both ends included, all other parameters as\n"
        "given, on every core. Draws the runs' mean divergences as a heat map, or the\n"
        "parastichy class of each pattern's outermost band; runs that fault show as\n"
        "faulted. Numbers take a point as the decimal separator."));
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
    const ParameterOptions parameters;
    line.addParameters(parameters);
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("Draw the map as PNG (required)."),
                                 QStringLiteral("file"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write one CSV row per run."), QStringLiteral("file"));
    const QCommandLineOption measure(
        QStringLiteral("measure"),
        QStringLiteral("What colours the cells: mean, the mean divergence (default), or pair, "
                       "the outermost band's parastichy class."),
        QStringLiteral("mean|pair"), QStringLiteral("mean"));
    line.addOption(png);
    line.addOption(csv);
    line.addOption(measure);
    line.addJobs();

    if (const std::optional<int> decided = line.parse(arguments))
        return *decided;
    const QStringList& positional = line.positional();
    if (positional.size() != 8)
        return line.usage(QStringLiteral("map takes P1 FROM TO N1 P2 FROM TO N2"));
    Axis x;
    Axis y;
    if (const std::optional<int> bad =
            readAxis(line, parameters, positional.mid(0, 4), QStringLiteral("N1"), x))
        return *bad;
    if (const std::optional<int> bad =
            readAxis(line, parameters, positional.mid(4, 4), QStringLiteral("N2"), y))
        return *bad;
    if (x.parameter == y.parameter)
        return line.usage(
            QStringLiteral("P1 and P2 are both %1; map two different parameters").arg(positional[0]));

    int jobCount = 0;
    if (const std::optional<int> bad = line.readJobs(jobCount))
        return *bad;
    std::optional<MapPicture::Measure> shown;
    if (parser.value(measure) == QLatin1String("mean"))
        shown = MapPicture::Measure::mean;
    else if (parser.value(measure) == QLatin1String("pair"))
        shown = MapPicture::Measure::pair;
    else
        return line.usage(QStringLiteral("--measure takes mean or pair"));
    if (!parser.isSet(png))
        return line.usage(QStringLiteral("map needs --png FILE"));
    OutputTargets targets;
    targets.add(parser.value(png));
    if (parser.isSet(csv) && !targets.add(parser.value(csv)))
        return line.usage(QStringLiteral("--png and --csv write the same file"));
    const PlainNumberLocale locale('.');
    const CommandLineView::Texts texts = parameters.texts(parser);
    if (const std::optional<std::string> fault =
            FixedParameterCheck::fault(texts, {x.parameter, y.parameter}, locale))
        return Report::failure(QString::fromStdString(*fault));

    OutputFile pngFile(parser.value(png));
    if (!pngFile.open())
        return Report::failure(pngFile.error());
    std::unique_ptr<OutputFile> csvFile;
    if (parser.isSet(csv)) {
        csvFile = std::make_unique<OutputFile>(parser.value(csv));
        if (!csvFile->open())
            return Report::failure(csvFile->error());
    }

    MapRunner runner(x.parameter, y.parameter, texts, locale);
    ProgressBar bar("mapping", static_cast<long>(x.values.size() * y.values.size()));
    runner.onProgress = [&bar](int done) { bar.update(done); };
    runner.stopRequested = [] { return Interruption::requested(); };
    MapGrid grid;
    // Whatever stops a run's thread, memory running out above all, stops
    // the map and leaves the files as they were.
    try {
        grid = runner.run(x.values, y.values, jobCount);
    } catch (...) {
        bar.finish();
        return Report::failure(QStringLiteral("the map stopped: %1")
                                   .arg(ExceptionText::of(std::current_exception())));
    }
    bar.finish();
    if (Interruption::requested())
        return Report::interrupted();

    // Both outputs are written before either is committed, so that one
    // that fails leaves both targets as they were.
    const QImage image = MapPicture(grid, *shown).paint();
    if (!image.save(&pngFile.device(), "PNG"))
        return pngFile.reportFailure();
    if (csvFile && !writeAll(*csvFile, QByteArray::fromStdString(MapCsv::write(grid, locale))))
        return csvFile->reportFailure();
    if (OutputFile* failed = OutputFile::commitAll({&pngFile, csvFile.get()}))
        return failed->reportFailure();
    return Report::kSuccess;
}
