#pragma once

#include "commandlineview.h"
#include "faultfacts.h"
#include "meanabsence.h"
#include "patternanalysis.h"
#include "jsonvalue.h"
#include "runwarnings.h"

#include <optional>
#include <string>
#include <vector>

class NumberLocale;
class OutputFile;
struct MapGrid;
struct SweepPoint;

// A command's summary as JSON, for scripts: the tool and the command line
// that make it again, the eleven parameters, how the work ended (its fault
// if it faulted), what it found and the files it wrote. Numbers are written
// with the fewest digits that read back to the same double, so that a
// script reads exactly what the CSV says.
class SummaryJson {
public:
    // `command` is the subcommand ("run" for a single run).
    SummaryJson(const std::string& command, const std::string& software, const std::string& commandLine,
                const CommandLineView::Texts& texts, const NumberLocale& locale);

    void setCompleted(std::optional<double> mean);
    // "meanFrom": the first element the mean counts.
    void setMeanFrom(int element);
    void setFaulted(const FaultFacts& fault);
    // Why a completed run's mean is null: no divergence entered it.
    void setNoMean(std::optional<MeanAbsence::Reason> reason);
    // What the tool warned of on standard error; an empty list when nothing.
    void setWarnings(const std::vector<RunWarnings::Warning>& warnings);
    // An output written, by its option ("png", "csv") and its file name's
    // bytes;
    // nothing when the command line named none.
    void addOutput(const std::string& option, const std::optional<std::string>& path);

    void setSweep(Parameter swept, double from, double to, double step,
                  const std::vector<SweepPoint>& points);
    // The varied parameters leave the parameters: their values are the
    // rows'.
    void setMap(const MapGrid& grid, const std::string& measure);
    // A refined map's "refine": its levels, the starting grid's counts of
    // values, a mean map's tolerance and the cells run and filled. Each
    // row's "run" (from setMap) says which it was.
    void setRefinement(int levels, int xStartCount, int yStartCount,
                       std::optional<double> tolerance);
    void setAnalysis(const PatternAnalysis& analysis,
                     const std::vector<PatternAnalysis::Band>& bands);

    std::string text() const;
    // Writes the summary into the open file; false when writing failed.
    bool write(OutputFile& file) const;

    // A number as JSON has it: nothing is null.
    static JsonValue number(std::optional<double> value);
    static JsonValue::Object fault(const FaultFacts& fault);

private:
    void leaveOut(Parameter varied);

    JsonValue::Object root_;
    JsonValue::Array outputs_;
};
