#pragma once

#include "runparameters.h"

#include <string>

// The kinds of fault that stop a drawing run.
enum class FaultKind {
    notANumber,        // a field's text does not convert to a number
    indexOutOfRange,   // an element index above the table's last entry
    divisionByZero,
    overflow,          // a result beyond the range of a double
    invalidArgument,   // e.g. the square root of a negative number
    operationFailed,   // the window or the canvas reported a failure
};

// Where in the run a fault arose; each names the facts its telling needs.
enum class FaultCause {
    fieldNotANumber,    // field, text
    fieldTooLarge,      // field, text: a number beyond the range of a double
    nonFiniteResult,    // quantity: overflow (infinite) or invalid argument (no number)
    noStepsPerDegree,   // element: the candidate step divides by stepsPerDegree, 0
    negativeCandidate,  // element, value: the square root of a negative candidate angle
    stepTooSmall,       // element: adding the step leaves the candidate angle as it was
    elementPastLast,    // element: an index past the table's last entry
    meanDivisorZero,    // element: the mean divides by Imax - (element - 1), which is 0
    outOfMemory,
    operationFailed,    // detail: what the failing operation said, if anything
};

// The results a run checks for leaving the range of a double.
enum class FaultQuantity {
    neighbourStart,  // the index the neighbour scan starts at
    zoneEnd,
    zoneStart,
    candidateStep,
    candidateAngle,
    divergence,
    divergenceSum,
    mean,
};

// What stopped a run, as facts and not as a sentence: the window says it
// in French, orbelle-cli in English, each from the same facts. Fields a
// cause does not name keep their defaults.
struct FaultFacts {
    FaultKind kind = FaultKind::notANumber;
    FaultCause cause = FaultCause::fieldNotANumber;
    Parameter field = Parameter::f1;
    std::string text{};  // the field's text, whole
    FaultQuantity quantity = FaultQuantity::divergence;
    int element = 0;
    double value = 0;
    std::string detail{};

    bool operator==(const FaultFacts&) const = default;
};

// Names for machines (a JSON summary, a test's diagnostics): the
// enumerator's own name, "divisionByZero", "noStepsPerDegree".
const char* faultKindName(FaultKind kind);
const char* faultCauseName(FaultCause cause);
