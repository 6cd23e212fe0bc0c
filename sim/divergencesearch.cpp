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

// The smallest |c - p(j)| - r(j) over the n neighbours from k.
inline double blockGap(const double* x, const double* y, const double* r, int k, int n,
                       double cx, double cy)
{
    double gap = HUGE_VAL;
    if (n == kBlock) {
#pragma omp simd reduction(min : gap)
        for (int j = k; j < k + kBlock; ++j) {
            const double dx = cx - x[j];
            const double dy = cy - y[j];
            const double g = std::sqrt(dx * dx + dy * dy) - r[j];
            gap = g < gap ? g : gap;
        }
    } else {
        for (int j = k; j < k + n; ++j) {
            const double dx = cx - x[j];
            const double dy = cy - y[j];
            const double g = std::sqrt(dx * dx + dy * dy) - r[j];
            gap = g < gap ? g : gap;
        }
    }
    return gap;
}

struct Scan {
    double clearance;
    int nearestBlock; // the block that held the smallest gap seen
};

// The smallest clearance of a candidate circle to elements from..to (never
// above 5000, where the scan starts), or, once it is known to be at most
// `bound` so that the candidate cannot win, some value at most `bound`.
// The scan starts at block `firstBlock` and wraps round: neighbouring
// candidates have the same nearest neighbours, so starting where the last
// one found its nearest lets most losers be dropped after one block.
//
// The clearance of neighbour k is (|c - p(k)| - r(k)) - candidateRadius.
// Subtracting the same candidateRadius is monotone under rounding, so the
// minimum of the whole expression over k equals the minimum of
// |c - p(k)| - r(k) with candidateRadius taken off once at the end: bit for
// bit what a neighbour-by-neighbour scan gives, in any order. No clearance
// is ever a NaN and the sign of a zero never decides a comparison, so the
// vectorised minimum is exact as well.
//
// Built twice, for plain x86-64 and for AVX2, and picked when the program
// loads; the two give the same results, only wider vectors.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
Scan minClearance(const double* x, const double* y, const double* r, int from, int to,
                  double cx, double cy, double candidateRadius, double bound, int firstBlock)
{
    const int blocks = (to - from) / kBlock + 1;
    int b = std::clamp(firstBlock, 0, blocks - 1);
    double gap = HUGE_VAL;
    int nearest = b;
    for (int t = 0; t < blocks; ++t, b = b + 1 == blocks ? 0 : b + 1) {
        const int k = from + b * kBlock;
        const double g = blockGap(x, y, r, k, std::min(kBlock, to - k + 1), cx, cy);
        if (g < gap) {
            gap = g;
            nearest = b;
        }
        if (gap - candidateRadius <= bound)
            return {gap - candidateRadius, nearest};
    }
    return {std::min(gap - candidateRadius, 5000.0), nearest};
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
    const double zoneEnd =
        checkedResult(previousAngle + parameters.MM, "la fin de la zone de recherche");
    const double zoneStart =
        checkedResult(previousAngle + parameters.M, "le début de la zone de recherche");
    if (parameters.stepsPerDegree == 0)
        throw RunFault(FaultKind::divisionByZero,
                       "Division par zéro : le pas des angles candidats est l'inverse du nombre "
                       "de pas par degré, qui vaut 0 (élément " + std::to_string(i) + ").");
    const double candidateStep =
        checkedResult(1 / parameters.stepsPerDegree, "le pas des angles candidats");
    const bool upward = candidateStep > 0;

    const double* x = table.xData();
    const double* y = table.yData();
    const double* r = table.radiusData();
    trace_ = Trace{};
    int first = 0; // worked out at the first candidate, where the scan first needs it
    int startBlock = kMaxElement; // the most recent elements first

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

        const Scan scan = minClearance(x, y, r, first, i - 1, candidateX, candidateY,
                                       candidateRadius, bestClearance, startBlock);
        startBlock = scan.nearestBlock;
        const double clearance = scan.clearance;
        if (clearance > bestClearance) {
            bestClearance = clearance;
            bestAngle_ = candidateAngle;
            divergence_ = checkedResult(candidateAngle - previousAngle, "la divergence");
        }

        const double next = checkedResult(candidateAngle + candidateStep, "l'angle candidat");
        if (next == candidateAngle)
            throw RunFault(FaultKind::invalidArgument,
                           "Argument incorrect : le pas des angles candidats (l'inverse du "
                           "nombre de pas par degré) est trop petit pour faire avancer "
                           "l'angle candidat (élément " + std::to_string(i) + ").");
        candidateAngle = next;
    }
    trace_.bestClearance = bestClearance;
    trace_.firstNeighbour = first;
}
