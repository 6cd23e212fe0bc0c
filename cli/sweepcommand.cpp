#include "sweepcommand.h"

#include "bifurcationchart.h"
#include "bifurcationdots.h"
#include "chartfile.h"
#include "exceptiontext.h"
#include "interruption.h"
#include "outputfile.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"
#include "sweepcsv.h"
#include "sweepline.h"
#include "sweeprunner.h"

#include <QChart>

#include <exception>
#include <memory>
#include <optional>

int SweepCommand::execute(const QStringList& arguments)
{
    SweepLine line;
    if (const LineVerdict verdict = line.read(arguments); !verdict.proceeds())
        return verdict.tell();
    const std::vector<double>& values = line.values();
    const PlainNumberLocale locale('.');

    std::unique_ptr<OutputFile> csvFile;
    if (const std::optional<QString> csv = line.csv()) {
        csvFile = std::make_unique<OutputFile>(*csv);
        if (!csvFile->open())
            return Report::failure(csvFile->error());
    }
    std::unique_ptr<OutputFile> plotFile;
    if (const std::optional<QString> plot = line.plot()) {
        plotFile = std::make_unique<OutputFile>(*plot);
        if (!plotFile->open())
            return Report::failure(plotFile->error());
    }

    SweepRunner runner(line.swept(), line.texts(), locale);
    std::optional<BifurcationDots> dots;
    if (plotFile) {
        dots.emplace(values);
        runner.onDivergences = [&dots](std::size_t index, const std::vector<double>& divergences) {
            dots->add(index, divergences);
        };
    }
    ProgressBar bar("sweeping", static_cast<long>(values.size()));
    runner.onProgress = [&bar](int done) { bar.update(done); };
    runner.stopRequested = [] { return Interruption::requested(); };
    std::vector<SweepPoint> points;
    // Whatever stops a run's thread, memory running out above all, stops
    // the sweep and leaves the files as they were.
    try {
        points = runner.run(values, line.jobs());
    } catch (...) {
        bar.finish();
        return Report::failure(QStringLiteral("the sweep stopped: %1")
                                   .arg(ExceptionText::of(std::current_exception())));
    }
    bar.finish();
    if (Interruption::requested())
        return Report::interrupted();

    // Both outputs are written before either is committed, so that one
    // that fails leaves both targets as they were.
    const std::string text = SweepCsv::write(points, line.swept(), locale);
    if (csvFile
        && csvFile->device().write(text.data(), static_cast<qint64>(text.size()))
               != static_cast<qint64>(text.size()))
        return csvFile->reportFailure();
    if (plotFile
        && !ChartFile::write(BifurcationChart::create(points, *dots, line.sweptName()),
                             *line.plotFormat(), *plotFile))
        return plotFile->reportFailure();
    if (OutputFile* failed = OutputFile::commitAll({csvFile.get(), plotFile.get()}))
        return failed->reportFailure();
    return Report::kSuccess;
}
