#include "singleruncommand.h"

#include "chartfile.h"
#include "commandlineview.h"
#include "divergencechart.h"
#include "drawingrun.h"
#include "elementcsv.h"
#include "elementtable.h"
#include "growthvideo.h"
#include "interruption.h"
#include "outputfile.h"
#include "patternpicture.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"
#include "singlerunline.h"
#include "summaryjson.h"
#include "faultmessage.h"
#include "videocodecs.h"

#include <QChart>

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
    // The verdict of reading the command line; the run goes on only when it
    // proceeds.
    LineVerdict read(const QStringList& arguments) { return line_.read(arguments); }
    int execute();

private:
    std::optional<int> openOutputs();
    int writeOutputs(const ElementTable& table, const CommandLineView& view);
    int writeFault(const RunOutcome& outcome);
    // With the outputs it lists: all of them, or the summary alone.
    SummaryJson summary(bool everyOutput) const;

    SingleRunLine line_;
    const PlainNumberLocale locale_{'.'};
    std::unique_ptr<OutputFile> pngFile_;
    std::unique_ptr<OutputFile> svgFile_;
    std::unique_ptr<PatternPicture> pngPicture_;
    std::unique_ptr<PatternPicture> svgPicture_;
    std::unique_ptr<OutputFile> csvFile_;
    std::unique_ptr<OutputFile> plotFile_;
    std::unique_ptr<OutputFile> jsonFile_;
    std::unique_ptr<OutputFile> videoFile_;
    std::unique_ptr<GrowthVideo> video_;
};

// Every output is opened before the run, so that an unwritable path costs
// no run.
std::optional<int> SingleRun::openOutputs()
{
    pngFile_ = OutputFile::forPath(line_.png());
    svgFile_ = OutputFile::forPath(line_.svg());
    csvFile_ = OutputFile::forPath(line_.csv());
    plotFile_ = OutputFile::forPath(line_.plot());
    jsonFile_ = OutputFile::forPath(line_.json());
    videoFile_ = OutputFile::forPath(line_.video());
    if (const OutputFile* failed =
            OutputFile::openAll({pngFile_.get(), svgFile_.get(), csvFile_.get(), plotFile_.get(),
                                 jsonFile_.get(), videoFile_.get()}))
        return failed->reportFailure();
    if (plotFile_ && line_.plotFormat() == ChartFile::Format::png
        && !ChartFile::fitsInMemory(line_.pictureOptions()))
        return Report::failure(QStringLiteral("not enough memory for a plot %1 pixels wide")
                                   .arg(ChartFile::sizeFor(line_.pictureOptions()).width()));
    if (pngFile_) {
        pngPicture_ = std::make_unique<PatternPicture>(PatternPicture::Format::png, *pngFile_,
                                                       line_.pictureOptions());
        if (!pngPicture_->begin())
            return Report::failure(
                QStringLiteral("not enough memory for a %1-pixel picture").arg(line_.side()));
    }
    if (svgFile_) {
        svgPicture_ = std::make_unique<PatternPicture>(PatternPicture::Format::svg, *svgFile_,
                                                       line_.pictureOptions());
        svgPicture_->begin();
    }
    if (videoFile_) {
        // Loaded now, so that a missing module costs no run.
        QString unloaded;
        if (!VideoCodecs::load(unloaded))
            return Report::failure(unloaded);
        video_ = std::make_unique<GrowthVideo>(*line_.videoFormat(), *videoFile_,
                                               line_.pictureOptions());
    }
    return std::nullopt;
}

int SingleRun::execute()
{
    if (const std::optional<int> failed = openOutputs())
        return *failed;

    CommandLineView view(line_.texts(), locale_);
    for (PatternPicture* picture : {pngPicture_.get(), svgPicture_.get()})
        if (picture)
            view.addPicture(picture->surface());
    if (video_)
        view.addPicture(video_->surface());
    const bool printProgress = line_.printsProgress();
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
        return writeFault(outcome);
    }
    if (const int status = writeOutputs(table, view); status != Report::kSuccess)
        return status;
    if (!line_.anyOutput())
        std::printf("%s\n", view.averageText().c_str());
    return Report::finishOutput();
}

// Every output is written before any is committed, so that one that
// fails to be written leaves all the targets as they were.
int SingleRun::writeOutputs(const ElementTable& table, const CommandLineView& view)
{
    // The video first: it takes longest, and its encoder has failures of
    // its own to tell.
    if (video_)
        if (const int status = video_->write(); status != Report::kSuccess)
            return status;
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
        return ChartFile::write(DivergenceChart::create(view), line_.plotFormat(), *plotFile_,
                                line_.pictureOptions());
    });
    write(jsonFile_.get(), [&] {
        SummaryJson json = summary(true);
        json.setCompleted(locale_.toNumber(view.averageText()));
        return json.write(*jsonFile_);
    });
    if (!failed)
        failed = OutputFile::commitAll({pngFile_.get(), svgFile_.get(), csvFile_.get(),
                                        plotFile_.get(), jsonFile_.get(), videoFile_.get()});
    return failed ? failed->reportFailure() : Report::kSuccess;
}

// A faulted run writes none of its files but its summary, which says why;
// the run still fails.
int SingleRun::writeFault(const RunOutcome& outcome)
{
    const int status = Report::failure(QString::fromStdString(FaultMessage::of(outcome.fault)));
    if (!jsonFile_)
        return status;
    SummaryJson json = summary(false);
    json.setFaulted(outcome.fault);
    if (!json.write(*jsonFile_))
        return jsonFile_->reportFailure();
    if (OutputFile* failed = OutputFile::commitAll({jsonFile_.get()}))
        return failed->reportFailure();
    return status;
}

SummaryJson SingleRun::summary(bool everyOutput) const
{
    const PictureOptions options = line_.pictureOptions();
    SummaryJson json(QStringLiteral("run"), options.software, options.command, line_.texts(),
                     locale_);
    if (everyOutput) {
        json.addOutput(QStringLiteral("png"), line_.png());
        json.addOutput(QStringLiteral("svg"), line_.svg());
        json.addOutput(QStringLiteral("csv"), line_.csv());
        json.addOutput(QStringLiteral("plot"), line_.plot());
        json.addOutput(QStringLiteral("video"), line_.video());
    }
    json.addOutput(QStringLiteral("json"), line_.json());
    return json;
}

} // namespace

int SingleRunCommand::execute(const QStringList& arguments)
{
    SingleRun command;
    if (const LineVerdict verdict = command.read(arguments); !verdict.proceeds())
        return verdict.tell();
    return command.execute();
}
