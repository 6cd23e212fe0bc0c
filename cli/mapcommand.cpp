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

    std::unique_ptr<OutputFile> pngFile;
    if (const std::optional<QString> png = line.png()) {
        pngFile = std::make_unique<OutputFile>(*png);
        if (!pngFile->open())
            return Report::failure(pngFile->error());
    }
    std::unique_ptr<OutputFile> csvFile;
    if (const std::optional<QString> csv = line.csv()) {
        csvFile = std::make_unique<OutputFile>(*csv);
        if (!csvFile->open())
            return Report::failure(csvFile->error());
    }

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

    // Both outputs are written before either is committed, so that one
    // that fails leaves both targets as they were.
    const QImage image = MapPicture(grid, line.measure()).paint();
    if (pngFile && !PngOutput::write(image, *pngFile))
        return pngFile->reportFailure();
    if (csvFile && !writeAll(*csvFile, QByteArray::fromStdString(MapCsv::write(grid, locale))))
        return csvFile->reportFailure();
    if (OutputFile* failed = OutputFile::commitAll({pngFile.get(), csvFile.get()}))
        return failed->reportFailure();
    return Report::kSuccess;
}
