#include "sweepcommand.h"


#include "bifurcationdensity.h"
#include "commandoutputs.h"
#include "exceptiontext.h"
#include "interruption.h"
#include "outputfile.h"
#include "pictures.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"
#include "runwarnings.h"
#include "summaryjson.h"
#include "sweepcsv.h"
#include "sweepdivergences.h"
#include "sweepline.h"
#include "sweeprunner.h"
#include "sweepvideo.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Whether every run of the sweep has one step per degree, so that its
// divergences are whole degrees.
bool wholeDegrees(const SweepLine& line, const NumberLocale& locale)
{
    const std::vector<double>& values = line.values();
    if (line.swept() == Parameter::stepsPerDegree)
        return std::all_of(values.begin(), values.end(), [](double value) { return value == 1; });
    const std::string& text = line.texts()[static_cast<std::size_t>(Parameter::stepsPerDegree)];
    return locale.toNumber(text) == 1.0;
}

// Each run's parameters, in value order; none when a fixed text is not a
// number (the line refused it already).
std::vector<RunParameters> runsOf(const SweepLine& line, const NumberLocale& locale)
{
    std::vector<RunParameters> runs;
    const std::optional<RunParameters> fixed = RunWarnings::parametersOf(line.texts(), locale);
    if (!fixed)
        return runs;
    for (const double value : line.values()) {
        runs.push_back(*fixed);
        runs.back()[line.swept()] = value;
    }
    return runs;
}

} // namespace

int SweepCommand::execute(const std::vector<std::string>& arguments, const Pictures* pictures,
                          const std::string& program)
{
    SweepLine line;
    if (const LineVerdict verdict = line.read(arguments, program); !verdict.proceeds())
        return verdict.tell();
    const std::vector<double>& values = line.values();
    const PlainNumberLocale locale('.');

    // Every output is opened before the runs, so that an unwritable path
    // costs no run.
    using Output = OutputOptions::Output;
    CommandOutputs outputs(line.outputs());
    if (const std::optional<int> failed = outputs.open())
        return *failed;
    const PictureOptions options = line.pictureOptions();
    if (outputs.file(Output::plot) && line.plotFormat() == PictureFormat::png
        && !pictures->chartFits(options))
        return Report::failure("not enough memory for a plot "
                               + std::to_string(pictures->chartSize(options).width)
                               + " pixels wide");

    // What is said of the runs on standard error, for the summary too.
    std::vector<RunWarnings::Warning> warnings;
    const std::vector<RunParameters> runs = runsOf(line, locale);
    if (const std::optional<RunWarnings::Warning> wide = RunWarnings::beforeRuns(runs, line.jobs())) {
        Report::warning(wide->text);
        warnings.push_back(*wide);
    }

    SweepRunner runner(line.swept(), line.texts(), locale);
    runner.meanFrom = line.meanFrom();
    // The plot's divergences are counted as each run ends, on its thread:
    // the points keep none of them.
    std::optional<BifurcationDensity> density;
    if (outputs.file(Output::plot)) {
        density.emplace(values);
        runner.onDivergences = [&density](std::size_t index,
                                          const std::vector<double>& divergences) {
            density->add(index, divergences);
        };
    }
    // The divergences' rows are written as the runs end, in value order.
    std::unique_ptr<SweepDivergences> divergenceRows;
    if (OutputFile* file = outputs.file(Output::divergences)) {
        divergenceRows =
            std::make_unique<SweepDivergences>(*file, line.swept(), values, locale);
        runner.onElementDivergences = [&divergenceRows](
                                          std::size_t index,
                                          const std::vector<std::optional<double>>& divergences,
                                          int last) { divergenceRows->add(index, divergences, last); };
    }
    // The frames are encoded as the runs end, in value order; a few runs
    // a thread may be done ahead of the frame awaited.
    std::unique_ptr<SweepVideo> video;
    if (OutputFile* videoFile = outputs.file(Output::video)) {
        // A few frames a thread may wait, but no more than about a
        // gigabyte of them (a frame is painted in 4 bytes a pixel, and
        // prepared in up to 1.5 more).
        const double side = options.size.value_or(PictureOptions::kDefaultSide);
        const auto fitting = static_cast<std::size_t>(1e9 / (side * side * 5.5));
        const std::size_t ahead = std::clamp<std::size_t>(
            fitting, 2, 2 * static_cast<std::size_t>(line.jobs()) + 2);
        video = std::make_unique<SweepVideo>(*pictures, *line.videoFormat(), *videoFile, options,
                                             values.size(), ahead);
        int refused = 0;
        if (!video->start({"Orbelle sweep of " + line.sweptName(),
                           "Phyllotaxis patterns of " + line.sweptName() + " from "
                               + locale.toText(line.from()) + " to " + locale.toText(line.to())
                               + ", one a frame, made with " + options.software,
                           options.command},
                          refused))
            return refused;
        runner.onPattern = [&](std::size_t index, const PatternRecording& pattern,
                               const RunOutcome& outcome) {
            std::string label = line.sweptName() + " = " + locale.toText(values[index]);
            if (outcome.status == RunOutcome::Status::faulted)
                label += ", faulted";
            video->add(index, pattern, label);
        };
        // A frame that will not come ends the video: nothing after it could
        // be encoded.
        runner.onPatternLost = [&video](std::size_t) { video->abandon(); };
    }
    // With a video the bar counts its frames, which come last.
    ProgressBar bar("sweeping", static_cast<long>(values.size()));
    runner.onProgress = [&bar, &video](int done) {
        bar.update(video ? video->framesWritten() : done);
    };
    runner.stopRequested = [&video] {
        return Interruption::requested() || (video && video->failed());
    };
    std::vector<SweepPoint> points;
    // Whatever stops a run's thread, memory running out above all, stops
    // the sweep and leaves the files as they were.
    try {
        points = runner.run(values, line.jobs());
    } catch (...) {
        bar.finish();
        return Report::failure("the sweep stopped: " + ExceptionText::of(std::current_exception()));
    }
    if (Interruption::requested()) {
        bar.finish();
        return Report::interrupted();
    }
    if (video) {
        const int status = video->finish([&bar](long written) { bar.update(written); });
        bar.finish();
        if (status != Report::kSuccess)
            return status;
    }
    bar.finish();
    std::vector<RunParameters> completed;
    for (std::size_t k = 0; k < points.size() && k < runs.size(); ++k)
        if (points[k].outcome.status == RunOutcome::Status::completed)
            completed.push_back(runs[k]);
    for (RunWarnings::Warning& warning :
         RunWarnings::afterRuns(completed, points.size(), line.meanFrom())) {
        Report::warning(warning.text);
        warnings.push_back(std::move(warning));
    }

    // Every output is written before any is committed, so that one that
    // fails leaves all the targets as they were.
    const auto write = [&](Output output, OutputFile& file) {
        bool written = true;
        switch (output) {
        case Output::csv: {
            const std::string text = SweepCsv::write(points, line.swept(), locale);
            written = file.write(text);
            break;
        }
        case Output::plot: {
            // The drawing has a bar of its own, made once it says how much
            // there is to draw.
            std::optional<ProgressBar> drawing;
            written = pictures->writeSweepChart(
                points, *density, line.sweptName(), wholeDegrees(line, locale), *line.plotFormat(), file,
                options, [&drawing](long done, long total) {
                    if (!drawing)
                        drawing.emplace("drawing", total);
                    drawing->update(done);
                });
            // Stopped between two bands, the file may not have been
            // written to since: the stop is said as such.
            if (!written && Interruption::requested())
                return Report::interrupted();
            break;
        }
        case Output::json: {
            SummaryJson json("sweep", options.software, options.command,
                             line.texts(), locale);
            json.setSweep(line.swept(), line.from(), line.to(), line.step(), points);
            json.setWarnings(warnings);
            json.setMeanFrom(line.meanFrom());
            outputs.listIn(json);
            written = json.write(file);
            break;
        }
        case Output::divergences: // rows written as the runs ended
            written = divergenceRows->finish();
            break;
        case Output::video: // encoded as the runs ended
        case Output::png:
        case Output::svg: // not declared
            break;
        }
        return written ? Report::kSuccess : Report::failure(file);
    };
    if (const int status = outputs.write(write); status != Report::kSuccess)
        return status;
    return outputs.commit();
}
