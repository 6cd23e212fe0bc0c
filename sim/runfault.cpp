/*
 * Builds the exception that carries a fault's facts and turns numbers and fault enumerators into
 * text; the cause's name doubles as the exception's what().
 */
#include "runfault.h"

#include <charconv>
#include <cmath>

// The base class is initialised before facts_, so the cause is read before the facts are moved
// away.
RunFault::RunFault(FaultFacts facts)
    : std::runtime_error(faultCauseName(facts.cause)), facts_(std::move(facts))
{
}

void raiseNonFinite(double value, FaultQuantity quantity)
{
    FaultFacts facts;
    // Either infinity, positive or negative, counts as overflow; what remains, when called from
    // checkedResult, is a not-a-number.
    facts.kind = std::isinf(value) ? FaultKind::overflow : FaultKind::invalidArgument;
    facts.cause = FaultCause::nonFiniteResult;
    facts.quantity = quantity;
    throw RunFault(std::move(facts));
}

std::string shortestText(double value)
{
    char buffer[32];
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so 32 are enough. to_chars writes no terminator; result.ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

const char* faultKindName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::notANumber: return "notANumber";
    case FaultKind::indexOutOfRange: return "indexOutOfRange";
    case FaultKind::divisionByZero: return "divisionByZero";
    case FaultKind::overflow: return "overflow";
    case FaultKind::invalidArgument: return "invalidArgument";
    case FaultKind::operationFailed: return "operationFailed";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new enumerator lacks its case.
    return "operationFailed";
}

const char* faultCauseName(FaultCause cause)
{
    switch (cause) {
    case FaultCause::fieldNotANumber: return "fieldNotANumber";
    case FaultCause::fieldTooLarge: return "fieldTooLarge";
    case FaultCause::nonFiniteResult: return "nonFiniteResult";
    case FaultCause::noStepsPerDegree: return "noStepsPerDegree";
    case FaultCause::negativeCandidate: return "negativeCandidate";
    case FaultCause::stepTooSmall: return "stepTooSmall";
    case FaultCause::elementPastLast: return "elementPastLast";
    case FaultCause::meanDivisorZero: return "meanDivisorZero";
    case FaultCause::outOfMemory: return "outOfMemory";
    case FaultCause::operationFailed: return "operationFailed";
    }
    return "operationFailed";
}
