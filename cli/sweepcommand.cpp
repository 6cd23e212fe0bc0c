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
#include "summaryjson.h"
#include "sweepcsv.h"
#include "sweepline.h"
#include "sweeprunner.h"
#include "sweepvideo.h"

#include <QChart>

#include <algorithm>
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

    // Every output is opened before the runs, so that an unwritable path
    // costs no run.
    const std::unique_ptr<OutputFile> csvFile = OutputFile::forPath(line.csv());
    const std::unique_ptr<OutputFile> plotFile = OutputFile::forPath(line.plot());
    const std::unique_ptr<OutputFile> jsonFile = OutputFile::forPath(line.json());
    const std::unique_ptr<OutputFile> videoFile = OutputFile::forPath(line.video());
    if (const OutputFile* failed =
            OutputFile::openAll({csvFile.get(), plotFile.get(), jsonFile.get(), videoFile.get()}))
        return failed->reportFailure();
    const PictureOptions options = line.pictureOptions();
    if (plotFile && line.plotFormat() == ChartFile::Format::png
        && !ChartFile::fitsInMemory(options))
        return Report::failure(QStringLiteral("not enough memory for a plot %1 pixels wide")
                                   .arg(ChartFile::sizeFor(options).width()));

    SweepRunner runner(line.swept(), line.texts(), locale);
    std::optional<BifurcationDots> dots;
    if (plotFile) {
        dots.emplace(values);
        runner.onDivergences = [&dots](std::size_t index, const std::vector<double>& divergences) {
            dots->add(index, divergences);
        };
    }
    // The frames are encoded as the runs end, in value order; a few runs
    // a thread may be done ahead of the frame awaited.
    std::unique_ptr<SweepVideo> video;
    if (videoFile) {
        // A few frames a thread may wait, but no more than about a
        // gigabyte of them (a frame is painted in 4 bytes a pixel, and
        // prepared in up to 1.5 more).
        const double side = options.size.value_or(PictureOptions::kDefaultSide);
        const auto fitting = static_cast<std::size_t>(1e9 / (side * side * 5.5));
        const std::size_t ahead = std::clamp<std::size_t>(
            fitting, 2, 2 * static_cast<std::size_t>(line.jobs()) + 2);
        video = std::make_unique<SweepVideo>(*line.videoFormat(), *videoFile, options,
                                             values.size(), ahead);
        int refused = 0;
        if (!video->start({QStringLiteral("Orbelle sweep of %1").arg(line.sweptName()),
                           QStringLiteral("Phyllotaxis patterns of %1 from %2 to %3, one a frame, "
                                          "made with %4")
                               .arg(line.sweptName(),
                                    QString::fromStdString(locale.toText(line.from())),
                                    QString::fromStdString(locale.toText(line.to())),
                                    options.software),
                           options.command},
                          refused))
            return refused;
        runner.onPattern = [&](std::size_t index, const PatternRecording& pattern,
                               const RunOutcome& outcome) {
            QString label = QStringLiteral("%1 = %2").arg(
                line.sweptName(), QString::fromStdString(locale.toText(values[index])));
            if (outcome.status == RunOutcome::Status::faulted)
                label += QStringLiteral(", faulted");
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
        return Report::failure(QStringLiteral("the sweep stopped: %1")
                                   .arg(ExceptionText::of(std::current_exception())));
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

    // Every output is written before any is committed, so that one that
    // fails leaves all the targets as they were.
    if (csvFile) {
        const std::string text = SweepCsv::write(points, line.swept(), locale);
        if (csvFile->device().write(text.data(), static_cast<qint64>(text.size()))
            != static_cast<qint64>(text.size()))
            return csvFile->reportFailure();
    }
    if (plotFile
        && !ChartFile::write(BifurcationChart::create(points, *dots, line.sweptName()),
                             *line.plotFormat(), *plotFile, options))
        return plotFile->reportFailure();
    if (jsonFile) {
        SummaryJson json(QStringLiteral("sweep"), options.software, options.command, line.texts(),
                         locale);
        json.setSweep(line.swept(), line.from(), line.to(), line.step(), points);
        json.addOutput(QStringLiteral("csv"), line.csv());
        json.addOutput(QStringLiteral("plot"), line.plot());
        json.addOutput(QStringLiteral("video"), line.video());
        json.addOutput(QStringLiteral("json"), line.json());
        if (!json.write(*jsonFile))
            return jsonFile->reportFailure();
    }
    if (OutputFile* failed =
            OutputFile::commitAll({csvFile.get(), plotFile.get(), jsonFile.get(), videoFile.get()}))
        return failed->reportFailure();
    return Report::kSuccess;
}
