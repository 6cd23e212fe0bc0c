#pragma once

#include <cmath>
#include <stdexcept>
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

// A fault inside the simulation. It is thrown where the fault happens and
// caught by the drawing run, which turns it into its outcome; it never
// leaves the run.
class RunFault : public std::runtime_error {
public:
    RunFault(FaultKind kind, const std::string& message);

    FaultKind kind() const { return kind_; }

private:
    FaultKind kind_;
};

// A number as the shortest text that reads back the same, for messages.
std::string shortestText(double value);

[[noreturn]] void raiseNonFinite(double value, const char* what);

// IEEE arithmetic does not trap, so every result that could leave the range
// of a double goes through here: an infinity is an overflow and a
// not-a-number an invalid argument. `what` names the operation for the
// message.
inline double checkedResult(double value, const char* what)
{
    if (!std::isfinite(value)) [[unlikely]]
        raiseNonFinite(value, what);
    return value;
}
