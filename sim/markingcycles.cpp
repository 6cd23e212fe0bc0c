/*
 * Fills elements by period: each call advances three counters kept between calls, and one that
 * reaches its period restarts.
 */
#include "markingcycles.h"

#include "drawingsurface.h"
#include "runparameters.h"

MarkingCycles::MarkingCycles(const RunParameters& parameters)
    : periodA_(parameters.A), periodB_(parameters.B), periodC_(parameters.C)
{
}

void MarkingCycles::markNext(DrawingSurface& surface)
{
    ++countA_;
    ++countB_;
    ++countC_;
    surface.setFill(FillMode::transparent());
    // With A = 3 the count restarts on calls 3, 6 and 9.
    if (countA_ == periodA_) {
        countA_ = 0;
        surface.setFill(FillMode::solidColour(255, 0, 0));
    }
    // Not an else: B must restart even when A was due too.
    if (countB_ == periodB_) {
        countB_ = 0;
        surface.setFill(FillMode::solidColour(0, 255, 0));
    }
    if (countC_ == periodC_) {
        countC_ = 0;
        surface.setFill(FillMode::solidColour(0, 0, 255));
    }
}
