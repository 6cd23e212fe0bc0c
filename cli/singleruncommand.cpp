/*
 * Turns one command line into one run and its exit status. Once the line is read, the outputs are
 * opened and the pictures and the video are handed to a CommandLineView, on which a DrawingRun
 * draws while it fills an ElementTable. The outputs are then written from that table, the view and
 * the finished drawings, and committed. A faulted run leaves by a path of its own, which writes at
 * most the JSON summary. SingleRun holds what these steps share, so they must be taken in this
 * order.
 */
#include "singleruncommand.h"


#include "commandlineview.h"
#include "commandoutputs.h"
#include "drawingrun.h"
#include "elementcsv.h"
#include "elementtable.h"
#include "growthvideo.h"
#include "interruption.h"
#include "meanabsence.h"
#include "outputfile.h"
#include "pictures.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"
#include "runwarnings.h"
#include "singlerunline.h"
#include "summaryjson.h"
#include "faultmessage.h"
#include "modules.h"
#include "videocodecs.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

bool writeAll(OutputFile& file, const std::string& text)
{
    return file.write(text);
}

class SingleRun {
public:
    explicit SingleRun(const Pictures* pictures) : pictures_(pictures) {}
    // The verdict of reading the command line; the run goes on only when it
    // proceeds.
    LineVerdict read(const std::vector<std::string>& arguments, const std::string& program)
    {
        return line_.read(arguments, program);
    }
    int execute();

private:
    using Output = OutputOptions::Output;

    // An exit status when something could not be opened or set up, already reported; nothing when
    // the run may start.
    std::optional<int> openOutputs();
    int writeOutputs(const ElementTable& table, const CommandLineView& view);
    int writeOutput(Output output, OutputFile& file, const ElementTable& table,
                    const CommandLineView& view);
    int writeFault(const RunOutcome& outcome);
    // Without its list of outputs.
    SummaryJson summary() const;

    // Dereferenced without a check for a PNG plot, a picture or a video, so it may be null only
    // when the line names no drawn output.
    const Pictures* pictures_;
    SingleRunLine line_;
    // Initialised from line_, so it must stay declared below it. It is built before read() has
    // seen the arguments.
    CommandOutputs outputs_{line_.outputs()};
    const PlainNumberLocale locale_{'.'};
    // The three drawings are given files that outputs_ hands out. Declared after it, they are
    // destroyed before it. Each stays null when its output is not named.
    std::unique_ptr<Pictures::Pattern> pngPicture_;
    std::unique_ptr<Pictures::Pattern> svgPicture_;
    std::unique_ptr<GrowthVideo> video_;
    // Why the completed run has no mean, if it has none: the plot says so.
    std::optional<MeanAbsence::Reason> noMean_;
    // What was said of the run on standard error, for its summary.
    std::vector<RunWarnings::Warning> warnings_;
};

// Every output is opened before the run, so that an unwritable path costs
// no run, and so is what draws them.
std::optional<int> SingleRun::openOutputs()
{
    if (const std::optional<int> failed = outputs_.open())
        return failed;
    const PictureOptions options = line_.pictureOptions();
    // Only a PNG plot is tried for memory here; the chart itself is drawn after the run, in
    // writeOutput().
    if (outputs_.file(Output::plot) && line_.plotFormat() == PictureFormat::png
        && !pictures_->chartFits(options))
        return Report::failure("not enough memory for a plot "
                               + std::to_string(pictures_->chartSize(options).width)
                               + " pixels wide");
    if (OutputFile* png = outputs_.file(Output::png)) {
        pngPicture_ = pictures_->pattern(PictureFormat::png, *png, options);
        if (!pngPicture_)
            return Report::failure("not enough memory for a " + std::to_string(line_.side())
                                   + "-pixel picture");
    }
    if (OutputFile* svg = outputs_.file(Output::svg))
        svgPicture_ = pictures_->pattern(PictureFormat::svg, *svg, options);
    if (OutputFile* video = outputs_.file(Output::video)) {
        // Loaded now, so that a missing module costs no run.
        std::string unloaded;
        if (!Modules::video(unloaded))
            return Report::failure(unloaded);
        video_ = std::make_unique<GrowthVideo>(*pictures_, *line_.videoFormat(), *video, options);
    }
    return std::nullopt;
}

int SingleRun::execute()
{
    if (const std::optional<int> failed = openOutputs())
        return *failed;
    // Without parameters both rounds of warnings are skipped, but the run still starts and tells
    // its own fault.
    const std::optional<RunParameters> parameters = RunWarnings::parametersOf(line_.texts(), locale_);
    if (parameters)
        if (const std::optional<RunWarnings::Warning> wide = RunWarnings::beforeRun(*parameters)) {
            Report::warning(wide->text);
            warnings_.push_back(*wide);
        }

    CommandLineView view(line_.texts(), locale_);
    // A picture that was not asked for is null here and is passed over.
    for (Pictures::Pattern* picture : {pngPicture_.get(), svgPicture_.get()})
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
    // The total is the last element's index, cut to a whole number: 250.7 gives 250. Text that is
    // no number, a NaN or a value outside 1 to 1e9 gives 1, which also keeps the cast to long
    // within range.
    ProgressBar bar("growing", imax && *imax >= 1 && *imax <= 1e9 ? static_cast<long>(*imax) : 1);
    // Called as the run grows. The lambda holds references to the bar and showBar, so both must
    // outlive the run. Returning false asks the run to stop.
    view.onYield = [&](int element) {
        if (showBar)
            bar.update(element);
        return !Interruption::requested();
    };
    view.onPoll = [] { return !Interruption::requested(); };

    ElementTable table;
    DrawingRun run(view, table, locale_);
    run.setMeanFrom(line_.meanFrom());
    const RunOutcome outcome = run.run();
    // Wipes the bar before anything else is said on standard error; a message would otherwise
    // start on the bar's line.
    bar.finish();
    // Leaves before anything is committed.
    if (outcome.status == RunOutcome::Status::closing)
        return Report::interrupted();
    if (outcome.status == RunOutcome::Status::faulted) {
        // Flushes the progress lines ahead of the fault's message. Its status is dropped, since
        // the fault decides how the command ends.
        Report::finishOutput();
        return writeFault(outcome);
    }
    if (parameters)
        for (RunWarnings::Warning& warning :
             RunWarnings::afterRun(*parameters, locale_, line_.meanFrom())) {
            Report::warning(warning.text);
            warnings_.push_back(std::move(warning));
        }
    // Must be set before writeOutputs(), where both the plot and the summary read it.
    noMean_ = MeanAbsence::of(outcome, view, locale_, line_.meanFrom());
    if (const int status = writeOutputs(table, view); status != Report::kSuccess)
        return status;
    // The mean is printed only when no output is named, so it cannot mix with a file written to
    // "-".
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
    // The first status other than success ends the method here, before the commit.
    if (const int status = outputs_.write([&](Output output, OutputFile& file) {
            return writeOutput(output, file, table, view);
        });
        status != Report::kSuccess)
        return status;
    return outputs_.commit();
}

int SingleRun::writeOutput(Output output, OutputFile& file, const ElementTable& table,
                           const CommandLineView& view)
{
    // Stays true for the kinds that have nothing to write here, so they count as written.
    bool written = true;
    switch (output) {
    case Output::png:
        written = pngPicture_->finish();
        break;
    case Output::svg:
        written = svgPicture_->finish();
        break;
    case Output::csv:
        written = writeAll(file, ElementCsv::write(table, view, locale_));
        break;
    case Output::plot:
        written = pictures_->writeDivergenceChart(view, noMean_, line_.plotFormat(), file,
                                                  line_.pictureOptions());
        break;
    case Output::json: {
        SummaryJson json = summary();
        outputs_.listIn(json);
        // The mean is read back from the view's text, so the summary has no more digits than that
        // text shows.
        json.setCompleted(locale_.toNumber(view.averageText()));
        json.setNoMean(noMean_);
        json.setWarnings(warnings_);
        written = json.write(file);
        break;
    }
    case Output::video: // written first
    case Output::divergences: // not declared
        break;
    }
    return written ? Report::kSuccess : Report::failure(file);
}

// A faulted run writes none of its files but its summary, which says why;
// the run still fails.
int SingleRun::writeFault(const RunOutcome& outcome)
{
    // The fault is told first and its status kept. A summary that then fails to be written or
    // committed is reported as well, and its status is returned instead.
    const int status = Report::failure(FaultMessage::of(outcome.fault));
    OutputFile* jsonFile = outputs_.file(Output::json);
    if (!jsonFile)
        return status;
    SummaryJson json = summary();
    // Names the summary alone, where a completed run has outputs_ list its outputs.
    json.addOutput("json", line_.json());
    json.setFaulted(outcome.fault);
    json.setWarnings(warnings_);
    if (!json.write(*jsonFile))
        return Report::failure(*jsonFile);
    // Commits just this file; the other opened outputs are left uncommitted.
    if (OutputFile* failed = OutputFile::commitAll({jsonFile}))
        return Report::failure(*failed);
    return status;
}

// The part that completed and faulted runs have in common; the caller adds the outcome, the
// warnings and the outputs.
SummaryJson SingleRun::summary() const
{
    const PictureOptions options = line_.pictureOptions();
    SummaryJson json("run", options.software, options.command, line_.texts(),
                     locale_);
    json.setMeanFrom(line_.meanFrom());
    return json;
}

} // namespace

int SingleRunCommand::execute(const std::vector<std::string>& arguments, const Pictures* pictures,
                              const std::string& program)
{
    SingleRun command(pictures);
    // A verdict that does not proceed ends the command before any output is opened, and telling it
    // gives the exit status.
    if (const LineVerdict verdict = command.read(arguments, program); !verdict.proceeds())
        return verdict.tell();
    return command.execute();
}
