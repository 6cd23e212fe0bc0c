/*
 * Picks element i's angle by brute force: each candidate in the zone derived from element i - 1's
 * angle is placed at that element's distance and scored by its smallest gap to the scanned
 * neighbours, and the largest score wins.
 */
#include "referencesearch.h"

#include "elementtable.h"
#include "runparameters.h"

#include <cmath>

void ReferenceSearch::chooseAngle(const ElementTable& table, int i,
                                  const RunParameters& parameters, double degToRad)
{
    trace_ = Trace{};
    startCounting();
    double bestClearance = -5000;
    const Zone zone = AngleSearch::zone(table.angle(i - 1), i, parameters);
    for (double candidateAngle = zone.start; inZone(candidateAngle, zone);
         candidateAngle = nextCandidate(candidateAngle, zone, i)) {
        const double candidateX = std::cos(candidateAngle * degToRad) * table.distance(i - 1);
        const double candidateY = std::sin(candidateAngle * degToRad) * table.distance(i - 1);
        const double radius = candidateRadius(candidateAngle, i);
        // With no neighbour to scan (first > i - 1) the score stays 5000, which still beats the
        // initial best of -5000.
        double minClearance = 5000;
        const int first = firstNeighbour(i, parameters.pc);
        for (int k = first; k <= i - 1; ++k) {
            const double dx = candidateX - table.x(k);
            const double dy = candidateY - table.y(k);
            const double clearance = std::sqrt(dx * dx + dy * dy) - table.radius(k) - radius;
            if (clearance < minClearance)
                minClearance = clearance;
        }
        // Strictly greater, so among candidates of equal clearance the first one visited wins; >=
        // would pick a later angle.
        if (minClearance > bestClearance) {
            bestClearance = minClearance;
            win(candidateAngle, table.angle(i - 1));
        }
        ++trace_.candidates;
        trace_.lastCandidate = candidateAngle;
        trace_.firstNeighbour = first;
        countTowardsPoll(1);
    }
    trace_.bestClearance = bestClearance;
}
