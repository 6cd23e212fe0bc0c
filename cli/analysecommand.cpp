#include "analysecommand.h"

#include "analysiscsv.h"
#include "analysistable.h"
#include "commandlineview.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "interruption.h"
#include "outputfile.h"
#include "outputtargets.h"
#include "parameteroptions.h"
#include "parastichylines.h"
#include "patternanalysis.h"
#include "patternpicture.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"
#include "singleruncommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

const QString kCommand = QStringLiteral("analyse");

bool writeAll(OutputFile& file, const std::string& text)
{
    return file.device().write(text.data(), static_cast<qint64>(text.size()))
           == static_cast<qint64>(text.size());
}

} // namespace

int AnalyseCommand::execute(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Grows a pattern as a single run does, then finds its parastichies: every grown\n"
        "element is joined to the three nearest elements placed before it, and in each\n"
        "band of elements the two families of spirals that join nearest, winding\n"
        "opposite ways, give the band's pair m/n. Prints a table and the marking periods\n"
        "that draw the spirals of the outer part. Numbers take a point as the decimal\n"
        "separator."));
    const QCommandLineOption help({"h", "help"}, QStringLiteral("Displays this help."));
    parser.addOption(help);
    const ParameterOptions parameters;
    parameters.addTo(parser);
    const QCommandLineOption bandsOption(
        QStringLiteral("bands"),
        QStringLiteral("Split the elements into n bands of equal size (default: bands of %1).")
            .arg(PatternAnalysis::kDefaultBandSize),
        QStringLiteral("n"));
    const QCommandLineOption svg(QStringLiteral("svg"),
                                 QStringLiteral("Draw the pattern and each band's parastichies as SVG."),
                                 QStringLiteral("file"));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("The same picture as PNG."), QStringLiteral("file"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write one CSV row per band."),
                                 QStringLiteral("file"));
    parser.addOptions({bandsOption, svg, png, csv});

    if (!parser.parse(QStringList(QCoreApplication::applicationName()) + arguments))
        return Report::usage(parser.errorText(), kCommand);
    if (parser.isSet(help)) {
        std::fputs(parser.helpText()
                       .replace(QCoreApplication::applicationName() + " [options]",
                                QCoreApplication::applicationName() + " analyse [options]")
                       .toUtf8()
                       .constData(),
                   stdout);
        return Report::finishOutput();
    }
    if (!parser.positionalArguments().isEmpty())
        return Report::usage(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()),
            kCommand);

    const PlainNumberLocale locale('.');
    CommandLineView view(parameters.texts(parser), locale);
    std::optional<int> bandCount;
    if (parser.isSet(bandsOption)) {
        bool ok = false;
        bandCount = parser.value(bandsOption).toInt(&ok);
        // A run that faults on its Imax says so itself; one that can grow
        // must have an element for every band.
        // Every run places its three seeds, whatever its Imax.
        const std::optional<double> imax = locale.toNumber(view.fieldText(Parameter::Imax));
        if (!ok || *bandCount < 1 || *bandCount > kMaxElement
            || (imax && std::max(*imax, 3.0) < *bandCount))
            return Report::usage(
                QStringLiteral("--bands takes a whole number from 1 to Imax"), kCommand);
    }
    OutputTargets targets;
    for (const QCommandLineOption* output : {&svg, &png, &csv}) {
        if (parser.isSet(*output) && !targets.add(parser.value(*output)))
            return Report::usage(
                QStringLiteral("two outputs write the same file '%1'").arg(parser.value(*output)),
                kCommand);
    }

    // Every output is opened before the run, so that an unwritable path
    // costs no run.
    const auto open = [&parser](const QCommandLineOption& option) {
        return parser.isSet(option) ? std::make_unique<OutputFile>(parser.value(option)) : nullptr;
    };
    const std::unique_ptr<OutputFile> svgFile = open(svg);
    const std::unique_ptr<OutputFile> pngFile = open(png);
    const std::unique_ptr<OutputFile> csvFile = open(csv);
    for (OutputFile* file : {svgFile.get(), pngFile.get(), csvFile.get()})
        if (file && !file->open())
            return Report::failure(file->error());
    std::unique_ptr<PatternPicture> svgPicture;
    std::unique_ptr<PatternPicture> pngPicture;
    if (svgFile) {
        svgPicture = std::make_unique<PatternPicture>(PatternPicture::Format::svg, *svgFile,
                                                      SingleRunCommand::kDefaultSize);
        svgPicture->begin();
        view.addPicture(svgPicture->surface());
    }
    if (pngFile) {
        pngPicture = std::make_unique<PatternPicture>(PatternPicture::Format::png, *pngFile,
                                                      SingleRunCommand::kDefaultSize);
        if (!pngPicture->begin())
            return Report::failure(QStringLiteral("not enough memory for the picture"));
        view.addPicture(pngPicture->surface());
    }

    const std::optional<double> imax = locale.toNumber(view.fieldText(Parameter::Imax));
    ProgressBar bar("growing", imax && *imax >= 1 && *imax <= 1e9 ? static_cast<long>(*imax) : 1);
    view.onYield = [&bar](int element) {
        bar.update(element);
        return !Interruption::requested();
    };
    view.onPoll = [] { return !Interruption::requested(); };
    // 40 kB of table: not on the stack.
    const auto table = std::make_unique<ElementTable>();
    DrawingRun run(view, *table, locale);
    const RunOutcome outcome = run.run();
    bar.finish();
    if (outcome.status == RunOutcome::Status::closing)
        return Report::interrupted();
    if (outcome.status == RunOutcome::Status::faulted)
        return Report::failure(QString::fromStdString(outcome.message));

    const PatternAnalysis analysis(*table, view.elementsDrawn(), view.divergences());
    const std::vector<PatternAnalysis::Band> bands =
        bandCount ? analysis.bands(*bandCount) : analysis.bandsOfSize();

    // Every output is written before any is committed, so that one that
    // fails to be written leaves all the targets as they were.
    OutputFile* failed = nullptr;
    const auto write = [&failed](OutputFile* file, const auto& writing) {
        if (file && !failed && !writing())
            failed = file;
    };
    for (const auto& [file, picture] : {std::pair(svgFile.get(), svgPicture.get()),
                                         std::pair(pngFile.get(), pngPicture.get())})
        write(file, [&, picture = picture] {
            ParastichyLines::paint(picture->painter(), *table, analysis, bands);
            return picture->finish();
        });
    write(csvFile.get(),
          [&] { return writeAll(*csvFile, AnalysisCsv::write(analysis, bands, locale)); });
    if (!failed)
        failed = OutputFile::commitAll({svgFile.get(), pngFile.get(), csvFile.get()});
    if (failed)
        return failed->reportFailure();

    std::fputs(AnalysisTable::write(analysis, bands, view.averageText()).c_str(), stdout);
    return Report::finishOutput();
}
