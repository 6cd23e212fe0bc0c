/*
 * Gathers the facts of a single run, a sweep, a map or an analysis into one JSON object and turns
 * it into text. The constructor writes the part they share, as for a completed run; the setters
 * then add keys to root_ or replace them, so the last call for a key wins. Output files collect in
 * outputs_ and join the rest only in text(). Order matters for maps: setMap replaces the whole
 * "map" object, so setRefinement, which adds to it, has to come after.
 */
#include "summaryjson.h"

#include "faultmessage.h"
#include "mapgrid.h"
#include "numberlocale.h"
#include "outputfile.h"
#include "sweeppoint.h"

#include <algorithm>
#include <cstdint>

namespace {

std::string nameOf(Parameter parameter)
{
    return std::string(parameterName(parameter));
}

std::string nameOf(std::string_view name)
{
    return std::string(name);
}

// The facts are read only when the run faulted. Otherwise the answer is null, so that each row
// keeps its "fault" key.
JsonValue faultOf(const RunOutcome& outcome)
{
    if (outcome.status != RunOutcome::Status::faulted)
        return nullptr;
    return SummaryJson::fault(outcome.fault);
}

// Why a sweep's run has no mean, as its CSV says it, or null.
JsonValue noMeanOf(std::optional<MeanAbsence::Reason> reason)
{
    if (!reason)
        return nullptr;
    return MeanAbsence::nameOf(*reason);
}

// The object under `key`, made empty where there is none yet.
JsonValue::Object& objectAt(JsonValue::Object& parent, const std::string& key)
{
    // The lookup adds the key when it is missing, and a value of another kind is replaced by an
    // empty object. The reference points into the parent, so it must not be used after that key is
    // assigned anew.
    JsonValue& value = parent[key];
    if (!value.isObject())
        value = JsonValue::Object{};
    return value.object();
}

} // namespace

SummaryJson::SummaryJson(const std::string& command, const std::string& software,
                         const std::string& commandLine, const CommandLineView::Texts& texts,
                         const NumberLocale& locale)
{
    root_.insert_or_assign("software", software);
    root_.insert_or_assign("command", command);
    root_.insert_or_assign("commandLine", commandLine);
    JsonValue::Object parameters;
    for (const Parameter parameter : kReadOrder) {
        // The texts are indexed by the parameter's own value, not by its place in kReadOrder.
        const std::string& text = texts[static_cast<std::size_t>(parameter)];
        // The command line checked every text it was given; a text that
        // still does not read is kept as typed rather than lost.
        const std::optional<double> value = locale.toNumber(text);
        parameters.insert_or_assign(nameOf(parameter), value ? number(value) : JsonValue(std::string(text)));
    }
    root_.insert_or_assign("parameters", parameters);
    // A sweep or map that reports no single outcome still has these three keys. "mean" is not
    // among them: it comes with setCompleted, setFaulted or setNoMean.
    root_.insert_or_assign("outcome", "completed");
    root_.insert_or_assign("fault", nullptr);
    root_.insert_or_assign("warnings", JsonValue::Array());
}

// A missing value becomes null instead of dropping the key, so a reader finds the same keys
// whether or not there was a number.
JsonValue SummaryJson::number(std::optional<double> value)
{
    if (!value)
        return nullptr;
    return *value;
}

JsonValue::Object SummaryJson::fault(const FaultFacts& fault)
{
    return {
        {"kind", std::string(faultKindName(fault.kind))},
        {"cause", std::string(faultCauseName(fault.cause))},
        {"message", std::string(FaultMessage::of(fault))},
    };
}

// Clears the fault too, so a call after setFaulted leaves nothing of it behind.
void SummaryJson::setCompleted(std::optional<double> mean)
{
    root_.insert_or_assign("outcome", "completed");
    root_.insert_or_assign("fault", nullptr);
    root_.insert_or_assign("mean", number(mean));
}

void SummaryJson::setMeanFrom(int element)
{
    root_.insert_or_assign("meanFrom", element);
}

// The mean is set to null along with the fault, so no mean from an earlier setCompleted stays
// beside it.
void SummaryJson::setFaulted(const FaultFacts& fault)
{
    root_.insert_or_assign("outcome", "faulted");
    root_.insert_or_assign("fault", SummaryJson::fault(fault));
    root_.insert_or_assign("mean", nullptr);
}

// Given a reason, this also sets "mean" to null, so it belongs after setCompleted, which would
// write a mean over it again. Without one, "noMean" is null and the mean stays as it is.
void SummaryJson::setNoMean(std::optional<MeanAbsence::Reason> reason)
{
    root_.insert_or_assign("noMean", noMeanOf(reason));
    if (reason)
        root_.insert_or_assign("mean", nullptr);
}

// Replaces the list as a whole, so one call has to bring all the warnings.
void SummaryJson::setWarnings(const std::vector<RunWarnings::Warning>& warnings)
{
    JsonValue::Array list;
    for (const RunWarnings::Warning& warning : warnings) {
        JsonValue::Object entry{{"code", std::string(RunWarnings::codeOf(warning.kind))},
                          {"message", std::string(warning.text)}};
        // Only a warning that carries a count of runs gets this key; for the others it is absent,
        // not null.
        if (warning.runs)
            entry.insert_or_assign("runs", static_cast<std::int64_t>(*warning.runs));
        list.push_back(entry);
    }
    root_.insert_or_assign("warnings", list);
}

// An output that was not asked for leaves no entry. The others are listed in the order of the
// calls.
void SummaryJson::addOutput(const std::string& option, const std::optional<std::string>& path)
{
    if (!path)
        return;
    outputs_.push_back(JsonValue::Object{{"option", option}, {"file", *path}});
}

void SummaryJson::setSweep(Parameter swept, double from, double to, double step,
                           const std::vector<SweepPoint>& points)
{
    const std::string name = nameOf(swept);
    // Works on the "parameters" the constructor wrote: the swept one goes, and its values appear
    // in the rows instead.
    leaveOut(swept);
    root_.insert_or_assign("sweep", JsonValue::Object{{"parameter", name},
                                                     {"from", from},
                                                     {"to", to},
                                                     {"step", step}});
    JsonValue::Array rows;
    for (const SweepPoint& point : points) {
        // The outermost band's pair, class and share, as a map's rows have them.
        const bool completed = point.outcome.status == RunOutcome::Status::completed;
        // m and n are given only for a completed run whose m is at least 1. A completed run with m
        // at 0 has null for both but still names its class.
        const bool paired = completed && point.m >= 1;
        // The swept parameter's name is itself a key, so a sweep of Imax gives rows that begin
        // with "Imax" and that run's value.
        rows.push_back(JsonValue::Object{{name, point.value},
                                {"mean", number(point.shownMean())},
                                {"noMean", noMeanOf(point.noMean)},
                                {"deviation", number(point.deviation)},
                                {"last", number(point.lastDivergence)},
                                {"m", paired ? JsonValue(point.m) : JsonValue(nullptr)},
                                {"n", paired ? JsonValue(point.n) : JsonValue(nullptr)},
                                {"class", completed ? nameOf(pairClassName(point.pairClass))
                                                                    : std::string("faulted")},
                                {"share", number(point.share)},
                                {"fault", faultOf(point.outcome)}});
    }
    root_.insert_or_assign("rows", rows);
}

// Writes the axes once under "map" and one row per grid point. Both axis parameters leave
// "parameters", as neither has a single value for the whole map.
void SummaryJson::setMap(const MapGrid& grid, const std::string& measure)
{
    const std::string x = nameOf(grid.xParameter);
    const std::string y = nameOf(grid.yParameter);
    leaveOut(grid.xParameter);
    leaveOut(grid.yParameter);
    const auto values = [](const std::vector<double>& list) {
        JsonValue::Array array;
        for (const double value : list)
            array.push_back(value);
        return array;
    };
    root_.insert_or_assign("map", JsonValue::Object{{"x", x},
                                                   {"y", y},
                                                   {"xValues", values(grid.xs)},
                                                   {"yValues", values(grid.ys)},
                                                   {"measure", measure}});
    JsonValue::Array rows;
    // The second parameter runs fastest: all the ys for the first x, then all for the next. wasRun
    // is laid out in the same order.
    for (std::size_t i = 0; i < grid.xs.size(); ++i)
        for (std::size_t j = 0; j < grid.ys.size(); ++j) {
            const MapPoint& point = grid.at(i, j);
            const bool completed = point.outcome.status == RunOutcome::Status::completed;
            const bool paired = completed && point.m >= 1;
            JsonValue::Object row{
                {x, grid.xs[i]},
                {y, grid.ys[j]},
                {"mean", number(point.shownMean())},
                {"noMean", point.noMean
                                               ? JsonValue(std::string(
                                                     MeanAbsence::nameOf(*point.noMean)))
                                               : JsonValue(nullptr)},
                {"m", paired ? JsonValue(point.m) : JsonValue(nullptr)},
                {"n", paired ? JsonValue(point.n) : JsonValue(nullptr)},
                {"class",
                 completed ? nameOf(pairClassName(point.pairClass)) : "faulted"},
                {"rows", completed ? JsonValue(point.rows) : JsonValue(nullptr)},
                {"arms", completed ? JsonValue(point.arms) : JsonValue(nullptr)},
                {"share", number(point.share)},
                {"neighbourShare", number(point.neighbourShare)},
                {"fault", faultOf(point.outcome)}};
            // An empty wasRun means the grid does not tell run points from filled ones, and the
            // key is left out. Otherwise it needs one entry per point: with 3 ys, the point at i =
            // 2, j = 1 is entry 2 * 3 + 1 = 7.
            if (!grid.wasRun.empty())
                row.insert_or_assign("run", grid.wasRun[i * grid.ys.size() + j] != 0);
            rows.push_back(std::move(row));
        }
    root_.insert_or_assign("rows", rows);
    if (!grid.wasRun.empty()) {
        // Counts the entries equal to 1 and takes the rest as filled: 40 ones among 100 give 40
        // runs and 60 filled. The rows test for non-zero, so the two agree only while wasRun holds
        // nothing but 0 and 1.
        const auto run = std::count(grid.wasRun.begin(), grid.wasRun.end(), std::uint8_t{1});
        objectAt(root_, "map").insert_or_assign(
            "refine", JsonValue::Object{{"runs", static_cast<std::int64_t>(run)},
                                        {"filled", static_cast<std::int64_t>(grid.wasRun.size()) - run}});
    }
}

void SummaryJson::setRefinement(int levels, int xStartCount, int yStartCount,
                                std::optional<double> tolerance)
{
    // Either object is made if it is not there yet. A "refine" that setMap wrote keeps its "runs"
    // and "filled", and the four keys below join them.
    JsonValue::Object& refine = objectAt(objectAt(root_, "map"), "refine");
    refine.insert_or_assign("levels", levels);
    refine.insert_or_assign("xStartCount", xStartCount);
    refine.insert_or_assign("yStartCount", yStartCount);
    // Null when no tolerance was given.
    refine.insert_or_assign("tolerance", number(tolerance));
}

// The constructor always writes "parameters", so at() finds it. Erasing a name that is already
// gone changes nothing.
void SummaryJson::leaveOut(Parameter varied)
{
    // A varied parameter's text is its default, which no run read: its
    // values are in the rows.
    root_.at("parameters").object().erase(nameOf(varied));
}

// Writes one row per band, in the order given. The marking is asked of `analysis` band by band,
// while the other values are read from the band itself.
void SummaryJson::setAnalysis(const PatternAnalysis& analysis,
                              const std::vector<PatternAnalysis::Band>& bands)
{
    JsonValue::Array rows;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const PatternAnalysis::Band& band = bands[b];
        const bool paired = band.m >= 1;
        // Gives null for m and n where the band has no pair, that is where m is below 1, so that a
        // 0 is not read as a count.
        const auto ifPaired = [paired](JsonValue value) {
            return paired ? value : JsonValue(nullptr);
        };
        // Bands are numbered from 1 in the output. The share is null where the band has no
        // contacts, as there is nothing to take a share of.
        JsonValue::Object row{{"band", static_cast<int>(b + 1)},
                        {"first", band.first},
                        {"last", band.last},
                        {"innerRadius", band.innerRadius},
                        {"outerRadius", band.outerRadius},
                        {"m", ifPaired(band.m)},
                        {"n", ifPaired(band.n)},
                        {"class", nameOf(pairClassName(band.pairClass))},
                        {"rows", band.rows},
                        {"arms", band.arms},
                        {"share",
                         band.contacts > 0 ? JsonValue(band.share) : JsonValue(nullptr)},
                        {"neighbourShare", number(band.neighbourShare)},
                        {"contacts", band.contacts},
                        {"mean", number(band.meanDivergence)}};
        // A, B and C come from one marking, so they are either all numbers or all null.
        const std::optional<PatternAnalysis::Marking> marking = analysis.suggestMarking(band);
        row.insert_or_assign("A", marking ? JsonValue(marking->a) : nullptr);
        row.insert_or_assign("B", marking ? JsonValue(marking->b) : nullptr);
        row.insert_or_assign("C", marking ? JsonValue(marking->c) : nullptr);
        rows.push_back(row);
    }
    root_.insert_or_assign("bands", rows);
}

// Works on a copy of root_, so the summary is left unchanged: more can be set or added afterwards
// and the text asked for again. "outputs" is written even when no file was added, as an empty
// list.
std::string SummaryJson::text() const
{
    JsonValue::Object root = root_;
    root.insert_or_assign("outputs", outputs_);
    return JsonValue(std::move(root)).text();
}

// The text is built whole before the file is given it in a single call, and the file's own answer
// tells whether that worked.
bool SummaryJson::write(OutputFile& file) const
{
    return file.write(text());
}
