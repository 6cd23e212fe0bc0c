#pragma once

// The fast search and the plain reference scan stepped side by side over
// one table, element after element, each element placed where the
// reference put it. Every result and every field of the trace must agree
// to the last bit, also at an element that faults.

#include "anglesearch.h"
#include "divergencesearch.h"
#include "elementtable.h"
#include "referencesearch.h"
#include "runfault.h"
#include "runparameters.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

// What one chooseAngle() left behind.
struct SearchStep {
    bool faulted = false;
    FaultKind faultKind{};
    std::string message;
    std::optional<double> bestAngle;
    std::optional<double> divergence;
    AngleSearch::Trace trace;
};

inline SearchStep takeStep(AngleSearch& search, const ElementTable& table, int i,
                           const RunParameters& parameters, double degToRad)
{
    SearchStep step;
    try {
        search.chooseAngle(table, i, parameters, degToRad);
    } catch (const RunFault& fault) {
        step.faulted = true;
        step.faultKind = fault.kind();
        step.message = fault.what();
    }
    step.bestAngle = search.bestAngle();
    step.divergence = search.divergence();
    step.trace = search.lastTrace();
    return step;
}

// A double as its shortest text, an unset one as "unset".
inline std::string valueText(std::optional<double> value)
{
    return value ? shortestText(*value) : "unset";
}

inline bool sameBits(std::optional<double> a, std::optional<double> b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
}

// The first field in which the two steps differ, with both values; empty
// when they agree to the bit.
inline std::string stepDifference(const SearchStep& reference, const SearchStep& fast)
{
    const auto differs = [](const char* field, const std::string& a, const std::string& b) {
        return std::string(field) + ": reference " + a + ", fast " + b;
    };
    if (reference.faulted != fast.faulted || reference.message != fast.message
        || reference.faultKind != fast.faultKind)
        return differs("fault", reference.faulted ? "'" + reference.message + "'" : "none",
                       fast.faulted ? "'" + fast.message + "'" : "none");
    if (!sameBits(reference.bestAngle, fast.bestAngle))
        return differs("bestAngle", valueText(reference.bestAngle), valueText(fast.bestAngle));
    if (!sameBits(reference.divergence, fast.divergence))
        return differs("divergence", valueText(reference.divergence), valueText(fast.divergence));
    const AngleSearch::Trace& a = reference.trace;
    const AngleSearch::Trace& b = fast.trace;
    if (a.candidates != b.candidates)
        return differs("candidates", std::to_string(a.candidates), std::to_string(b.candidates));
    if (!sameBits(a.lastCandidate, b.lastCandidate))
        return differs("lastCandidate", valueText(a.lastCandidate), valueText(b.lastCandidate));
    if (!sameBits(a.bestClearance, b.bestClearance))
        return differs("bestClearance", valueText(a.bestClearance), valueText(b.bestClearance));
    if (a.firstNeighbour != b.firstNeighbour)
        return differs("firstNeighbour", std::to_string(a.firstNeighbour),
                       std::to_string(b.firstNeighbour));
    return {};
}

// How far a side-by-side walk went.
struct StepWalk {
    std::string difference; // the first one, with its element; empty if none
    int elements = 0;       // elements searched
    int wins = 0;           // of them, elements where a candidate won
    bool faulted = false;   // the walk ended at a fault
};

// Seeds elements 1 to 3 of `table` as a run does and walks elements 4 to
// Imax with both searches, as a run would, up to the first difference or
// fault. The searches keep what they learn from element to element.
inline StepWalk walkBoth(ReferenceSearch& reference, DivergenceSearch& fast, ElementTable& table,
                         const RunParameters& parameters)
{
    const double degToRad = computeDegToRad();
    const double seeds[] = {parameters.f1, parameters.f2, parameters.f3};
    for (int k = 1; k <= 3; ++k)
        table.placeElement(k, seeds[k - 1], degToRad);
    StepWalk walk;
    for (int i = 4; i <= parameters.Imax && i <= ElementTable::kSize; ++i) {
        const SearchStep a = takeStep(reference, table, i, parameters, degToRad);
        const SearchStep b = takeStep(fast, table, i, parameters, degToRad);
        ++walk.elements;
        walk.difference = stepDifference(a, b);
        if (!walk.difference.empty()) {
            walk.difference = "element " + std::to_string(i) + ", " + walk.difference;
            return walk;
        }
        if (a.faulted) {
            walk.faulted = true;
            return walk;
        }
        walk.wins += a.trace.bestClearance > -5000;
        // Past the table's last entry a run stops at placing the element.
        if (i < ElementTable::kSize)
            table.placeElement(i, a.bestAngle.value_or(0), degToRad);
    }
    return walk;
}
