/*
 * Carries a map from its arguments to its committed files. execute() reads the line, opens the
 * outputs, says the warnings known beforehand, runs the grid, says the warnings the results give,
 * then writes every output and commits them together. A plain map is one batch over all cells; a
 * refined one goes through runRefined(), which alternates between running pending cells and
 * letting MapRefinement choose more. Both leave a MapGrid that the later steps only read, and an
 * interruption is checked before anything reads it.
 */
#include "mapcommand.h"

#include "commandoutputs.h"
#include "exceptiontext.h"
#include "interruption.h"
#include "mapcsv.h"
#include "mapline.h"
#include "maprefinement.h"
#include "pictures.h"
#include "maprunner.h"
#include "outputfile.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"
#include "runwarnings.h"
#include "summaryjson.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

bool writeAll(OutputFile& file, const std::string& bytes)
{
    return file.write(bytes);
}

// Picks what makes two runs count as different for the refinement. Only the mean comparison takes
// the line's tolerance, which is why --refine-tolerance is refused with the other measures.
MapRefinement::Differ differOf(const MapLine& line)
{
    switch (line.measure()) {
    case Pictures::MapMeasure::pair:
        return MapRefinement::differInPair();
    case Pictures::MapMeasure::pairClass:
        return MapRefinement::differInClass();
    case Pictures::MapMeasure::mean:
        break;
    }
    return MapRefinement::differInMean(line.refineTolerance());
}

// The starting grid, then each round's new points, each batch over every
// job; an interruption ends it between two batches or within one, its
// runs left unfinished.
MapGrid runRefined(MapRunner& runner, const MapLine& line)
{
    const MapLine::Axis& x = line.x();
    const MapLine::Axis& y = line.y();
    // The axes already hold the refined values, so these sizes are the final grid's: 5 starting
    // values at 2 levels come here as (5 - 1) * 4 + 1 = 17.
    MapRefinement refinement(x.values.size(), y.values.size(), line.refineLevels(),
                             differOf(line));
    while (!refinement.done() && !Interruption::requested()) {
        const std::string label =
            refinement.runCount() == 0
                ? std::string("mapping")
                : "refining " + std::to_string(refinement.pendingLevel()) + "/"
                      + std::to_string(refinement.levels());
        ProgressBar bar(label.c_str(), static_cast<long>(refinement.pending().size()));
        runner.onProgress = [&bar](int done) { bar.update(done); };
        std::vector<MapPoint> points =
            runner.runCells(x.values, y.values, refinement.pending(), line.jobs());
        bar.finish();
        // The callback refers to this round's bar, which ends with the loop body while the runner
        // lives on.
        runner.onProgress = nullptr;
        // Asked again after the batch, because a batch cut short holds unfinished runs that must
        // not steer the refinement. The empty grid returned is not used: execute() asks about the
        // interruption before it reads the grid.
        if (Interruption::requested())
            return {};
        refinement.accept(std::move(points));
    }
    // The loop also ends when an interruption arrives between two rounds; the grid is then
    // incomplete and is not built.
    if (!refinement.done())
        return {};
    return refinement.grid(x.parameter, y.parameter, x.values, y.values);
}

} // namespace

int MapCommand::execute(const std::vector<std::string>& arguments, const Pictures* pictures,
                        const std::string& program)
{
    MapLine line;
    if (const LineVerdict verdict = line.read(arguments, program); !verdict.proceeds())
        return verdict.tell();
    const PlainNumberLocale locale('.');

    // Every output is opened before the runs, so that an unwritable path
    // costs no run.
    using Output = OutputOptions::Output;
    CommandOutputs outputs(line.outputs());
    if (const std::optional<int> failed = outputs.open())
        return *failed;

    const MapLine::Axis& x = line.x();
    const MapLine::Axis& y = line.y();
    const int levels = line.refineLevels();
    // The runs' parameters, cell (i, j) of the final grid.
    const std::optional<RunParameters> fixed = RunWarnings::parametersOf(line.texts(), locale);
    // Copies the parameters common to all runs and overwrites the two mapped ones. It dereferences
    // `fixed`, so it may be called only where `fixed` holds a value, as both loops below make
    // sure.
    const auto parametersAt = [&](std::size_t i, std::size_t j) {
        RunParameters run = *fixed;
        run[x.parameter] = x.values[i];
        run[y.parameter] = y.values[j];
        return run;
    };
    // The runs asked for at first, in the grid's order, and what is said of
    // them on standard error, for the summary too: a refined map's starting
    // grid, its later runs being unknown yet.
    const std::size_t startStep = std::size_t{1} << levels;
    // Starting points lie 2^levels apart in the final axes: with 17 values and 2 levels the step
    // is 4, giving indices 0, 4, 8, 12 and 16. With 0 levels the step is 1 and every cell is
    // listed. Without `fixed` the list stays empty.
    std::vector<RunParameters> runs;
    if (fixed)
        for (std::size_t i = 0; i < x.values.size(); i += startStep)
            for (std::size_t j = 0; j < y.values.size(); j += startStep)
                runs.push_back(parametersAt(i, j));
    std::vector<RunWarnings::Warning> warnings;
    if (const std::optional<RunWarnings::Warning> wide = RunWarnings::beforeRuns(runs, line.jobs())) {
        Report::warning(wide->text);
        warnings.push_back(*wide);
    }

    MapRunner runner(x.parameter, y.parameter, line.texts(), locale);
    runner.meanFrom = line.meanFrom();
    runner.stopRequested = [] { return Interruption::requested(); };
    MapGrid grid;
    // Whatever stops a run's thread, memory running out above all, stops
    // the map and leaves the files as they were.
    try {
        if (levels == 0) {
            ProgressBar bar("mapping", static_cast<long>(x.values.size() * y.values.size()));
            runner.onProgress = [&bar](int done) { bar.update(done); };
            grid = runner.run(x.values, y.values, line.jobs());
        } else {
            grid = runRefined(runner, line);
        }
    } catch (...) {
        return Report::failure("the map stopped: " + ExceptionText::of(std::current_exception()));
    }
    // Has to come before the grid is looked at: after an interruption runRefined() gives an empty
    // grid, whose points the loop below would index. Returning here also skips every write and the
    // commit.
    if (Interruption::requested())
        return Report::interrupted();
    std::vector<RunParameters> completed;
    std::size_t ran = 0;
    if (fixed)
        for (std::size_t i = 0; i < x.values.size(); ++i)
            for (std::size_t j = 0; j < y.values.size(); ++j) {
                // Points are stored with y varying fastest: with 3 y values, cell (2, 1) is index
                // 2 * 3 + 1 = 7. An empty wasRun means that every cell was run; otherwise the
                // filled cells are skipped, so that one run is not counted several times.
                const std::size_t k = i * y.values.size() + j;
                if (!grid.wasRun.empty() && !grid.wasRun[k])
                    continue;
                // `ran` counts every cell run, however it ended, while `completed` keeps only the
                // runs that finished, so the warnings can set one against the other.
                ++ran;
                if (grid.points[k].outcome.status == RunOutcome::Status::completed)
                    completed.push_back(parametersAt(i, j));
            }
    for (RunWarnings::Warning& warning : RunWarnings::afterRuns(completed, ran, line.meanFrom())) {
        Report::warning(warning.text);
        warnings.push_back(std::move(warning));
    }

    // Every output is written before any is committed, so that one that
    // fails leaves all the targets as they were.
    const PictureOptions options = line.pictureOptions();
    // Writes one output and returns its status; outputs.write() is handed this function and a
    // status other than success keeps commit() from being reached. The picture cases dereference
    // `pictures`, which is null unless the command line draws, so they rely on the caller having
    // loaded the module for --png or --svg.
    const auto write = [&](Output output, OutputFile& file) {
        switch (output) {
        case Output::png:
        case Output::svg:
            switch (pictures->writeMap(grid, line.measure(),
                                       output == Output::png ? PictureFormat::png
                                                             : PictureFormat::svg,
                                       file, options)) {
            case Pictures::Written::done:
                return Report::kSuccess;
            case Pictures::Written::noMemory:
                return Report::failure("not enough memory for the map's picture");
            case Pictures::Written::failed:
                break;
            }
            return Report::failure(file);
        case Output::csv:
            return writeAll(file, MapCsv::write(grid, locale))
                       ? Report::kSuccess
                       : Report::failure(file);
        case Output::json: {
            SummaryJson json("map", options.software, options.command,
                             line.texts(), locale);
            json.setMap(grid, MapLine::nameOf(line.measure()));
            // A plain map gets no refinement entry. For a refined one the starting counts come
            // from the line, since the axes now hold the larger refined counts, and the tolerance
            // is given only for the mean, the one measure that used it.
            if (levels > 0)
                json.setRefinement(levels, line.xStartCount(), line.yStartCount(),
                                   line.measure() == Pictures::MapMeasure::mean
                                       ? std::optional<double>(line.refineTolerance())
                                       : std::nullopt);
            json.setWarnings(warnings);
            json.setMeanFrom(line.meanFrom());
            outputs.listIn(json);
            return json.write(file) ? Report::kSuccess : Report::failure(file);
        }
        case Output::plot:
        case Output::video:
        case Output::divergences: // not declared
            break;
        }
        return Report::kSuccess;
    };
    // The status is returned before the commit, so one failed output holds back the ones already
    // written.
    if (const int status = outputs.write(write); status != Report::kSuccess)
        return status;
    return outputs.commit();
}
