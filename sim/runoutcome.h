#pragma once

#include "runfault.h"

#include <string>

// How a drawing run ended.
struct RunOutcome {
    enum class Status {
        completed, // the average line was written
        faulted,   // stopped by a fault where it happened; see kind and message
        closing,   // the program is closing: the run stopped at a yield
    };

    Status status = Status::completed;
    FaultKind faultKind = FaultKind::notANumber; // meaningful when faulted
    std::string message;                         // names the fault, in French

    static RunOutcome completed() { return {}; }
    static RunOutcome closing() { return {Status::closing, FaultKind::notANumber, {}}; }
    static RunOutcome faulted(FaultKind kind, std::string message)
    {
        return {Status::faulted, kind, std::move(message)};
    }
};
