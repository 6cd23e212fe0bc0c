/*
 * Runs one analysis from the command line to the exit status. The arguments are read and checked,
 * every output is opened, the pattern is grown through a view that feeds the pictures and the
 * progress bar, and the filled element table is then analysed in bands. The analysis and its bands
 * go to every writer, so pictures, CSV, summary and table agree. Outputs pass through three stages
 * in order: open, write, commit. A run that is interrupted commits nothing, and one that faults
 * commits only the JSON summary.
 */
#include "analysecommand.h"


#include "analyseline.h"
#include "analysiscsv.h"
#include "analysistable.h"
#include "commandlineview.h"
#include "commandoutputs.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "interruption.h"
#include "outputfile.h"
#include "patternanalysis.h"
#include "pictures.h"
#include "plainnumberlocale.h"
#include "progressbar.h"
#include "referenceangles.h"
#include "meanabsence.h"
#include "report.h"
#include "runwarnings.h"
#include "summaryjson.h"
#include "faultmessage.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

bool writeAll(OutputFile& file, const std::string& text)
{
    return file.write(text);
}

} // namespace

int AnalyseCommand::execute(const std::vector<std::string>& arguments, const Pictures* pictures,
                            const std::string& program)
{
    // A line that does not go on, for help or a usage error, ends here with the status its verdict
    // gives, before any output is opened.
    AnalyseLine line;
    if (const LineVerdict verdict = line.read(arguments, program); !verdict.proceeds())
        return verdict.tell();
    // One locale with a decimal point reads the parameters and writes the numbers of every output,
    // whatever the user's environment is set to.
    const PlainNumberLocale locale('.');
    CommandLineView view(line.texts(), locale);
    const std::optional<int> bandCount = line.bandCount();

    // Every output is opened before the run, so that an unwritable path
    // costs no run.
    using Output = OutputOptions::Output;
    CommandOutputs outputs(line.outputs());
    // A value here is the exit status of an opening that failed; nothing means that all the
    // outputs are open.
    if (const std::optional<int> failed = outputs.open())
        return *failed;
    const PictureOptions options = line.pictureOptions();
    std::unique_ptr<Pictures::Analysis> pngPicture;
    std::unique_ptr<Pictures::Analysis> svgPicture;
    // `pictures` is used only when a PNG or SVG output is open, so it may be null for a line that
    // draws nothing. The picture's surface joins the view before the run, because the picture is
    // drawn while the pattern grows.
    if (OutputFile* png = outputs.file(Output::png)) {
        pngPicture = pictures->analysis(PictureFormat::png, *png, options);
        if (!pngPicture)
            return Report::failure("not enough memory for the picture");
        view.addPicture(pngPicture->surface());
    }
    if (OutputFile* svg = outputs.file(Output::svg)) {
        svgPicture = pictures->analysis(PictureFormat::svg, *svg, options);
        view.addPicture(svgPicture->surface());
    }

    // What is said of the run on standard error, for its summary too.
    std::vector<RunWarnings::Warning> warnings;
    // Without readable parameters there is nothing to check, and the warnings both before and
    // after the run are skipped.
    const std::optional<RunParameters> parameters = RunWarnings::parametersOf(line.texts(), locale);
    if (parameters)
        if (const std::optional<RunWarnings::Warning> wide = RunWarnings::beforeRun(*parameters)) {
            Report::warning(wide->text);
            warnings.push_back(*wide);
        }

    const std::optional<double> imax = locale.toNumber(view.fieldText(Parameter::Imax));
    // The bar's length must fit a long, so only an Imax from 1 to 1e9 is cast: 500 gives 500
    // steps. An Imax that is unreadable, below 1 or as large as 1e12 gives 1, and the run itself
    // judges the value.
    ProgressBar bar("growing", imax && *imax >= 1 && *imax <= 1e9 ? static_cast<long>(*imax) : 1);
    // Returning false asks the run to stop. The lambda holds the bar by reference, so the bar must
    // outlive the run.
    view.onYield = [&bar](int element) {
        bar.update(element);
        return !Interruption::requested();
    };
    view.onPoll = [] { return !Interruption::requested(); };
    // 40 kB of table: not on the stack.
    const auto table = std::make_unique<ElementTable>();
    DrawingRun run(view, *table, locale);
    run.setMeanFrom(line.meanFrom());
    const RunOutcome outcome = run.run();
    // Finished before any status is looked at, so that the messages below do not land in the
    // middle of the bar.
    bar.finish();
    // The callbacks above stop the run this way. Nothing has been committed yet, so returning here
    // leaves the targets alone.
    if (outcome.status == RunOutcome::Status::closing)
        return Report::interrupted();
    SummaryJson json("analyse", options.software, options.command, line.texts(),
                     locale);
    json.setMeanFrom(line.meanFrom());
    if (outcome.status == RunOutcome::Status::faulted) {
        // Of the files, only the summary is written: it says why.
        const int status = Report::failure(FaultMessage::of(outcome.fault));
        OutputFile* jsonFile = outputs.file(Output::json);
        if (!jsonFile)
            return status;
        // The JSON output is listed by hand, since the other outputs that are open will not be
        // written after a fault.
        json.addOutput("json", line.json());
        json.setFaulted(outcome.fault);
        json.setWarnings(warnings);
        if (!json.write(*jsonFile))
            return Report::failure(*jsonFile);
        // Only the summary is committed. The exit status is still that of the fault, even when the
        // summary was written well.
        if (OutputFile* failed = OutputFile::commitAll({jsonFile}))
            return Report::failure(*failed);
        return status;
    }

    if (parameters)
        for (RunWarnings::Warning& warning :
             RunWarnings::afterRun(*parameters, locale, line.meanFrom())) {
            // The text is reported before the warning is moved into the list, as the move may
            // leave it empty.
            Report::warning(warning.text);
            warnings.push_back(std::move(warning));
        }
    const std::optional<MeanAbsence::Reason> noMean =
        MeanAbsence::of(outcome, view, locale, line.meanFrom());
    // Needs the finished run: the table it filled, the number of elements drawn and their
    // divergences. The bands made here are shared by all the writers below.
    const PatternAnalysis analysis(*table, view.elementsDrawn(), view.divergences());
    const std::vector<PatternAnalysis::Band> bands =
        bandCount ? analysis.bands(*bandCount) : analysis.bandsOfSize();

    // Every output is written before any is committed, so that one that
    // fails to be written leaves all the targets as they were.
    const auto write = [&](Output output, OutputFile& file) {
        bool written = true;
        switch (output) {
        case Output::png:
            // The picture was bound to its file when it was made, so it takes only the results
            // that are to be drawn over the pattern.
            written = pngPicture->finish(*table, analysis, bands);
            break;
        case Output::svg:
            written = svgPicture->finish(*table, analysis, bands);
            break;
        case Output::csv:
            written = writeAll(file, AnalysisCsv::write(analysis, bands, locale));
            break;
        case Output::json:
            outputs.listIn(json);
            // As the table says: a run that ends before its mean's first
            // element has no mean.
            json.setCompleted(analysis.last() >= line.meanFrom()
                                  ? locale.toNumber(view.averageText())
                                  : std::nullopt);
            json.setNoMean(noMean);
            json.setWarnings(warnings);
            json.setAnalysis(analysis, bands);
            written = json.write(file);
            break;
        case Output::plot:
        case Output::video:
        case Output::divergences: // not declared
            break;
        }
        return written ? Report::kSuccess : Report::failure(file);
    };
    if (const int status = outputs.write(write); status != Report::kSuccess)
        return status;
    // Reached only when every write succeeded.
    if (const int status = outputs.commit(); status != Report::kSuccess)
        return status;

    // An output written to the standard output is all it holds.
    if (line.printsTable())
        std::fputs(AnalysisTable::write(analysis, bands, view.averageText(), line.meanFrom()).c_str(), stdout);
    return Report::finishOutput();
}
