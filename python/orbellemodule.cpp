// The C++ side of the Python module `orbelle`: runs, sweeps and maps on
// the same core as orbelle-cli, the GIL released while they compute. The
// package's Python side checks the arguments and builds the objects.
#include "batchfootprint.h"
#include "cellruns.h"
#include "elementcsv.h"
#include "faultmessage.h"
#include "grownpattern.h"
#include "maprefinement.h"
#include "maprunner.h"
#include "meanabsence.h"
#include "memoryroom.h"
#include "numberlocale.h"
#include "progressreport.h"
#include "runwarnings.h"
#include "signalwatch.h"
#include "sweeprunner.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;

namespace {

using Values = GrownPattern::Values;

// Stands in the float arrays for a value that a run does not have, since a NumPy column of doubles
// cannot hold None.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

Parameter parameterAt(int index)
{
    // The index arrives from Python as a plain int, so it is checked before it becomes an
    // enumerator, which other functions here use to index the values. pybind11 turns
    // std::out_of_range into an IndexError.
    if (index < 0 || index >= static_cast<int>(kParameterCount))
        throw std::out_of_range("no parameter of that index");
    return static_cast<Parameter>(index);
}

// Tells for which causes faultOf() passes on the fault's element number; the rest get None. A new
// cause falls into the default, so one that has an element must be added to this list.
bool namesAnElement(FaultCause cause)
{
    switch (cause) {
    case FaultCause::noStepsPerDegree:
    case FaultCause::negativeCandidate:
    case FaultCause::stepTooSmall:
    case FaultCause::elementPastLast:
        return true;
    default:
        return false;
    }
}

py::object faultOf(const RunOutcome& outcome)
{
    // A stopped run gets None as well, so None means that the run did not fault, not that it
    // completed.
    if (outcome.status != RunOutcome::Status::faulted)
        return py::none();
    py::dict fault;
    fault["kind"] = faultKindName(outcome.fault.kind);
    fault["cause"] = faultCauseName(outcome.fault.cause);
    fault["element"] = namesAnElement(outcome.fault.cause) ? py::object(py::int_(outcome.fault.element))
                                                            : py::object(py::none());
    fault["message"] = FaultMessage::of(outcome.fault);
    return fault;
}

const char* statusName(RunOutcome::Status status)
{
    // batchWarnings() compares the statuses it is given with "completed", so that spelling must
    // stay the same in both places. A run that was closing reads "stopped".
    switch (status) {
    case RunOutcome::Status::completed: return "completed";
    case RunOutcome::Status::faulted: return "faulted";
    case RunOutcome::Status::closing: return "stopped";
    }
    return "stopped";
}

// Why a run has no mean, as orbelle-cli's noMean column says it: empty
// where it has one.
const char* noMeanName(const std::optional<MeanAbsence::Reason>& reason)
{
    return reason ? MeanAbsence::nameOf(*reason) : "";
}

// Both branches are wrapped as py::object because the conditional operator needs one common type
// for a float and None.
py::object optionalNumber(const std::optional<double>& value)
{
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

py::object optionalWhole(bool present, int value)
{
    return present ? py::object(py::int_(value)) : py::object(py::none());
}

// Runs `work` with the GIL released, Ctrl-C watched, then raises what a
// signal handler raised.
template <class Work>
auto watched(Work&& work)
{
    SignalWatch watch;
    auto result = [&] {
        // The inner lambda bounds the time without the GIL: the lock is taken again when it
        // returns or throws, before raisePending() deals with Python. The work must therefore
        // handle no Python object unless it takes the GIL itself.
        py::gil_scoped_release release;
        return work(watch);
    }();
    // Raises instead of returning, so the result of work cut short by a signal handler's exception
    // is dropped here.
    watch.raisePending();
    return result;
}

// Throws MemoryError, saying how much is needed and how much there is,
// when `bytes` more would not fit in the memory the process can have.
void requireRoom(std::uint64_t bytes, const std::string& what)
{
    // The room is read anew at each call and changes as the process allocates, so the check
    // belongs right before the allocation or the runs it guards.
    if (const std::optional<std::string> shortage = MemoryRoom::shortage(bytes, what)) {
        PyErr_SetString(PyExc_MemoryError, shortage->c_str());
        throw py::error_already_set();
    }
}

std::unique_ptr<GrownPattern> grow(const Values& values, int meanFrom)
{
    return watched([&](SignalWatch& watch) {
        // The pattern runs inside its constructor, while the watch that the callback refers to is
        // still alive in watched(). It is built on the heap, and the unique_ptr hands its
        // ownership to the Python object.
        return std::make_unique<GrownPattern>(values, [&watch] { return watch.check(); }, meanFrom);
    });
}

// Copies the elements into one NumPy array per field, so that Python can keep them without the
// pattern. The arrays and the fill list share one order: position k belongs to element k + 1.
py::dict columns(const GrownPattern& pattern)
{
    const int n = pattern.elements();
    const ElementTable& table = pattern.table();
    py::array_t<long long> index(n);
    py::array_t<double> angle(n), divergence(n), distance(n), x(n), y(n), radius(n);
    py::list fill;
    // mutable_unchecked checks the number of dimensions once and then writes without bounds tests,
    // so the loop has to stay within the n entries each array was made with.
    auto at = [](py::array_t<double>& array) { return array.mutable_unchecked<1>(); };
    auto indexAt = index.mutable_unchecked<1>();
    auto angleAt = at(angle), divergenceAt = at(divergence), distanceAt = at(distance);
    auto xAt = at(x), yAt = at(y), radiusAt = at(radius);
    for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<py::ssize_t>(i - 1);
        indexAt(k) = i;
        angleAt(k) = table.angle(i);
        divergenceAt(k) = pattern.divergence(i).value_or(kNone);
        distanceAt(k) = table.distance(i);
        xAt(k) = table.x(i);
        yAt(k) = table.y(i);
        radiusAt(k) = table.radius(i);
        fill.append(ElementCsv::fillName(pattern.fill(i)));
    }
    py::dict result;
    result["index"] = index;
    result["angle"] = angle;
    result["divergence"] = divergence;
    result["distance"] = distance;
    result["x"] = x;
    result["y"] = y;
    result["radius"] = radius;
    result["fill"] = fill;
    return result;
}

py::list bands(const GrownPattern& pattern, int count)
{
    py::list result;
    int number = 0;
    for (const GrownPattern::AnalysedBand& analysed : pattern.bands(count)) {
        const PatternAnalysis::Band& band = analysed.band;
        // A band whose m is below 1 has no pair, and both its m and its n go out as None.
        const bool paired = band.m >= 1;
        py::dict record;
        record["band"] = ++number;
        record["first"] = band.first;
        record["last"] = band.last;
        record["inner_radius"] = band.innerRadius;
        record["outer_radius"] = band.outerRadius;
        record["m"] = optionalWhole(paired, band.m);
        record["n"] = optionalWhole(paired, band.n);
        record["pair_class"] = std::string(pairClassName(band.pairClass));
        record["rows"] = band.rows;
        record["arms"] = band.arms;
        // Without contacts there is nothing to take a share of, so Python gets None and not the
        // number the band holds.
        record["share"] = band.contacts > 0 ? py::object(py::float_(band.share)) : py::object(py::none());
        record["neighbour_share"] = optionalNumber(band.neighbourShare);
        record["contacts"] = band.contacts;
        record["mean"] = optionalNumber(band.meanDivergence);
        if (analysed.marking)
            record["marking"] =
                py::make_tuple(analysed.marking->a, analysed.marking->b, analysed.marking->c);
        else
            record["marking"] = py::none();
        result.append(std::move(record));
    }
    return result;
}

// A batch's polls, on the calling thread as the runs go on: Ctrl-C first,
// then the progress, which a signal's stop leaves where it was. Either
// stops the runs.
template <class Runner>
void reportTo(Runner& runner, SignalWatch& watch, ProgressReport& report)
{
    // Both lambdas keep references to the watch and the report, so the runner they are set on must
    // not be used after either is gone. The callers set them on a copy made inside the watched
    // work.
    runner.onProgress = [&watch, &report](int done) {
        if (!watch.check())
            report.report(done);
    };
    // A failed report stops the runs too; its exception waits until the caller reaches
    // report.raisePending() with the GIL held.
    runner.stopRequested = [&watch, &report] { return watch.check() || report.failed(); };
}

// A worker's count: at least one.
int jobsOf(int jobs)
{
    // pybind11 turns std::invalid_argument into a ValueError. The batch functions call this inside
    // watched(), which takes the GIL back as the exception leaves it.
    if (jobs < 1)
        throw std::invalid_argument("jobs must be at least 1");
    return jobs;
}

// The sweep's results, with the divergences it keeps, each run's up to
// its own Imax.
void requireSweepRoom(int parameter, const std::vector<double>& values, const Values& fixed,
                      bool divergences)
{
    std::uint64_t rows = 0;
    if (divergences) {
        const auto imax = static_cast<std::size_t>(Parameter::Imax);
        // Imax normally comes from the fixed values. When it is the swept parameter, the largest
        // value stands for all the runs, an upper bound: 200 and 300 give 300, so 300 - 161 + 1 =
        // 140 rows for both, if the element table reaches that far. The test for empty values
        // keeps max_element's end iterator from being dereferenced.
        double last = fixed[imax];
        if (parameterAt(parameter) == Parameter::Imax && !values.empty())
            last = *std::max_element(values.begin(), values.end());
        rows = BatchFootprint::divergenceRows(last);
    }
    requireRoom(BatchFootprint::sweep(values.size(), rows),
                "a sweep of " + std::to_string(values.size()) + " runs" +
                    (divergences ? " with their divergences" : ""));
}

// Makes one run per value and lays the results out as columns with one entry per run. The order of
// steps matters: the memory is checked before the buffers for the runs are made, the runs go on
// without the GIL, and the Python arrays and lists are built once it is held again.
py::dict sweep(int parameter, const std::vector<double>& values, const Values& fixed, int jobs,
               int meanFrom, bool divergences, py::object progress)
{
    ProgressReport report(std::move(progress), static_cast<int>(values.size()));
    requireSweepRoom(parameter, values, fixed, divergences);
    const SweepRunner runner(parameterAt(parameter), GrownPattern::textsOf(fixed), GrownPattern::locale());
    // Each run's divergences as orbelle-cli sweep --divergences writes
    // them: elements from 161 on that have one. A run writes only its own.
    std::vector<std::vector<std::pair<int, double>>> byRun(divergences ? values.size() : 0);
    const std::vector<SweepPoint> points = watched([&](SignalWatch& watch) {
        // The copy can be changed while the runner outside stays const, and it ends with the work,
        // together with its hooks and their references to the watch, the report and byRun.
        SweepRunner local = runner;
        local.meanFrom = meanFrom;
        if (divergences)
            local.onElementDivergences = [&byRun](std::size_t index,
                                                  const std::vector<std::optional<double>>& found,
                                                  int last) {
                // The divergences are indexed by element number, so the last usable index is the
                // size less one: a run drawn to 200 with 181 entries is read from 161 to 180. An
                // empty vector gives -1 and the loop does nothing.
                const int end = std::min(last, static_cast<int>(found.size()) - 1);
                for (int i = kFirstAveragedElement; i <= end; ++i)
                    if (const std::optional<double>& d = found[static_cast<std::size_t>(i)])
                        byRun[index].emplace_back(i, *d);
            };
        reportTo(local, watch, report);
        return local.run(values, jobsOf(jobs));
    });
    // Reached when watched() raised nothing, so a signal's exception comes before one from the
    // progress callback.
    report.raisePending();
    const auto n = static_cast<py::ssize_t>(points.size());
    py::array_t<double> mean(n), deviation(n), last(n), share(n);
    py::array_t<long long> m(n), pairN(n);
    py::list fault, faultKind, status, pairClass, noMean;
    auto meanAt = mean.mutable_unchecked<1>(), deviationAt = deviation.mutable_unchecked<1>(),
         lastAt = last.mutable_unchecked<1>(), shareAt = share.mutable_unchecked<1>();
    auto mAt = m.mutable_unchecked<1>(), nAt = pairN.mutable_unchecked<1>();
    for (py::ssize_t k = 0; k < n; ++k) {
        const SweepPoint& point = points[static_cast<std::size_t>(k)];
        meanAt(k) = point.mean.value_or(kNone);
        deviationAt(k) = point.deviation.value_or(kNone);
        lastAt(k) = point.lastDivergence.value_or(kNone);
        // The outermost band as a map's cell has it.
        const bool completed = point.outcome.status == RunOutcome::Status::completed;
        // Copied as the runner left them; the status tells whether they come from a completed run.
        mAt(k) = point.m;
        nAt(k) = point.n;
        shareAt(k) = point.share.value_or(kNone);
        pairClass.append(completed ? std::string(pairClassName(point.pairClass)) : "faulted");
        const bool faulted = point.outcome.status == RunOutcome::Status::faulted;
        // An empty text keeps the place of a run that did not fault, so the lists stay in step
        // with the arrays.
        fault.append(faulted ? FaultMessage::of(point.outcome.fault) : std::string());
        faultKind.append(faulted ? faultKindName(point.outcome.fault.kind) : "");
        noMean.append(noMeanName(point.noMean));
        status.append(statusName(point.outcome.status));
    }
    py::dict result;
    result["mean"] = mean;
    result["no_mean"] = noMean;
    result["deviation"] = deviation;
    result["last"] = last;
    result["fault"] = fault;
    result["fault_kind"] = faultKind;
    result["status"] = status;
    result["m"] = m;
    result["n"] = pairN;
    result["pair_class"] = pairClass;
    result["share"] = share;
    if (divergences) {
        // NumPy arrays are made at their full length, so the rows are counted first.
        std::size_t rows = 0;
        for (const auto& run : byRun)
            rows += run.size();
        const auto total = static_cast<py::ssize_t>(rows);
        py::array_t<double> value(total), divergence(total);
        py::array_t<long long> element(total);
        auto valueAt = value.mutable_unchecked<1>(), divergenceAt = divergence.mutable_unchecked<1>();
        auto elementAt = element.mutable_unchecked<1>();
        py::ssize_t row = 0;
        // One row per divergence, with the run's value repeated: two runs with two and one
        // divergences give three rows, of values[0], values[0] and values[1]. A run without any
        // leaves no row.
        for (std::size_t k = 0; k < byRun.size(); ++k)
            for (const auto& [i, d] : byRun[k]) {
                valueAt(row) = values[k];
                elementAt(row) = i;
                divergenceAt(row) = d;
                ++row;
            }
        py::dict table;
        table["value"] = value;
        table["element"] = element;
        table["divergence"] = divergence;
        result["divergences"] = table;
    }
    return result;
}

// A map's cells as the package's Python side reads them: arrays of
// len(xs) × len(ys), x value after x value; a refined map's record of the
// cells run as `run`.
py::dict gridResult(const MapGrid& grid)
{
    const auto columns = static_cast<py::ssize_t>(grid.ys.size());
    const auto rows = static_cast<py::ssize_t>(grid.xs.size());
    py::array_t<double> mean({rows, columns}), share({rows, columns}), neighbourShare({rows, columns});
    py::array_t<long long> m({rows, columns}), n({rows, columns}), straightRows({rows, columns}),
        arms({rows, columns});
    // These lists are flat while the arrays have two dimensions, and the same walk fills both:
    // cell (i, j) is list entry i × columns + j. With 3 columns, cell (1, 2) is entry 5.
    py::list pairClass, fault, faultKind, noMean, status;
    auto meanAt = mean.mutable_unchecked<2>(), shareAt = share.mutable_unchecked<2>(),
         neighbourShareAt = neighbourShare.mutable_unchecked<2>();
    auto mAt = m.mutable_unchecked<2>(), nAt = n.mutable_unchecked<2>(),
         rowsAt = straightRows.mutable_unchecked<2>(), armsAt = arms.mutable_unchecked<2>();
    for (py::ssize_t i = 0; i < rows; ++i) {
        for (py::ssize_t j = 0; j < columns; ++j) {
            const MapPoint& point = grid.at(static_cast<std::size_t>(i), static_cast<std::size_t>(j));
            const bool completed = point.outcome.status == RunOutcome::Status::completed;
            meanAt(i, j) = point.mean.value_or(kNone);
            mAt(i, j) = point.m;
            nAt(i, j) = point.n;
            // A run that did not complete gets -1 here, because an integer array has no NaN.
            rowsAt(i, j) = completed ? point.rows : -1;
            armsAt(i, j) = completed ? point.arms : -1;
            shareAt(i, j) = point.share.value_or(kNone);
            neighbourShareAt(i, j) = point.neighbourShare.value_or(kNone);
            pairClass.append(completed ? std::string(pairClassName(point.pairClass)) : "faulted");
            const bool faulted = point.outcome.status == RunOutcome::Status::faulted;
            fault.append(faulted ? FaultMessage::of(point.outcome.fault) : std::string());
            faultKind.append(faulted ? faultKindName(point.outcome.fault.kind) : "");
            noMean.append(noMeanName(point.noMean));
            status.append(statusName(point.outcome.status));
        }
    }
    py::dict result;
    result["mean"] = mean;
    result["m"] = m;
    result["n"] = n;
    result["rows"] = straightRows;
    result["arms"] = arms;
    result["share"] = share;
    result["neighbour_share"] = neighbourShare;
    result["pair_class"] = pairClass;
    result["fault"] = fault;
    result["fault_kind"] = faultKind;
    result["no_mean"] = noMean;
    result["status"] = status;
    // The key is left out when the grid keeps no such record. wasRun is flat, in the same order as
    // the text lists.
    if (!grid.wasRun.empty()) {
        py::array_t<bool> run({rows, columns});
        auto runAt = run.mutable_unchecked<2>();
        for (py::ssize_t i = 0; i < rows; ++i)
            for (py::ssize_t j = 0; j < columns; ++j)
                runAt(i, j) = grid.wasRun[static_cast<std::size_t>(i * columns + j)] != 0;
        result["run"] = run;
    }
    return result;
}

MapRunner mapRunner(int xParameter, int yParameter, const Values& fixed)
{
    // One parameter cannot hold two values in the same run, so equal axes are refused before a
    // runner is made.
    if (xParameter == yParameter)
        throw std::invalid_argument("a map needs two different parameters");
    return MapRunner(parameterAt(xParameter), parameterAt(yParameter),
                     GrownPattern::textsOf(fixed), GrownPattern::locale());
}

// Follows the course of sweep(): check the room, run a copy of the runner without the GIL, raise
// what a signal or the progress callback left behind, then build the Python result.
py::dict map(int xParameter, const std::vector<double>& xs, int yParameter,
             const std::vector<double>& ys, const Values& fixed, int jobs, int meanFrom,
             py::object progress)
{
    const MapRunner runner = mapRunner(xParameter, yParameter, fixed);
    requireRoom(BatchFootprint::map(xs.size() * ys.size()),
                "a map of " + std::to_string(xs.size() * ys.size()) + " runs");
    // More runs than an int counts are the runner's to refuse.
    const std::size_t cells = xs.size() * ys.size();
    // The total is clamped so that the cast cannot overflow: 3000000000 cells would be announced
    // as 2147483647.
    ProgressReport report(std::move(progress), static_cast<int>(std::min<std::size_t>(
                                                   cells, std::numeric_limits<int>::max())));
    const MapGrid grid = watched([&](SignalWatch& watch) {
        MapRunner local = runner;
        local.meanFrom = meanFrom;
        reportTo(local, watch, report);
        return local.run(xs, ys, jobsOf(jobs));
    });
    report.raisePending();
    return gridResult(grid);
}

// The runs of cells (is[k], js[k]) of the grid of xs by ys, in their
// order: one level of a refinement, or a Dask task's share of one.
CellRuns mapCells(int xParameter, const std::vector<double>& xs, int yParameter,
                  const std::vector<double>& ys, const std::vector<std::size_t>& is,
                  const std::vector<std::size_t>& js, const Values& fixed, int jobs, int meanFrom,
                  py::object progress)
{
    // The two lists are read as pairs, position by position: is = 4, 0 with js = 5, 2 names the
    // cells (4, 5) and (0, 2).
    if (is.size() != js.size())
        throw std::invalid_argument("as many columns as rows of cells");
    std::vector<MapRefinement::Cell> cells;
    cells.reserve(is.size());
    for (std::size_t k = 0; k < is.size(); ++k) {
        // The indices come from Python and point into xs and ys, so both are tested before any run
        // starts. Being unsigned, they need no test against 0.
        if (is[k] >= xs.size() || js[k] >= ys.size())
            throw std::out_of_range("a cell outside the grid");
        cells.push_back({is[k], js[k]});
    }
    const MapRunner runner = mapRunner(xParameter, yParameter, fixed);
    ProgressReport report(std::move(progress), static_cast<int>(std::min<std::size_t>(
                                                   cells.size(), std::numeric_limits<int>::max())));
    CellRuns runs;
    // The points carry no cell indices, so their order is what ties them to the cells;
    // acceptRuns() joins the pieces by position and relies on it.
    runs.points = watched([&](SignalWatch& watch) {
        MapRunner local = runner;
        local.meanFrom = meanFrom;
        reportTo(local, watch, report);
        return local.runCells(xs, ys, cells, jobsOf(jobs));
    });
    report.raisePending();
    return runs;
}

// A refinement as the package drives it, its runs made locally or over
// Dask: "mean", "pair" or "class" tells runs apart as orbelle-cli's
// --measure does.
std::unique_ptr<MapRefinement> refinement(std::size_t xCount, std::size_t yCount, int levels,
                                          const std::string& measure, double tolerance)
{
    // The tolerance is used by "mean" alone. An unknown name throws before a refinement is made,
    // so the function object is set by the time it is moved into one.
    MapRefinement::Differ differ;
    if (measure == "mean")
        differ = MapRefinement::differInMean(tolerance);
    else if (measure == "pair")
        differ = MapRefinement::differInPair();
    else if (measure == "class")
        differ = MapRefinement::differInClass();
    else
        throw std::invalid_argument("no measure " + measure);
    return std::make_unique<MapRefinement>(xCount, yCount, levels, std::move(differ));
}

py::tuple pendingCells(const MapRefinement& refinement)
{
    // The order given here is the one in which the runs must come back to acceptRuns().
    const std::vector<MapRefinement::Cell>& cells = refinement.pending();
    const auto count = static_cast<py::ssize_t>(cells.size());
    py::array_t<long long> is(count), js(count);
    auto iAt = is.mutable_unchecked<1>(), jAt = js.mutable_unchecked<1>();
    for (py::ssize_t k = 0; k < count; ++k) {
        iAt(k) = static_cast<long long>(cells[static_cast<std::size_t>(k)].i);
        jAt(k) = static_cast<long long>(cells[static_cast<std::size_t>(k)].j);
    }
    return py::make_tuple(is, js);
}

// The runs of the pending cells, in pieces in their order.
void acceptRuns(MapRefinement& refinement, const std::vector<const CellRuns*>& pieces)
{
    // The pieces belong to Python objects, so their points are copied into one list and not moved
    // out of them. Pieces of 3 and 2 runs become 5, which answer the pending cells 0 to 4; a piece
    // out of place would give its runs to the wrong cells.
    std::vector<MapPoint> points;
    for (const CellRuns* piece : pieces)
        points.insert(points.end(), piece->points.begin(), piece->points.end());
    refinement.accept(std::move(points));
}

py::dict refinedResult(const MapRefinement& refinement, int xParameter,
                       const std::vector<double>& xs, int yParameter, const std::vector<double>& ys)
{
    // The refinement was made from counts alone, so the axes and their values are supplied here;
    // they have to be the ones its runs were made with.
    return gridResult(refinement.grid(parameterAt(xParameter), parameterAt(yParameter), xs, ys));
}

// The warnings as (code, text) pairs, the package's Python side warns
// with.
py::list warningList(const std::vector<RunWarnings::Warning>& warnings)
{
    py::list list;
    for (const RunWarnings::Warning& warning : warnings)
        list.append(py::make_tuple(RunWarnings::codeOf(warning.kind), warning.text));
    return list;
}

std::optional<RunParameters> parametersOf(const Values& values)
{
    // Goes through the same texts as a run does, so that the warnings judge the very values the
    // run starts from. Where this gives nothing, the callers leave the run out.
    return RunWarnings::parametersOf(GrownPattern::textsOf(values), GrownPattern::locale());
}

// Before a run (`completed` None): its zone too wide; after it, when it
// completed: what its numbers make of its mean.
py::list runWarnings(const Values& values, std::optional<bool> completed)
{
    const std::optional<RunParameters> parameters = parametersOf(values);
    if (!parameters)
        return py::list();
    // Three cases: None asks before the run, true asks after a completed one, and false is a run
    // that did not complete, which gets no warnings.
    if (!completed) {
        const std::optional<RunWarnings::Warning> wide = RunWarnings::beforeRun(*parameters);
        return warningList(wide ? std::vector{*wide} : std::vector<RunWarnings::Warning>{});
    }
    if (!*completed)
        return py::list();
    return warningList(RunWarnings::afterRun(*parameters, GrownPattern::locale()));
}

// The same for a batch, each run's values from `fixed` and `vary`; after
// the runs, `statuses` says which completed. A refined map's `ran` says
// which cells were run: the others, filled, are no runs of the batch.
template <class Vary>
py::list batchWarnings(std::size_t count, const Values& fixed, int jobs,
                       const std::optional<std::vector<std::string>>& statuses, Vary vary,
                       const std::vector<bool>* ran = nullptr)
{
    // The optional lists are read with at(), so one that is shorter than the batch throws
    // std::out_of_range and is not read past its end.
    std::vector<RunParameters> runs;
    std::size_t total = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (ran && !ran->at(k))
            continue;
        // Counted before the status is looked at, so the total includes runs that did not
        // complete: ten runs of which seven completed give a total of 10 and at most 7 entries in
        // the list.
        ++total;
        if (statuses && (*statuses).at(k) != "completed")
            continue;
        // A fresh copy for each run, so that one run's varied values do not carry over into the
        // next.
        Values values = fixed;
        vary(k, values);
        if (const std::optional<RunParameters> parameters = parametersOf(values))
            runs.push_back(*parameters);
    }
    if (!statuses) {
        const std::optional<RunWarnings::Warning> wide = RunWarnings::beforeRuns(runs, jobsOf(jobs));
        return warningList(wide ? std::vector{*wide} : std::vector<RunWarnings::Warning>{});
    }
    return warningList(RunWarnings::afterRuns(runs, total));
}

py::list sweepWarnings(int parameter, const std::vector<double>& values, const Values& fixed,
                       int jobs, const std::optional<std::vector<std::string>>& statuses)
{
    const auto index = static_cast<std::size_t>(parameterAt(parameter));
    // The swept parameter's entry in the fixed values is overwritten for each run, so what it held
    // does not matter.
    return batchWarnings(values.size(), fixed, jobs, statuses,
                         [&](std::size_t k, Values& run) { run[index] = values[k]; });
}

py::list mapWarnings(int xParameter, const std::vector<double>& xs, int yParameter,
                     const std::vector<double>& ys, const Values& fixed, int jobs,
                     const std::optional<std::vector<std::string>>& statuses,
                     const std::optional<std::vector<bool>>& ran)
{
    const auto x = static_cast<std::size_t>(parameterAt(xParameter));
    const auto y = static_cast<std::size_t>(parameterAt(yParameter));
    return batchWarnings(
        xs.size() * ys.size(), fixed, jobs, statuses,
        [&](std::size_t k, Values& run) {
            // Undoes the flat order of gridResult()'s lists: with 3 y values, k = 5 gives xs[1]
            // and ys[2], as 5 / 3 = 1 and 5 % 3 = 2. Empty ys make the count 0, so the division by
            // their size is not reached.
            run[x] = xs[k / ys.size()];
            run[y] = ys[k % ys.size()];
        },
        ran ? &*ran : nullptr);
}

// Values made one by one straight into the NumPy array the caller gets,
// with the GIL released and Ctrl-C heard; refused before the array is
// allocated when it would not fit.
template <class ValueAt>
py::array_t<double> filled(long count, const std::string& what, ValueAt valueAt)
{
    requireRoom(static_cast<std::uint64_t>(count) * sizeof(double), what);
    py::array_t<double> result(static_cast<py::ssize_t>(count));
    // Taken while the GIL is held. From here the loop writes plain memory and touches no Python
    // object, which is what lets it run without the GIL.
    double* values = result.mutable_data();
    // A poll costs a clock read: one per block of values.
    constexpr long kPollEvery = 1 << 16;
    watched([&](SignalWatch& watch) {
        for (long k = 0; k < count; ++k) {
            // Polls at k = 0, 65536, 131072 and so on. A break leaves the rest of the array
            // unwritten; the exception that watched() raises is what keeps such an array from the
            // caller.
            if (k % kPollEvery == 0 && watch.check())
                break;
            values[k] = valueAt(k);
        }
        // watched() stores what the work returns, so the work has to return something; the 0
        // itself is not used.
        return 0;
    });
    return result;
}

py::array_t<double> spaced(double from, double to, int count)
{
    // Tested first, because filled() casts the count to an unsigned size, where -1 would become
    // enormous.
    if (count < 1)
        throw std::invalid_argument("count must be at least 1");
    // Each value is made from its index and not from the value before it, so no rounding error
    // builds up along the array.
    return filled(count, "spaced() of " + std::to_string(count) + " values",
                  [=](long k) { return MapRunner::valueAt(from, to, count, static_cast<int>(k)); });
}

// A sweep's values from three numbers as orbelle-cli reads them from
// their shortest texts.
py::object stepped(double from, double to, double step)
{
    const std::optional<long> count = SweepRunner::valueCount(from, to, step);
    // The function returns py::object because its answer is either None or an array.
    if (!count)
        return py::none();
    // The decimals are worked out once for the whole array and from the texts, since a double does
    // not say with how many digits it was written.
    const int decimals = SweepRunner::roundingDecimals(GrownPattern::locale().toText(from),
                                                       GrownPattern::locale().toText(step));
    return filled(*count, "stepped() of " + std::to_string(*count) + " values", [=](long k) {
        return SweepRunner::valueAt(from, to, step, decimals, k);
    });
}

// Refuses a sweep or a map whose results would not fit, before its runs
// and their warnings start.
void requireBatchRoom(const std::string& kind, std::uint64_t runs)
{
    // Has to come first: the choice below takes whatever is not "sweep" for a map.
    if (kind != "sweep" && kind != "map")
        throw std::invalid_argument("a batch is a sweep or a map");
    // Counts no divergences; sweep() checks the room again, with their rows when they are asked
    // for.
    const std::uint64_t bytes =
        kind == "sweep" ? BatchFootprint::sweep(runs) : BatchFootprint::map(runs);
    requireRoom(bytes, "a " + kind + " of " + std::to_string(runs) + " runs");
}

} // namespace

PYBIND11_MODULE(_orbelle, module)
{
    module.doc() = "The growth, analysis and batch runs behind the orbelle package.";

    // Position k is the enumerator's code, so a name's place in PARAMETERS is the index that
    // parameterAt() takes and the place of that parameter's number in the fixed values.
    py::list names, defaults;
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const auto parameter = static_cast<Parameter>(k);
        names.append(std::string(parameterName(parameter)));
        // Each default text must be a number that the plain locale can read, as the result is used
        // without a test.
        defaults.append(*GrownPattern::locale().toNumber(defaultText(parameter)));
    }
    module.attr("PARAMETERS") = py::tuple(names);
    module.attr("DEFAULTS") = py::tuple(defaults);
    module.attr("VERSION") = ORBELLE_VERSION;

    // No constructor is bound: Python gets a pattern from grow(), so its run is over by the time a
    // property is read.
    py::class_<GrownPattern>(module, "GrownPattern")
        .def_property_readonly("status",
                               [](const GrownPattern& p) { return statusName(p.outcome().status); })
        .def_property_readonly("mean", [](const GrownPattern& p) { return optionalNumber(p.mean()); })
        .def_property_readonly("fault", [](const GrownPattern& p) { return faultOf(p.outcome()); })
        .def_property_readonly("elements", &GrownPattern::elements)
        .def("columns", &columns)
        .def("bands", &bands, py::arg("count"));

    module.def("grow", &grow, py::arg("values"), py::arg("mean_from") = kFirstAveragedElement,
               "Grows one pattern from the eleven parameters, in PARAMETERS order.");
    module.def("sweep", &sweep, py::arg("parameter"), py::arg("values"), py::arg("fixed"),
               py::arg("jobs"), py::arg("mean_from") = kFirstAveragedElement,
               py::arg("divergences") = false, py::arg("progress") = py::none(),
               "One run per value; progress(done, total) is called on this thread as runs end.");
    module.def("map", &map, py::arg("x_parameter"), py::arg("xs"), py::arg("y_parameter"),
               py::arg("ys"), py::arg("fixed"), py::arg("jobs"),
               py::arg("mean_from") = kFirstAveragedElement, py::arg("progress") = py::none(),
               "One run per pair of values; progress(done, total) is called on this thread as "
               "runs end.");
    module.attr("REFINED_MAX_VALUES") = MapRefinement::kMaxValues;
    module.attr("REFINE_TOLERANCE") = MapRefinement::kDefaultMeanTolerance;
    // No constructor here either: Python gets these runs from map_cells() or by unpickling them.
    // Python sees their count but not their fields, and hands them on to a refinement's accept().
    py::class_<CellRuns>(module, "CellRuns")
        .def("__len__", [](const CellRuns& runs) { return runs.points.size(); })
        .def(py::pickle(&CellRuns::stateOf, &CellRuns::fromState));
    module.def("map_cells", &mapCells, py::arg("x_parameter"), py::arg("xs"),
               py::arg("y_parameter"), py::arg("ys"), py::arg("cells_x"), py::arg("cells_y"),
               py::arg("fixed"), py::arg("jobs"), py::arg("mean_from") = kFirstAveragedElement,
               py::arg("progress") = py::none(),
               "The runs of cells (cells_x[k], cells_y[k]) of the grid of xs by ys; progress(done, "
               "total) is called on this thread as runs end.");
    // The order of use is a loop: run the pending cells with map_cells(), hand the pieces to
    // accept(), and repeat until done, then ask for the result. The factory lets Python choose the
    // measure by its name.
    py::class_<MapRefinement>(module, "Refinement")
        .def(py::init(&refinement), py::arg("x_count"), py::arg("y_count"), py::arg("levels"),
             py::arg("measure"), py::arg("tolerance"))
        .def("pending", &pendingCells, "The cells to run next, as arrays (cells_x, cells_y).")
        .def("accept", &acceptRuns, py::arg("pieces"),
             "The pending cells' runs, in pieces in their order.")
        .def_property_readonly("done", &MapRefinement::done)
        .def_property_readonly("run_count", &MapRefinement::runCount)
        .def("result", &refinedResult, py::arg("x_parameter"), py::arg("xs"),
             py::arg("y_parameter"), py::arg("ys"), "Once done: the final grid, as map's.");
    module.def("run_warnings", &runWarnings, py::arg("values"), py::arg("completed"),
               "A run's warnings as (code, text): before it with completed None.");
    module.def("sweep_warnings", &sweepWarnings, py::arg("parameter"), py::arg("values"),
               py::arg("fixed"), py::arg("jobs"), py::arg("statuses"),
               "A sweep's warnings as (code, text): before it with statuses None.");
    // Both statuses and ran hold one entry per cell, in the flat order of gridResult()'s lists.
    module.def("map_warnings", &mapWarnings, py::arg("x_parameter"), py::arg("xs"),
               py::arg("y_parameter"), py::arg("ys"), py::arg("fixed"), py::arg("jobs"),
               py::arg("statuses"), py::arg("ran") = py::none(),
               "A map's warnings as (code, text): before it with statuses None; ran, a "
               "refined map's cells run, leaves the others out.");
    module.def("spaced", &spaced, py::arg("start"), py::arg("stop"), py::arg("count"),
               "count values evenly spaced from start to stop, both included, as orbelle-cli "
               "map spaces them.");
    module.def("stepped", &stepped, py::arg("start"), py::arg("stop"), py::arg("step"),
               "A sweep's values, as orbelle-cli sweep makes them; None where it refuses them.");
    module.def("require_batch_room", &requireBatchRoom, py::arg("kind"), py::arg("runs"),
               "Raises MemoryError when a 'sweep' or 'map' of that many runs would not fit.");
}
