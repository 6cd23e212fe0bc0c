#include "mapcommand.h"

#include "exceptiontext.h"
#include "interruption.h"
#include "mapcsv.h"
#include "mapline.h"
#include "mappicture.h"
#include "maprunner.h"
#include "outputfile.h"
#include "pngoutput.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"
#include "summaryjson.h"

#include <exception>
#include <memory>
#include <optional>

namespace {

bool writeAll(OutputFile& file, const QByteArray& bytes)
{
    return file.device().write(bytes) == bytes.size();
}

} // namespace

int MapCommand::execute(const QStringList& arguments)
{
    MapLine line;
    if (const LineVerdict verdict = line.read(arguments); !verdict.proceeds())
        return verdict.tell();
    const PlainNumberLocale locale('.');

    // Every output is opened before the runs, so that an unwritable path
    // costs no run.
    const std::unique_ptr<OutputFile> pngFile = OutputFile::forPath(line.png());
    const std::unique_ptr<OutputFile> svgFile = OutputFile::forPath(line.svg());
    const std::unique_ptr<OutputFile> csvFile = OutputFile::forPath(line.csv());
    const std::unique_ptr<OutputFile> jsonFile = OutputFile::forPath(line.json());
    if (const OutputFile* failed = OutputFile::openAll({pngFile.get(), svgFile.get(), csvFile.get(), jsonFile.get()}))
        return failed->reportFailure();

    const MapLine::Axis& x = line.x();
    const MapLine::Axis& y = line.y();
    MapRunner runner(x.parameter, y.parameter, line.texts(), locale);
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
        return Report::failure(QStringLiteral("the map stopped: %1")
                                   .arg(ExceptionText::of(std::current_exception())));
    }
    bar.finish();
    if (Interruption::requested())
        return Report::interrupted();

    // Every output is written before any is committed, so that one that
    // fails leaves all the targets as they were.
    const PictureOptions options = line.pictureOptions();
    const MapPicture picture(grid, line.measure(), options);
    if (pngFile) {
        const QImage image = picture.paint();
        if (image.isNull())
            return Report::failure(QStringLiteral("not enough memory for the map's picture"));
        if (!PngOutput::write(image, *pngFile))
            return pngFile->reportFailure();
    }
    if (svgFile && !picture.writeSvg(*svgFile))
        return svgFile->reportFailure();
    if (csvFile && !writeAll(*csvFile, QByteArray::fromStdString(MapCsv::write(grid, locale))))
        return csvFile->reportFailure();
    if (jsonFile) {
        SummaryJson json(QStringLiteral("map"), options.software, options.command, line.texts(),
                         locale);
        json.setMap(grid, line.measure() == MapPicture::Measure::pair ? QStringLiteral("pair")
                                                                      : QStringLiteral("mean"));
        json.addOutput(QStringLiteral("png"), line.png());
        json.addOutput(QStringLiteral("svg"), line.svg());
        json.addOutput(QStringLiteral("csv"), line.csv());
        json.addOutput(QStringLiteral("json"), line.json());
        if (!json.write(*jsonFile))
            return jsonFile->reportFailure();
    }
    if (OutputFile* failed =
            OutputFile::commitAll({pngFile.get(), svgFile.get(), csvFile.get(), jsonFile.get()}))
        return failed->reportFailure();
    return Report::kSuccess;
}
