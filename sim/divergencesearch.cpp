#include "divergencesearch.h"

#include "elementtable.h"
#include "runparameters.h"

#include <algorithm>
#include <cmath>

// How the search stays exact.
//
// The clearance of neighbour k is (|c - p(k)| - r(k)) - candidateRadius.
// Subtracting the same candidateRadius is monotone under rounding, so the
// minimum of the whole expression over k equals the minimum of the gap
// |c - p(k)| - r(k) with candidateRadius taken off once at the end: bit for
// bit what a neighbour-by-neighbour scan gives, in any order. No gap is ever
// a NaN and none is a negative zero, so a vectorised minimum is exact too.
//
// A candidate needs its exact smallest clearance only when it wins; any one
// gap already shows that a loser is at or below the element's best.
//
// Candidates are taken in groups of nearby ones. For a group, the
// neighbours whose circle comes within `reach` of the group's bounding box
// form its near list; every other neighbour is, at every candidate of the
// group, more than `reach` from its circle. When the smallest gap over the
// near list is at most `reach`, no other neighbour can be below it, and
// that gap is the candidate's exact smallest gap. The box test compares
// squares with a relative margin of 1e-9, some ten million times what the
// rounding of the few operations involved can reach, so that a neighbour
// left out really is beyond `reach` in the computed gaps as well. When the
// near list cannot decide, the candidate is scanned against all neighbours.

namespace {

// Neighbours scanned in one step of the full scan.
constexpr int kBlock = 16;
// Candidates gathered into one group, at most, and the largest side of a
// group's bounding box, in pixels.
constexpr int kGroup = 64;
constexpr double kGroupExtent = 128;
// Neighbours a near list holds; a longer one is left incomplete.
constexpr int kNearCapacity = 256;
// The near list's gaps are taken this many at a time; it is padded with
// copies of its first entry, which leave the minimum as it is.
constexpr int kLane = 8;
constexpr double kMargin = 1e-9;

struct Neighbours {
    const double* x;
    const double* y;
    const double* r;
    int first;
    int last;
};

struct Group {
    int count = 0;
    double angle[kGroup];
    double x[kGroup];
    double y[kGroup];
    double radius[kGroup];
};

struct NearList {
    int count = 0;
    bool complete = true;
    alignas(64) double x[kNearCapacity + kLane];
    alignas(64) double y[kNearCapacity + kLane];
    alignas(64) double r[kNearCapacity + kLane];
};

// The smallest gap |c - p(j)| - r(j) over the n neighbours from k.
[[gnu::always_inline]] inline double blockGap(const Neighbours& nb, int k, int n, double cx,
                                              double cy)
{
    double gap = HUGE_VAL;
    if (n == kBlock) {
#pragma omp simd reduction(min : gap)
        for (int j = k; j < k + kBlock; ++j) {
            const double dx = cx - nb.x[j];
            const double dy = cy - nb.y[j];
            const double g = std::sqrt(dx * dx + dy * dy) - nb.r[j];
            gap = g < gap ? g : gap;
        }
    } else {
        for (int j = k; j < k + n; ++j) {
            const double dx = cx - nb.x[j];
            const double dy = cy - nb.y[j];
            const double g = std::sqrt(dx * dx + dy * dy) - nb.r[j];
            gap = g < gap ? g : gap;
        }
    }
    return gap;
}

// The smallest clearance of a candidate circle to all neighbours (never
// above 5000, where the model's scan starts), or, once it is known to be at
// most `bound` so that the candidate cannot win, some value at most
// `bound`. The scan goes by blocks from `startBlock`, wrapping round:
// neighbouring candidates have the same nearest neighbours, so starting
// where the last scan found its nearest lets most losers go after one block.
[[gnu::always_inline]] inline double fullScan(const Neighbours& nb, double cx, double cy,
                                              double candidateRadius, double bound,
                                              int& startBlock)
{
    const int blocks = (nb.last - nb.first) / kBlock + 1;
    int b = std::clamp(startBlock, 0, blocks - 1);
    double gap = HUGE_VAL;
    for (int t = 0; t < blocks; ++t, b = b + 1 == blocks ? 0 : b + 1) {
        const int k = nb.first + b * kBlock;
        const double g = blockGap(nb, k, std::min(kBlock, nb.last - k + 1), cx, cy);
        if (g < gap) {
            gap = g;
            startBlock = b;
        }
        if (gap - candidateRadius <= bound)
            return gap - candidateRadius;
    }
    return std::min(gap - candidateRadius, 5000.0);
}

// max(d, 0), exactly, without a branch or a selection, which the
// vectoriser would refuse here: for d > 0, d + d is exact and halving it
// gives d back; otherwise d + |d| is 0.
[[gnu::always_inline]] inline double pastEnd(double d)
{
    return (d + std::fabs(d)) * 0.5;
}

// Gathers the neighbours whose circle may come within `reach` of the
// group's bounding box.
[[gnu::always_inline]] inline void gatherNear(const Neighbours& nb, const Group& group,
                                              double reach, NearList& near)
{
    double xlo = group.x[0], xhi = group.x[0], ylo = group.y[0], yhi = group.y[0];
    for (int j = 1; j < group.count; ++j) {
        xlo = std::min(xlo, group.x[j]);
        xhi = std::max(xhi, group.x[j]);
        ylo = std::min(ylo, group.y[j]);
        yhi = std::max(yhi, group.y[j]);
    }
    // The test runs in vectors a block at a time; the block is then copied
    // over without branches, each entry kept only if it passed.
    int n = 0;
    for (int k0 = nb.first; k0 <= nb.last; k0 += kBlock) {
        const int length = std::min(kBlock, nb.last - k0 + 1);
        if (n + length > kNearCapacity) {
            near.complete = false;
            break;
        }
        // Positive or zero where the neighbour is kept; the sign of a
        // difference is that of the comparison it stands for.
        double slack[kBlock];
#pragma omp simd
        for (int j = 0; j < length; ++j) {
            const double px = nb.x[k0 + j];
            const double py = nb.y[k0 + j];
            // How far the neighbour lies outside the box along each axis:
            // it is past one end at most, so one of the two terms is 0.
            const double ex = pastEnd(xlo - px) + pastEnd(px - xhi);
            const double ey = pastEnd(ylo - py) + pastEnd(py - yhi);
            const double limit = (reach + nb.r[k0 + j]) * (1 + kMargin) + kMargin;
            slack[j] = limit * limit - (ex * ex + ey * ey);
        }
        for (int j = 0; j < length; ++j) {
            near.x[n] = nb.x[k0 + j];
            near.y[n] = nb.y[k0 + j];
            near.r[n] = nb.r[k0 + j];
            n += slack[j] >= 0;
        }
    }
    near.count = n;
    for (int j = n; n > 0 && j % kLane != 0; ++j) {
        near.x[j] = near.x[0];
        near.y[j] = near.y[0];
        near.r[j] = near.r[0];
    }
}

[[gnu::always_inline]] inline double nearGap(const NearList& near, double cx, double cy)
{
    const int padded = (near.count + kLane - 1) / kLane * kLane;
    double gap = HUGE_VAL;
#pragma omp simd reduction(min : gap)
    for (int j = 0; j < padded; ++j) {
        const double dx = cx - near.x[j];
        const double dy = cy - near.y[j];
        const double g = std::sqrt(dx * dx + dy * dy) - near.r[j];
        gap = g < gap ? g : gap;
    }
    return gap;
}

struct GroupResult {
    double bestClearance;
    double widestWin; // the largest gap of a winner, or -HUGE_VAL
};

// Scores the group's candidates in order against the element's best
// clearance so far, marking each that wins with a strictly greater score.
//
// Built twice, for plain x86-64 and for AVX2, and picked when the program
// loads; the two give the same results, only wider vectors.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx2", "default")))
#endif
GroupResult scoreGroup(const Neighbours& nb, const Group& group, double bestClearance,
                       double reach, bool* won, int& startBlock)
{
    NearList near;
    gatherNear(nb, group, reach, near);
    double widestWin = -HUGE_VAL;
    for (int j = 0; j < group.count; ++j) {
        const double cx = group.x[j];
        const double cy = group.y[j];
        const double candidateRadius = group.radius[j];
        const double gap = near.count > 0 ? nearGap(near, cx, cy) : HUGE_VAL;
        // At least the candidate's score; equal to it when the list decides.
        double clearance = gap - candidateRadius;
        if (near.complete && gap <= reach) {
            clearance = std::min(clearance, 5000.0);
        } else {
            if (clearance <= bestClearance) {
                won[j] = false;
                continue;
            }
            clearance = fullScan(nb, cx, cy, candidateRadius, bestClearance, startBlock);
        }
        won[j] = clearance > bestClearance;
        if (won[j]) {
            bestClearance = clearance;
            widestWin = std::max(widestWin, clearance + candidateRadius);
        }
    }
    return {bestClearance, widestWin};
}

} // namespace

void DivergenceSearch::chooseAngle(const ElementTable& table, int i,
                                   const RunParameters& parameters, double degToRad)
{
    const double previousAngle = table.angle(i - 1);
    const double previousDistance = table.distance(i - 1);
    trace_ = Trace{};
    double bestClearance = -5000;
    const Zone zone = AngleSearch::zone(previousAngle, i, parameters);

    Neighbours nb{table.xData(), table.yData(), table.radiusData(), 0, i - 1};
    int startBlock = kMaxElement; // the most recent elements first
    double widestWin = -HUGE_VAL;
    Group group;
    bool won[kGroup];

    // Candidates are gathered ahead of their scoring, but every fault is
    // raised in the model's order: gathering stops short of a candidate
    // whose radius or whose advance would fault, and the fault is raised
    // when the scoring reaches it.
    double candidateAngle = zone.start;
    bool more = inZone(candidateAngle, zone);
    while (more) {
        group.count = 0;
        bool advanceFaults = false;
        double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
        while (more && group.count < kGroup) {
            if (candidateAngle < 0 && group.count > 0)
                break;
            const double cx = std::cos(candidateAngle * degToRad) * previousDistance;
            const double cy = std::sin(candidateAngle * degToRad) * previousDistance;
            const double radius = candidateRadius(candidateAngle, i);
            if (nb.first == 0)
                nb.first = firstNeighbour(i, parameters.pc);
            if (group.count == 0) {
                xlo = xhi = cx;
                ylo = yhi = cy;
            } else {
                xlo = std::min(xlo, cx);
                xhi = std::max(xhi, cx);
                ylo = std::min(ylo, cy);
                yhi = std::max(yhi, cy);
                if (std::max(xhi - xlo, yhi - ylo) > kGroupExtent)
                    break;
            }
            group.angle[group.count] = candidateAngle;
            group.x[group.count] = cx;
            group.y[group.count] = cy;
            group.radius[group.count] = radius;
            ++group.count;
            const double next = candidateAngle + zone.step;
            if (!std::isfinite(next) || next == candidateAngle) {
                advanceFaults = true;
                break;
            }
            candidateAngle = next;
            more = inZone(candidateAngle, zone);
        }

        const GroupResult result =
            scoreGroup(nb, group, bestClearance, reach_, won, startBlock);
        bestClearance = result.bestClearance;
        for (int j = 0; j < group.count; ++j)
            if (won[j])
                win(group.angle[j], previousAngle);
        trace_.candidates += group.count;
        trace_.lastCandidate = group.angle[group.count - 1];
        if (result.widestWin > reach_)
            reach_ = result.widestWin * 1.25 + 2;
        widestWin = std::max(widestWin, result.widestWin);
        if (advanceFaults)
            nextCandidate(group.angle[group.count - 1], zone, i);
    }
    if (widestWin > -HUGE_VAL)
        reach_ = std::clamp(widestWin * 1.25 + 2, 2.0, 1e6);
    trace_.bestClearance = bestClearance;
    trace_.firstNeighbour = nb.first;
}
