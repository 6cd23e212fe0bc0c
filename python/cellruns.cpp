/*
 * Turns a list of map runs into nested Python tuples for pickling and builds it again from them.
 * stateOf() writes one tuple per point through pointState(), and fromState() reads each back
 * through pointOf(), in the same order. These two helpers agree by position alone: a field added,
 * dropped or moved in one needs the same change in the other, and kFields must match. Enumerators
 * travel as their integer codes and absent values as None.
 */
#include "cellruns.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace {

// Each point's fields, in this order.
constexpr std::size_t kFields = 19;

template <class Enum>
int codeOf(Enum value)
{
    return static_cast<int>(value);
}

// An enumerator from its code, from 0 to `last`'s.
template <class Enum>
Enum enumOf(const py::handle& code, Enum last)
{
    const int value = code.cast<int>();
    // This range test fits an enumeration whose codes run without gaps from 0 and whose last
    // enumerator the caller names; one added after that would be refused here. With eleven
    // parameters, the code of the fault's field may be 0 to 10.
    if (value < 0 || value > codeOf(last))
        throw py::value_error("not a map run's state: code " + std::to_string(value));
    return static_cast<Enum>(value);
}

py::object optionalNumber(const std::optional<double>& value)
{
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

std::optional<double> numberOf(const py::handle& value)
{
    if (value.is_none())
        return std::nullopt;
    return value.cast<double>();
}

py::tuple pointState(const MapPoint& point)
{
    const RunOutcome& outcome = point.outcome;
    const FaultFacts& fault = outcome.fault;
    // Texts go as bytes, which keep them as they are; making a str would fail on text that is not
    // UTF-8.
    return py::make_tuple(
        codeOf(outcome.status), codeOf(outcome.faultKind), codeOf(fault.kind),
        codeOf(fault.cause), codeOf(fault.field), py::bytes(fault.text), codeOf(fault.quantity),
        fault.element, fault.value, py::bytes(fault.detail), optionalNumber(point.mean), point.m,
        point.n, codeOf(point.pairClass), point.rows, point.arms, optionalNumber(point.share),
        optionalNumber(point.neighbourShare),
        point.noMean ? py::object(py::int_(codeOf(*point.noMean))) : py::object(py::none()));
}

MapPoint pointOf(const py::tuple& state)
{
    // Checked before any field is indexed, so a tuple of another length is a ValueError that tells
    // its count.
    if (state.size() != kFields)
        throw py::value_error("not a map run's state: " + std::to_string(state.size())
                              + " fields");
    MapPoint point;
    RunOutcome& outcome = point.outcome;
    FaultFacts& fault = outcome.fault;
    outcome.status = enumOf(state[0], RunOutcome::Status::closing);
    outcome.faultKind = enumOf(state[1], FaultKind::operationFailed);
    fault.kind = enumOf(state[2], FaultKind::operationFailed);
    fault.cause = enumOf(state[3], FaultCause::operationFailed);
    fault.field = enumOf(state[4], static_cast<Parameter>(kParameterCount - 1));
    fault.text = state[5].cast<std::string>();
    fault.quantity = enumOf(state[6], FaultQuantity::mean);
    fault.element = state[7].cast<int>();
    fault.value = state[8].cast<double>();
    fault.detail = state[9].cast<std::string>();
    point.mean = numberOf(state[10]);
    point.m = state[11].cast<int>();
    point.n = state[12].cast<int>();
    point.pairClass = enumOf(state[13], PairClass::arms);
    point.rows = state[14].cast<int>();
    point.arms = state[15].cast<int>();
    point.share = numberOf(state[16]);
    point.neighbourShare = numberOf(state[17]);
    if (!state[18].is_none())
        point.noMean = enumOf(state[18], MeanAbsence::Reason::noDivergence);
    return point;
}

} // namespace

py::tuple CellRuns::stateOf(const CellRuns& runs)
{
    py::tuple state(runs.points.size());
    for (std::size_t k = 0; k < runs.points.size(); ++k)
        state[k] = pointState(runs.points[k]);
    return state;
}

CellRuns CellRuns::fromState(const py::tuple& state)
{
    CellRuns runs;
    runs.points.reserve(state.size());
    for (const py::handle point : state)
        runs.points.push_back(pointOf(point.cast<py::tuple>()));
    return runs;
}
