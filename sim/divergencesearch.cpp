#include "divergencesearch.h"

#include "elementtable.h"
#include "runfault.h"
#include "runparameters.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Neighbours are scanned in blocks; after each block the candidate is
// dropped as soon as it can no longer win.
constexpr int kBlock = 16;

// The smallest clearance of a candidate circle to elements from..to (never
// above 5000, where the scan starts), or, once it is known to be at most
// `bound` so that the candidate cannot win, some value at most `bound`.
//
// The clearance of neighbour k is (|c - p(k)| - r(k)) - candidateRadius.
// Subtracting the same candidateRadius is monotone under rounding, so the
// minimum of the whole expression over k equals the minimum of
// |c - p(k)| - r(k) with candidateRadius taken off once at the end: bit for
// bit what a neighbour-by-neighbour scan gives. No clearance is ever a NaN
// and the sign of a zero never decides a comparison, so the vectorised
// minimum is exact as well.
// Built twice, for plain x86-64 and for AVX2, and picked when the program
// loads; the two give the same results, only wider vectors.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
double minClearance(const double* x, const double* y, const double* r, int from, int to,
                    double cx, double cy, double candidateRadius, double bound)
{
    double gap = HUGE_VAL;
    int k = from;
    for (; k + kBlock - 1 <= to; k += kBlock) {
        double blockGap = gap;
#pragma omp simd reduction(min : blockGap)
        for (int j = k; j < k + kBlock; ++j) {
            const double dx = cx - x[j];
            const double dy = cy - y[j];
            const double g = std::sqrt(dx * dx + dy * dy) - r[j];
            blockGap = g < blockGap ? g : blockGap;
        }
        gap = blockGap;
        if (gap - candidateRadius <= bound)
            return gap - candidateRadius;
    }
    for (; k <= to; ++k) {
        const double dx = cx - x[k];
        const double dy = cy - y[k];
        const double g = std::sqrt(dx * dx + dy * dy) - r[k];
        gap = g < gap ? g : gap;
    }
    return std::min(gap - candidateRadius, 5000.0);
}

} // namespace

int DivergenceSearch::firstNeighbour(int i, double pc)
{
    double first = std::floor(checkedResult(i * (pc / 100), "l'indice de début du voisinage")) - 1;
    if (first < 1)
        first = 1;
    if (first > i - 1)
        first = i - 1;
    return static_cast<int>(first);
}

void DivergenceSearch::chooseAngle(const ElementTable& table, int i,
                                   const RunParameters& parameters, double degToRad)
{
    const double previousAngle = table.angle(i - 1);
    const double previousDistance = table.distance(i - 1);

    double bestClearance = -5000;
    const double zoneEnd = checkedResult(previousAngle + parameters.MM, "la fin de la zone de recherche");
    const double zoneStart = checkedResult(previousAngle + parameters.M, "le début de la zone de recherche");
    if (parameters.stepsPerDegree == 0)
        throw RunFault(FaultKind::divisionByZero,
                       "Division par zéro : le pas des angles candidats vaut 1 / stepsPerDegree, "
                       "et stepsPerDegree vaut 0 (élément " + std::to_string(i) + ").");
    const double candidateStep = checkedResult(1 / parameters.stepsPerDegree, "le pas des angles candidats");
    const bool upward = candidateStep > 0;

    const double* x = table.xData();
    const double* y = table.yData();
    const double* r = table.radiusData();
    trace_ = Trace{};
    int first = 0; // worked out at the first candidate, where the scan first needs it

    for (double candidateAngle = zoneStart;
         upward ? candidateAngle <= zoneEnd : candidateAngle >= zoneEnd;) {
        const double candidateX = std::cos(candidateAngle * degToRad) * previousDistance;
        const double candidateY = std::sin(candidateAngle * degToRad) * previousDistance;
        if (candidateAngle < 0)
            throw RunFault(FaultKind::invalidArgument,
                           "Argument incorrect : racine carrée d'un angle candidat négatif ("
                               + shortestText(candidateAngle) + " degrés, élément "
                               + std::to_string(i) + ").");
        const double candidateRadius = std::sqrt(candidateAngle) / 3.2;
        if (first == 0)
            first = firstNeighbour(i, parameters.pc);
        ++trace_.candidates;
        trace_.lastCandidate = candidateAngle;

        const double clearance = minClearance(x, y, r, first, i - 1, candidateX,
                                              candidateY, candidateRadius, bestClearance);
        if (clearance > bestClearance) {
            bestClearance = clearance;
            bestAngle_ = candidateAngle;
            divergence_ = checkedResult(candidateAngle - previousAngle, "la divergence");
        }

        const double next = checkedResult(candidateAngle + candidateStep, "l'angle candidat");
        if (next == candidateAngle)
            throw RunFault(FaultKind::invalidArgument,
                           "Argument incorrect : le pas des angles candidats (1 / stepsPerDegree) "
                           "est trop petit pour faire avancer l'angle candidat (élément "
                               + std::to_string(i) + ").");
        candidateAngle = next;
    }
    trace_.bestClearance = bestClearance;
    trace_.firstNeighbour = first;
}
