#include "analysecommand.h"

#include "analyseline.h"
#include "analysiscsv.h"
#include "analysistable.h"
#include "commandlineview.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "interruption.h"
#include "outputfile.h"
#include "parastichylines.h"
#include "patternanalysis.h"
#include "patternpicture.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "report.h"
#include "singleruncommand.h"
#include "toolfaulttext.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace {

bool writeAll(OutputFile& file, const std::string& text)
{
    return file.device().write(text.data(), static_cast<qint64>(text.size()))
           == static_cast<qint64>(text.size());
}

} // namespace

int AnalyseCommand::execute(const QStringList& arguments)
{
    AnalyseLine line;
    if (const LineVerdict verdict = line.read(arguments); !verdict.proceeds())
        return verdict.tell();
    const PlainNumberLocale locale('.');
    CommandLineView view(line.texts(), locale);
    const std::optional<int> bandCount = line.bandCount();

    // Every output is opened before the run, so that an unwritable path
    // costs no run.
    const auto open = [](const std::optional<QString>& path) {
        return path ? std::make_unique<OutputFile>(*path) : nullptr;
    };
    const std::unique_ptr<OutputFile> svgFile = open(line.svg());
    const std::unique_ptr<OutputFile> pngFile = open(line.png());
    const std::unique_ptr<OutputFile> csvFile = open(line.csv());
    for (OutputFile* file : {svgFile.get(), pngFile.get(), csvFile.get()})
        if (file && !file->open())
            return Report::failure(file->error());
    std::unique_ptr<PatternPicture> svgPicture;
    std::unique_ptr<PatternPicture> pngPicture;
    if (svgFile) {
        svgPicture = std::make_unique<PatternPicture>(PatternPicture::Format::svg, *svgFile,
                                                      SingleRunCommand::kDefaultSize);
        svgPicture->begin();
        view.addPicture(svgPicture->surface());
    }
    if (pngFile) {
        pngPicture = std::make_unique<PatternPicture>(PatternPicture::Format::png, *pngFile,
                                                      SingleRunCommand::kDefaultSize);
        if (!pngPicture->begin())
            return Report::failure(QStringLiteral("not enough memory for the picture"));
        view.addPicture(pngPicture->surface());
    }

    const std::optional<double> imax = locale.toNumber(view.fieldText(Parameter::Imax));
    ProgressBar bar("growing", imax && *imax >= 1 && *imax <= 1e9 ? static_cast<long>(*imax) : 1);
    view.onYield = [&bar](int element) {
        bar.update(element);
        return !Interruption::requested();
    };
    view.onPoll = [] { return !Interruption::requested(); };
    // 40 kB of table: not on the stack.
    const auto table = std::make_unique<ElementTable>();
    DrawingRun run(view, *table, locale);
    const RunOutcome outcome = run.run();
    bar.finish();
    if (outcome.status == RunOutcome::Status::closing)
        return Report::interrupted();
    if (outcome.status == RunOutcome::Status::faulted)
        return Report::failure(ToolFaultText::of(outcome.fault));

    const PatternAnalysis analysis(*table, view.elementsDrawn(), view.divergences());
    const std::vector<PatternAnalysis::Band> bands =
        bandCount ? analysis.bands(*bandCount) : analysis.bandsOfSize();

    // Every output is written before any is committed, so that one that
    // fails to be written leaves all the targets as they were.
    OutputFile* failed = nullptr;
    const auto write = [&failed](OutputFile* file, const auto& writing) {
        if (file && !failed && !writing())
            failed = file;
    };
    for (const auto& [file, picture] : {std::pair(svgFile.get(), svgPicture.get()),
                                         std::pair(pngFile.get(), pngPicture.get())})
        write(file, [&, picture = picture] {
            ParastichyLines::paint(picture->painter(), *table, analysis, bands);
            return picture->finish();
        });
    write(csvFile.get(),
          [&] { return writeAll(*csvFile, AnalysisCsv::write(analysis, bands, locale)); });
    if (!failed)
        failed = OutputFile::commitAll({svgFile.get(), pngFile.get(), csvFile.get()});
    if (failed)
        return failed->reportFailure();

    // An output written to the standard output is all it holds.
    if (line.printsTable())
        std::fputs(AnalysisTable::write(analysis, bands, view.averageText()).c_str(), stdout);
    return Report::finishOutput();
}
