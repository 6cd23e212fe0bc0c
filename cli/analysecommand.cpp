#include "analysecommand.h"

#include "analyseline.h"
#include "analysiscsv.h"
#include "analysispicture.h"
#include "analysistable.h"
#include "commandlineview.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "interruption.h"
#include "outputfile.h"
#include "patternanalysis.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "referenceangles.h"
#include "report.h"
#include "summaryjson.h"
#include "faultmessage.h"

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
    const std::unique_ptr<OutputFile> svgFile = OutputFile::forPath(line.svg());
    const std::unique_ptr<OutputFile> pngFile = OutputFile::forPath(line.png());
    const std::unique_ptr<OutputFile> csvFile = OutputFile::forPath(line.csv());
    const std::unique_ptr<OutputFile> jsonFile = OutputFile::forPath(line.json());
    if (const OutputFile* failed = OutputFile::openAll({svgFile.get(), pngFile.get(), csvFile.get(), jsonFile.get()}))
        return failed->reportFailure();
    const PictureOptions options = line.pictureOptions();
    std::unique_ptr<AnalysisPicture> svgPicture;
    std::unique_ptr<AnalysisPicture> pngPicture;
    if (svgFile) {
        svgPicture =
            std::make_unique<AnalysisPicture>(AnalysisPicture::Format::svg, *svgFile, options);
        svgPicture->begin();
        view.addPicture(svgPicture->surface());
    }
    if (pngFile) {
        pngPicture =
            std::make_unique<AnalysisPicture>(AnalysisPicture::Format::png, *pngFile, options);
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
    SummaryJson json(QStringLiteral("analyse"), options.software, options.command, line.texts(),
                     locale);
    const bool faulted = outcome.status == RunOutcome::Status::faulted;
    // A faulted analysis writes its summary alone.
    if (!faulted) {
        json.addOutput(QStringLiteral("svg"), line.svg());
        json.addOutput(QStringLiteral("png"), line.png());
        json.addOutput(QStringLiteral("csv"), line.csv());
    }
    json.addOutput(QStringLiteral("json"), line.json());
    if (faulted) {
        // Of the files, only the summary is written: it says why.
        const int status = Report::failure(QString::fromStdString(FaultMessage::of(outcome.fault)));
        if (!jsonFile)
            return status;
        json.setFaulted(outcome.fault);
        if (!json.write(*jsonFile))
            return jsonFile->reportFailure();
        if (OutputFile* failed = OutputFile::commitAll({jsonFile.get()}))
            return failed->reportFailure();
        return status;
    }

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
        write(file, [&, picture = picture] { return picture->finish(*table, analysis, bands); });
    write(csvFile.get(),
          [&] { return writeAll(*csvFile, AnalysisCsv::write(analysis, bands, locale)); });
    write(jsonFile.get(), [&] {
        // As the table says: a run that ends before element 161 has no mean.
        json.setCompleted(analysis.last() >= kFirstAveragedElement
                              ? locale.toNumber(view.averageText())
                              : std::nullopt);
        json.setAnalysis(analysis, bands);
        return json.write(*jsonFile);
    });
    if (!failed)
        failed = OutputFile::commitAll(
            {svgFile.get(), pngFile.get(), csvFile.get(), jsonFile.get()});
    if (failed)
        return failed->reportFailure();

    // An output written to the standard output is all it holds.
    if (line.printsTable())
        std::fputs(AnalysisTable::write(analysis, bands, view.averageText()).c_str(), stdout);
    return Report::finishOutput();
}
