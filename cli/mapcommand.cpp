#include "mapcommand.h"

#include "commandoutputs.h"
#include "exceptiontext.h"
#include "interruption.h"
#include "mapcsv.h"
#include "mapline.h"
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
#include <utility>
#include <vector>

namespace {

bool writeAll(OutputFile& file, const std::string& bytes)
{
    return file.write(bytes);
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
    // Each run's parameters, in the grid's order, and what is said of them
    // on standard error, for the summary too.
    std::vector<RunParameters> runs;
    if (const std::optional<RunParameters> fixed = RunWarnings::parametersOf(line.texts(), locale))
        for (const double xValue : x.values)
            for (const double yValue : y.values) {
                runs.push_back(*fixed);
                runs.back()[x.parameter] = xValue;
                runs.back()[y.parameter] = yValue;
            }
    std::vector<RunWarnings::Warning> warnings;
    if (const std::optional<RunWarnings::Warning> wide = RunWarnings::beforeRuns(runs, line.jobs())) {
        Report::warning(wide->text);
        warnings.push_back(*wide);
    }

    MapRunner runner(x.parameter, y.parameter, line.texts(), locale);
    runner.meanFrom = line.meanFrom();
    ProgressBar bar("mapping", static_cast<long>(x.values.size() * y.values.size()));
    runner.onProgress = [&bar](int done) { bar.update(done); };
    runner.stopRequested = [] { return Interruption::requested(); };
    MapGrid grid;
    // Whatever stops a run's thread, memory running out above all, stops
    // the map and leaves the files as they were.
    try {
        grid = runner.run(x.values, y.values, line.jobs());
    } catch (...) {
        bar.finish();
        return Report::failure("the map stopped: " + ExceptionText::of(std::current_exception()));
    }
    bar.finish();
    if (Interruption::requested())
        return Report::interrupted();
    std::vector<RunParameters> completed;
    if (!runs.empty())
        for (std::size_t i = 0; i < x.values.size(); ++i)
            for (std::size_t j = 0; j < y.values.size(); ++j)
                if (grid.at(i, j).outcome.status == RunOutcome::Status::completed)
                    completed.push_back(runs[i * y.values.size() + j]);
    for (RunWarnings::Warning& warning :
         RunWarnings::afterRuns(completed, runs.size(), line.meanFrom())) {
        Report::warning(warning.text);
        warnings.push_back(std::move(warning));
    }

    // Every output is written before any is committed, so that one that
    // fails leaves all the targets as they were.
    const PictureOptions options = line.pictureOptions();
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
    if (const int status = outputs.write(write); status != Report::kSuccess)
        return status;
    return outputs.commit();
}
