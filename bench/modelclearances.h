#pragma once

#include "anglesearch.h"
#include "elementtable.h"
#include "runparameters.h"

// The candidate angles element i's search tries, counted as the model steps
// through its zone.
inline double modelCandidates(const ElementTable& table, const RunParameters& p, int i)
{
    const double step = 1 / p.stepsPerDegree;
    const double end = table.angle(i - 1) + p.MM;
    double candidates = 0;
    for (double a = table.angle(i - 1) + p.M; step > 0 ? a <= end : a >= end; a = a + step)
        ++candidates;
    return candidates;
}

// The candidate angles tried over a run, from its finished table.
inline double modelCandidates(const ElementTable& table, const RunParameters& p)
{
    double total = 0;
    for (int i = 4; i <= p.Imax && i <= kMaxElement; ++i)
        total += modelCandidates(table, p, i);
    return total;
}

// The clearances the model evaluates in a run (every candidate against
// every scanned neighbour), counted from the finished table. The fast search
// skips most of them; a rate of the model's clearances over the fast
// search's time is a model-equivalent rate, not what it computes.
inline double modelClearances(const ElementTable& table, const RunParameters& p)
{
    double total = 0;
    for (int i = 4; i <= p.Imax && i <= kMaxElement; ++i)
        total += modelCandidates(table, p, i) * (i - AngleSearch::firstNeighbour(i, p.pc));
    return total;
}
