#pragma once

#include "faultfacts.h"

#include <cmath>
#include <stdexcept>
#include <string>

// A fault inside the simulation. It is thrown where the fault happens and
// caught by the drawing run, which turns it into its outcome; it never
// leaves the run.
class RunFault : public std::runtime_error {
public:
    explicit RunFault(FaultFacts facts);

    FaultKind kind() const { return facts_.kind; }
    const FaultFacts& facts() const { return facts_; }

private:
    FaultFacts facts_;
};

// A number as the shortest text that reads back the same, for messages.
std::string shortestText(double value);

[[noreturn]] void raiseNonFinite(double value, FaultQuantity quantity);

// IEEE arithmetic does not trap, so every result that could leave the range
// of a double goes through here: an infinity is an overflow and a
// not-a-number an invalid argument.
inline double checkedResult(double value, FaultQuantity quantity)
{
    if (!std::isfinite(value)) [[unlikely]]
        raiseNonFinite(value, quantity);
    return value;
}
