#include "singleruncommand.h"

#include "chartfile.h"
#include "commandlineview.h"
#include "divergencechart.h"
#include "drawingrun.h"
#include "elementcsv.h"
#include "elementtable.h"
#include "interruption.h"
#include "outputfile.h"
#include "paintersurface.h"
#include "parameteroptions.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"

#include <QChart>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgGenerator>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// A picture of the run being painted, and the file it goes to.
struct Picture {
    std::unique_ptr<OutputFile> file;
    std::unique_ptr<QImage> image;
    std::unique_ptr<QSvgGenerator> generator;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<PainterSurface> surface;
};

// Both formats paint the canvas scaled about its origin, so that the
// pattern centre keeps its place relative to the picture's side; at the
// canvas's own size the scale is one and nothing is transformed.
void beginPainting(Picture& picture, QPaintDevice& device, int size)
{
    picture.painter = std::make_unique<QPainter>(&device);
    const double scale = size / static_cast<double>(SingleRunCommand::kDefaultSize);
    if (scale != 1)
        picture.painter->scale(scale, scale);
    picture.surface = std::make_unique<PainterSurface>(*picture.painter, QRect(0, 0, size, size));
}

std::optional<int> readSize(const QString& text)
{
    bool ok = false;
    const int size = text.toInt(&ok);
    if (!ok || size < 1 || size > SingleRunCommand::kMaxSize)
        return std::nullopt;
    return size;
}

bool writeAll(OutputFile& file, const std::string& text)
{
    return file.device().write(text.data(), static_cast<qint64>(text.size()))
           == static_cast<qint64>(text.size());
}

} // namespace

int SingleRunCommand::execute(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Grows a phyllotaxis pattern as Orbelle's window does, without a window.\n"
        "Without outputs, prints the mean divergence of elements 161 on.\n"
        "Numbers take a point as the decimal separator, whatever the locale.\n"
        "Also: orbelle-cli sweep PARAM FROM TO STEP … (see orbelle-cli sweep --help)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const ParameterOptions parameters;
    parameters.addTo(parser);
    const QCommandLineOption progress(QStringLiteral("progress"),
                                      QStringLiteral("Print every progress line of the run."));
    const QCommandLineOption png(QStringLiteral("png"),
                                 QStringLiteral("Write the picture as PNG."), QStringLiteral("file"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Side of the pictures in pixels (default 702)."),
                                  QStringLiteral("pixels"), QString::number(kDefaultSize));
    const QCommandLineOption svg(QStringLiteral("svg"),
                                 QStringLiteral("Write the picture as SVG."), QStringLiteral("file"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Write one CSV row per element."),
                                 QStringLiteral("file"));
    const QCommandLineOption plot(
        QStringLiteral("plot"),
        QStringLiteral("Plot the divergences against the index (.svg or .png)."),
        QStringLiteral("file"));
    parser.addOptions({progress, png, size, svg, csv, plot});

    if (!parser.parse(QStringList(QCoreApplication::applicationName()) + arguments))
        return Report::usage(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return Report::kSuccess;
    }
    if (parser.isSet(version)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return Report::kSuccess;
    }
    if (!parser.positionalArguments().isEmpty())
        return Report::usage(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    const std::optional<int> side = readSize(parser.value(size));
    if (!side)
        return Report::usage(QStringLiteral("--size takes a whole number of pixels from 1 to %1")
                                 .arg(kMaxSize));
    std::optional<ChartFile::Format> plotFormat;
    if (parser.isSet(plot)) {
        plotFormat = ChartFile::formatOf(parser.value(plot));
        if (!plotFormat)
            return Report::usage(QStringLiteral("--plot writes a .svg or a .png file"));
    }
    QSet<QString> targets;
    for (const QCommandLineOption* output : {&png, &svg, &csv, &plot}) {
        if (!parser.isSet(*output))
            continue;
        const QString target = QFileInfo(parser.value(*output)).absoluteFilePath();
        if (targets.contains(target))
            return Report::usage(
                QStringLiteral("two outputs write the same file '%1'").arg(parser.value(*output)));
        targets.insert(target);
    }

    // Every output is opened before the run, so that an unwritable path
    // costs no run.
    const auto openOutput = [&](const QCommandLineOption& option) {
        return std::make_unique<OutputFile>(parser.value(option));
    };
    Picture pngPicture;
    Picture svgPicture;
    std::unique_ptr<OutputFile> csvFile;
    std::unique_ptr<OutputFile> plotFile;
    if (parser.isSet(png))
        pngPicture.file = openOutput(png);
    if (parser.isSet(svg))
        svgPicture.file = openOutput(svg);
    if (parser.isSet(csv))
        csvFile = openOutput(csv);
    if (parser.isSet(plot))
        plotFile = openOutput(plot);
    for (OutputFile* file : {pngPicture.file.get(), svgPicture.file.get(), csvFile.get(),
                             plotFile.get()}) {
        if (file && !file->open())
            return Report::failure(file->error());
    }

    const PlainNumberLocale locale('.');
    CommandLineView view(parameters.texts(parser), locale);
    if (pngPicture.file) {
        pngPicture.image = std::make_unique<QImage>(*side, *side, QImage::Format_RGB32);
        if (pngPicture.image->isNull())
            return Report::failure(QStringLiteral("not enough memory for a %1-pixel picture")
                                       .arg(*side));
        pngPicture.image->fill(Qt::white);
        beginPainting(pngPicture, *pngPicture.image, *side);
        view.addPicture(*pngPicture.surface);
    }
    if (svgPicture.file) {
        svgPicture.generator = std::make_unique<QSvgGenerator>();
        svgPicture.generator->setOutputDevice(&svgPicture.file->device());
        svgPicture.generator->setSize(QSize(*side, *side));
        svgPicture.generator->setViewBox(QRect(0, 0, *side, *side));
        svgPicture.generator->setResolution(96);
        svgPicture.generator->setTitle(QStringLiteral("Orbelle"));
        beginPainting(svgPicture, *svgPicture.generator, *side);
        view.addPicture(*svgPicture.surface);
    }

    const bool printProgress = parser.isSet(progress);
    if (printProgress)
        view.onProgress = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    const std::optional<double> imax = locale.toNumber(view.fieldText(Parameter::Imax));
    // The bar would tangle with progress lines printed to the same terminal.
    const bool showBar = !(printProgress && isatty(STDOUT_FILENO) == 1);
    ProgressBar bar("growing",
                    imax && std::isfinite(*imax) && *imax >= 1 && *imax <= 1e9
                        ? static_cast<long>(*imax)
                        : 1);
    view.onYield = [&](int element) {
        if (showBar)
            bar.update(element);
        return !Interruption::requested();
    };

    ElementTable table;
    DrawingRun run(view, table, locale);
    const RunOutcome outcome = run.run();
    bar.finish();
    std::fflush(stdout);
    for (Picture* picture : {&pngPicture, &svgPicture})
        if (picture->painter)
            picture->painter->end();
    if (outcome.status == RunOutcome::Status::closing)
        return Report::interrupted();
    if (outcome.status == RunOutcome::Status::faulted)
        return Report::failure(QString::fromStdString(outcome.message));

    // The first output that fails stops the writing; the ones not yet
    // committed are discarded with their temporary files.
    OutputFile* failed = nullptr;
    const auto finish = [&failed](OutputFile* file, const auto& write) {
        if (file && !failed && !(write() && file->commit()))
            failed = file;
    };
    finish(pngPicture.file.get(),
           [&] { return pngPicture.image->save(&pngPicture.file->device(), "PNG"); });
    finish(svgPicture.file.get(), [] { return true; });
    finish(csvFile.get(), [&] { return writeAll(*csvFile, ElementCsv::write(table, view, locale)); });
    finish(plotFile.get(), [&] {
        return ChartFile::write(DivergenceChart::create(view), *plotFormat, *plotFile);
    });
    if (failed)
        return Report::failure(failed->error());

    if (targets.isEmpty())
        std::printf("%s\n", view.averageText().c_str());
    return Report::kSuccess;
}
