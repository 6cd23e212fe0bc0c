#pragma once

#include "anglesearch.h"
#include "elementtable.h"
#include "runparameters.h"

// The clearances the model evaluates in a run (every candidate against
// every scanned neighbour), counted from the finished table. The fast search
// skips most of them; counting the model's work lets both searches be
// compared in clearances per second.
inline double modelClearances(const ElementTable& table, const RunParameters& p)
{
    double total = 0;
    const double step = 1 / p.stepsPerDegree;
    for (int i = 4; i <= p.Imax && i <= kMaxElement; ++i) {
        const double end = table.angle(i - 1) + p.MM;
        double candidates = 0;
        for (double a = table.angle(i - 1) + p.M; step > 0 ? a <= end : a >= end; a = a + step)
            ++candidates;
        total += candidates * (i - AngleSearch::firstNeighbour(i, p.pc));
    }
    return total;
}
