#pragma once

#include "faultfacts.h"

#include <string>

// How a drawing run ended.
struct RunOutcome {
    enum class Status {
        completed, // the average line was written
        faulted,   // stopped by a fault where it happened; see fault
        closing,   // the program is closing: the run stopped at a yield
    };

    Status status = Status::completed;
    FaultKind faultKind = FaultKind::notANumber; // meaningful when faulted
    FaultFacts fault;                            // meaningful when faulted

    static RunOutcome completed() { return {}; }
    static RunOutcome closing() { return {Status::closing, FaultKind::notANumber, {}}; }
    static RunOutcome faulted(FaultFacts facts)
    {
        const FaultKind kind = facts.kind;
        return {Status::faulted, kind, std::move(facts)};
    }
};
