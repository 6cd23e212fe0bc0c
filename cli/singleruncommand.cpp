#include "singleruncommand.h"

#include "chartfile.h"
#include "commandlineview.h"
#include "divergencechart.h"
#include "drawingrun.h"
#include "elementcsv.h"
#include "elementtable.h"
#include "interruption.h"
#include "outputfile.h"
#include "outputtargets.h"
#include "patternpicture.h"
#include "parameteroptions.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"

#include <QChart>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

bool writeAll(OutputFile& file, const std::string& text)
{
    return file.device().write(text.data(), static_cast<qint64>(text.size()))
           == static_cast<qint64>(text.size());
}

class SingleRun {
public:
    SingleRun();

    // The exit status when the command line decides it (help, version, a
    // usage error), else nothing.
    std::optional<int> parse(const QStringList& arguments);
    int execute();

private:
    std::optional<int> openOutputs();
    int writeOutputs(const ElementTable& table, const CommandLineView& view);

    QCommandLineParser parser_;
    ParameterOptions parameters_;
    QCommandLineOption help_{{"h", "help"}, "Displays this help."};
    QCommandLineOption version_{{"v", "version"}, "Displays the version."};
    QCommandLineOption progress_{"progress", "Print every progress line of the run."};
    QCommandLineOption png_{"png", "Write the picture as PNG.", "file"};
    QCommandLineOption size_{"size", "Side of the pictures in pixels (default 702).", "pixels",
                             QString::number(SingleRunCommand::kDefaultSize)};
    QCommandLineOption svg_{"svg", "Write the picture as SVG.", "file"};
    QCommandLineOption csv_{"csv", "Write one CSV row per element.", "file"};
    QCommandLineOption plot_{"plot", "Plot the divergences against the index (.svg or .png).",
                             "file"};

    int side_ = SingleRunCommand::kDefaultSize;
    ChartFile::Format plotFormat_ = ChartFile::Format::png;
    bool anyOutput_ = false;
    const PlainNumberLocale locale_{'.'};
    std::unique_ptr<OutputFile> pngFile_;
    std::unique_ptr<OutputFile> svgFile_;
    std::unique_ptr<PatternPicture> pngPicture_;
    std::unique_ptr<PatternPicture> svgPicture_;
    std::unique_ptr<OutputFile> csvFile_;
    std::unique_ptr<OutputFile> plotFile_;
};

SingleRun::SingleRun()
{
    parser_.setApplicationDescription(QStringLiteral(
        "Grows a phyllotaxis pattern as Orbelle's window does, without a window.\n"
        "Without outputs, prints the mean divergence of elements 161 on.\n"
        "Numbers take a point as the decimal separator, whatever the locale.\n"
        "Also: orbelle-cli analyse … (see orbelle-cli analyse --help),\n"
        "orbelle-cli sweep PARAM FROM TO STEP … (see orbelle-cli sweep --help),\n"
        "orbelle-cli map P1 FROM TO N1 P2 FROM TO N2 … (see orbelle-cli map --help)."));
    parser_.addOptions({help_, version_});
    parameters_.addTo(parser_);
    parser_.addOptions({progress_, png_, size_, svg_, csv_, plot_});
}

std::optional<int> SingleRun::parse(const QStringList& arguments)
{
    if (!parser_.parse(QStringList(QCoreApplication::applicationName()) + arguments))
        return Report::usage(parser_.errorText());
    if (parser_.isSet(help_)) {
        std::fputs(parser_.helpText().toUtf8().constData(), stdout);
        return Report::finishOutput();
    }
    if (parser_.isSet(version_)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return Report::finishOutput();
    }
    if (!parser_.positionalArguments().isEmpty())
        return Report::usage(
            QStringLiteral("unexpected argument '%1'").arg(parser_.positionalArguments().first()));

    bool ok = false;
    side_ = parser_.value(size_).toInt(&ok);
    if (!ok || side_ < 1 || side_ > SingleRunCommand::kMaxSize)
        return Report::usage(QStringLiteral("--size takes a whole number of pixels from 1 to %1")
                                 .arg(SingleRunCommand::kMaxSize));
    if (parser_.isSet(size_) && !parser_.isSet(png_) && !parser_.isSet(svg_))
        return Report::usage(QStringLiteral("--size sizes the --png and --svg pictures"));
    if (parser_.isSet(plot_)) {
        const std::optional<ChartFile::Format> format = ChartFile::formatOf(parser_.value(plot_));
        if (!format)
            return Report::usage(QStringLiteral("--plot writes a .svg or a .png file"));
        plotFormat_ = *format;
    }
    OutputTargets targets;
    for (const QCommandLineOption* output : {&png_, &svg_, &csv_, &plot_}) {
        if (parser_.isSet(*output) && !targets.add(parser_.value(*output)))
            return Report::usage(
                QStringLiteral("two outputs write the same file '%1'").arg(parser_.value(*output)));
    }
    anyOutput_ = !targets.isEmpty();
    return std::nullopt;
}

// Every output is opened before the run, so that an unwritable path costs
// no run.
std::optional<int> SingleRun::openOutputs()
{
    const auto output = [this](const QCommandLineOption& option) {
        return parser_.isSet(option) ? std::make_unique<OutputFile>(parser_.value(option))
                                     : nullptr;
    };
    pngFile_ = output(png_);
    svgFile_ = output(svg_);
    csvFile_ = output(csv_);
    plotFile_ = output(plot_);
    for (OutputFile* file : {pngFile_.get(), svgFile_.get(), csvFile_.get(), plotFile_.get()})
        if (file && !file->open())
            return Report::failure(file->error());
    if (pngFile_) {
        pngPicture_ = std::make_unique<PatternPicture>(PatternPicture::Format::png, *pngFile_, side_);
        if (!pngPicture_->begin())
            return Report::failure(
                QStringLiteral("not enough memory for a %1-pixel picture").arg(side_));
    }
    if (svgFile_) {
        svgPicture_ = std::make_unique<PatternPicture>(PatternPicture::Format::svg, *svgFile_, side_);
        svgPicture_->begin();
    }
    return std::nullopt;
}

int SingleRun::execute()
{
    if (const std::optional<int> failed = openOutputs())
        return *failed;

    CommandLineView view(parameters_.texts(parser_), locale_);
    for (PatternPicture* picture : {pngPicture_.get(), svgPicture_.get()})
        if (picture)
            view.addPicture(picture->surface());
    const bool printProgress = parser_.isSet(progress_);
    if (printProgress)
        view.onProgress = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    const std::optional<double> imax = locale_.toNumber(view.fieldText(Parameter::Imax));
    // The bar would tangle with progress lines printed to the same terminal.
    const bool showBar = !(printProgress && isatty(STDOUT_FILENO) == 1);
    ProgressBar bar("growing", imax && *imax >= 1 && *imax <= 1e9 ? static_cast<long>(*imax) : 1);
    view.onYield = [&](int element) {
        if (showBar)
            bar.update(element);
        return !Interruption::requested();
    };
    view.onPoll = [] { return !Interruption::requested(); };

    ElementTable table;
    DrawingRun run(view, table, locale_);
    const RunOutcome outcome = run.run();
    bar.finish();
    if (outcome.status == RunOutcome::Status::closing)
        return Report::interrupted();
    if (outcome.status == RunOutcome::Status::faulted) {
        Report::finishOutput();
        return Report::failure(QString::fromStdString(outcome.message));
    }
    if (const int status = writeOutputs(table, view); status != Report::kSuccess)
        return status;
    if (!anyOutput_)
        std::printf("%s\n", view.averageText().c_str());
    return Report::finishOutput();
}

// Every output is written before any is committed, so that one that
// fails to be written leaves all the targets as they were.
int SingleRun::writeOutputs(const ElementTable& table, const CommandLineView& view)
{
    OutputFile* failed = nullptr;
    const auto write = [&failed](OutputFile* file, const auto& writing) {
        if (file && !failed && !writing())
            failed = file;
    };
    write(pngFile_.get(), [this] { return pngPicture_->finish(); });
    write(svgFile_.get(), [this] { return svgPicture_->finish(); });
    write(csvFile_.get(),
          [&] { return writeAll(*csvFile_, ElementCsv::write(table, view, locale_)); });
    write(plotFile_.get(), [&] {
        return ChartFile::write(DivergenceChart::create(view), plotFormat_, *plotFile_);
    });
    if (!failed)
        failed = OutputFile::commitAll(
            {pngFile_.get(), svgFile_.get(), csvFile_.get(), plotFile_.get()});
    return failed ? failed->reportFailure() : Report::kSuccess;
}

} // namespace

int SingleRunCommand::execute(const QStringList& arguments)
{
    SingleRun command;
    if (const std::optional<int> status = command.parse(arguments))
        return *status;
    return command.execute();
}
