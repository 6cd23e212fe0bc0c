#include "divergencesearch.h"

#include "elementtable.h"
#include "runparameters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

// How the search stays exact.
//
// The clearance of neighbour k is (|c - p(k)| - r(k)) - candidateRadius.
// Subtracting the same candidateRadius is monotone under rounding, so the
// minimum of the whole expression over k equals the minimum of the gap
// |c - p(k)| - r(k) with candidateRadius taken off once at the end: bit for
// bit what a neighbour-by-neighbour scan gives, in any order. Every gap of a
// neighbour is finite and none is a negative zero, so a vectorised minimum
// is exact too; only an empty near list has an infinite smallest gap, and it
// is sent to a full scan before any bound is worked out from it, so no
// infinity ever meets another in a subtraction and no NaN arises.
//
// A candidate needs its exact score only when it wins: one gap, even one
// taken at a centre known only to within a tiny distance, can show that a
// loser is at or below the element's best.
//
// Candidates are taken in groups. A group's centres are first estimated by
// turning the first candidate's centre, whose sine and cosine are taken as
// the model takes them, by the difference of the angles; the estimates lie
// within 1e-9 * (1 + distance) of the true centres, millions of times more
// than the rounding of sines, cosines and the turn can reach. That bound
// rests on the difference of the two turns being exact: turns within a
// factor of 2 of each other subtract exactly (Sterbenz), which holds for
// any two turns of a group unless both are below 1 radian, where the
// difference is off by less than 1e-16. The sine and cosine of a candidate
// are taken only once the estimate cannot show that it loses.
//
// The neighbours whose circle comes within `reach` of the bounding box of
// nearby candidates form their near list; every other neighbour is, at each
// of those candidates, more than `reach` from its circle. When the smallest
// gap over the near list is at most `reach`, no other neighbour can be
// below it, and it is the candidate's exact smallest gap. Each bound holds
// with a relative margin of 1e-9 (kMargin) on top of what it needs, so that
// rounding can never turn it; when the near list cannot decide, the
// candidate is scanned against all neighbours.
//
// Most candidates are never scored at all. The smallest gap is a minimum of
// distances to fixed points less fixed radii, so it moves no faster than
// the centre does: between two candidates a and b whose smallest gaps are
// at most ga and gb, no candidate's gap exceeds (ga + gb + chord) / 2, the
// chord being at most distance * |turn(b) - turn(a)|, and no candidate
// between them has a radius below the smaller of theirs (the radius grows
// with the angle). Once some scored candidate is known to score at least B,
// a stretch whose bound is below B holds no candidate that could score as
// much, so none of them can be the element's winner: the first candidate
// with the largest score. The stretches are halved until each is ruled out
// or scored. The winners met on the way are then fewer than the model
// meets, but the last one is the same, and that is all a search leaves
// behind, unless some winner's divergence could leave the doubles and
// fault: then every candidate is scored, in order.

namespace {

#if defined(ORBELLE_COUNT_CLEARANCES)
#define ORBELLE_COUNT(n) (DivergenceSearch::clearancesComputed += static_cast<std::uint64_t>(n))
#else
#define ORBELLE_COUNT(n) static_cast<void>(0)
#endif

#if defined(ORBELLE_SEARCH_MARGIN)
// A copy built with other margins, to show that the tests would catch
// margins too thin to hold.
constexpr double kMargin = ORBELLE_SEARCH_MARGIN;
#else
constexpr double kMargin = 1e-9;
#endif
// Neighbours scanned in one step of the full scan.
constexpr int kBlock = 16;
// Candidates in one group, at most, and the widest turn from the group's
// first candidate, in radians, over which the estimates are taken.
constexpr int kGroup = 1024;
constexpr double kGroupTurn = 0.5;
// The largest side of the bounding box of the candidates that share a near
// list, in pixels.
constexpr double kNearExtent = 128;
// Neighbours a near list holds; a longer one is left incomplete.
constexpr int kNearCapacity = 256;
// Vectors are filled to a whole number of this many lanes, with copies
// that leave every minimum as it is, so that no loop needs a scalar tail.
constexpr int kLanes = 4;
// A run of candidates longer than this is scored in stretches, the first
// ones scored this many candidates apart.
constexpr int kFirstSpacing = 64;
// Above every element's radius: sqrt(2000) / 3.2 is below 14.
constexpr double kLargestRadius = 16;

constexpr int roundUp(int n)
{
    return (n + kLanes - 1) / kLanes * kLanes;
}

struct Neighbours {
    const double* x;
    const double* y;
    const double* r;
    int first;
    int last;
};

struct Group {
    int count = 0;
    double distance = 0;  // of every candidate centre from the pattern centre
    double degToRad = 0;
    double angle[kGroup]; // degrees
    // What scoring found, for the candidates scored. Centres: estimated,
    // then exact where needed.
    double radius[kGroup];
    double x[kGroup];
    double y[kGroup];
    double gap[kGroup]; // smallest gap over the near list, at the estimate
    // While the stretches are scored: at least the smallest gap over every
    // neighbour, and at most the score.
    double gapHigh[kGroup];
    double low[kGroup];
    std::uint64_t scored[kGroup / 64]; // one bit a candidate

    // The argument of the candidate's sine and cosine, as the model takes it.
    double turn(int j) const { return angle[j] * degToRad; }
    void markScored(int j) { scored[j / 64] |= std::uint64_t{1} << (j % 64); }
};

struct NearList {
    int count = 0;
    bool complete = true;
    double largestRadius = 0; // at least that of every neighbour in the list
    double x[kNearCapacity + kLanes];
    double y[kNearCapacity + kLanes];
    double r[kNearCapacity + kLanes];
};

struct Box {
    double xlo, xhi, ylo, yhi;
};

// The smallest gap |c - p(j)| - r(j) over the n neighbours from k.
[[gnu::always_inline]] inline double blockGap(const Neighbours& nb, int k, int n, double cx,
                                              double cy)
{
    ORBELLE_COUNT(n);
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

// The centre turned from (x0, y0) by d radians (at most kGroupTurn): sine
// and cosine of d by their series up to the 13th and 14th powers, whose
// remainders are below 1e-16. A turn of 0 gives (x0, y0) back exactly.
[[gnu::always_inline]] inline void turnedCentre(double x0, double y0, double d, double& x,
                                                double& y)
{
    constexpr double s3 = -1.0 / 6, s5 = 1.0 / 120, s7 = -1.0 / 5040, s9 = 1.0 / 362880,
                     s11 = -1.0 / 39916800, s13 = 1.0 / 6227020800;
    constexpr double c2 = -1.0 / 2, c4 = 1.0 / 24, c6 = -1.0 / 720, c8 = 1.0 / 40320,
                     c10 = -1.0 / 3628800, c12 = 1.0 / 479001600, c14 = -1.0 / 87178291200;
    const double d2 = d * d;
    const double sine =
        d * (1 + d2 * (s3 + d2 * (s5 + d2 * (s7 + d2 * (s9 + d2 * (s11 + d2 * s13))))));
    const double cosine =
        1 + d2 * (c2 + d2 * (c4 + d2 * (c6 + d2 * (c8 + d2 * (c10 + d2 * (c12 + d2 * c14))))));
    x = x0 * cosine - y0 * sine;
    y = x0 * sine + y0 * cosine;
}

// The model's own centre of candidate j.
[[gnu::always_inline]] inline void exactCentre(Group& group, int j)
{
    group.x[j] = std::cos(group.turn(j)) * group.distance;
    group.y[j] = std::sin(group.turn(j)) * group.distance;
}

// max(d, 0), exactly, without a branch or a selection, which the
// vectoriser would refuse here: for d > 0, d + d is exact and halving it
// gives d back; otherwise d + |d| is 0.
[[gnu::always_inline]] inline double pastEnd(double d)
{
    return (d + std::fabs(d)) * 0.5;
}

// Positive or zero when neighbour k's circle may come within `reach` of the
// box, negative when it is certainly farther.
[[gnu::always_inline]] inline double nearSlack(const Neighbours& nb, int k, const Box& box,
                                               double reach)
{
    const double px = nb.x[k];
    const double py = nb.y[k];
    // How far the neighbour lies outside the box along each axis: it is past
    // one end at most, so one of the two terms is 0.
    const double ex = pastEnd(box.xlo - px) + pastEnd(px - box.xhi);
    const double ey = pastEnd(box.ylo - py) + pastEnd(py - box.yhi);
    const double limit = (reach + nb.r[k]) * (1 + kMargin) + kMargin;
    // The sign of a difference is that of the comparison it stands for.
    return limit * limit - (ex * ex + ey * ey);
}

// Gathers the neighbours whose circle may come within `reach` of the box.
[[gnu::always_inline]] inline void gatherNear(const Neighbours& nb, const Box& box, double reach,
                                              NearList& near)
{
    // The test runs in vectors a whole block at a time, the last block
    // overlapping the one before so that it is whole too (a neighbour kept
    // twice changes no minimum). The block's indices are then written out
    // without branches, each kept only if it passed.
    short kept[kNearCapacity + kBlock];
    int n = 0;
    const int count = nb.last - nb.first + 1;
    for (int b = 0; b < count; b += kBlock) {
        const int k0 = count < kBlock ? nb.first : nb.first + std::min(b, count - kBlock);
        const int length = std::min(kBlock, count);
        if (n + length > kNearCapacity) {
            near.complete = false;
            break;
        }
        double slack[kBlock];
        if (length == kBlock) {
#pragma omp simd
            for (int j = 0; j < kBlock; ++j)
                slack[j] = nearSlack(nb, k0 + j, box, reach);
            for (int j = 0; j < kBlock; ++j) {
                kept[n] = static_cast<short>(k0 + j);
                n += slack[j] >= 0;
            }
        } else {
            for (int j = 0; j < length; ++j) {
                kept[n] = static_cast<short>(k0 + j);
                n += nearSlack(nb, k0 + j, box, reach) >= 0;
            }
        }
    }
    double largestRadius = 0;
    for (int j = 0; j < roundUp(n); ++j) {
        const int k = kept[j < n ? j : 0];
        near.x[j] = nb.x[k];
        near.y[j] = nb.y[k];
        near.r[j] = nb.r[k];
        largestRadius = std::max(largestRadius, nb.r[k]);
    }
    near.count = n;
    near.largestRadius = largestRadius;
}

// The smallest gap over the near list for one centre.
[[gnu::always_inline]] inline double nearGap(const NearList& near, double cx, double cy)
{
    ORBELLE_COUNT(near.count);
    double gap = HUGE_VAL;
#pragma omp simd reduction(min : gap)
    for (int k = 0; k < roundUp(near.count); ++k) {
        const double dx = cx - near.x[k];
        const double dy = cy - near.y[k];
        const double g = std::sqrt(dx * dx + dy * dy) - near.r[k];
        gap = g < gap ? g : gap;
    }
    return gap;
}

// What scoring a group's candidates needs beside the group itself.
struct Scoring {
    const NearList& near;
    double reach;
    double estimateError; // how far an estimated centre may be from the true one
};

// Candidates of a group scored together, held side by side so that they
// go in vectors.
struct Batch {
    static constexpr int kMost = kGroup + kLanes;
    int n = 0;
    int which[kMost]; // the candidates, padded with copies of the last
    alignas(32) double x[kMost]; // estimated centres
    alignas(32) double y[kMost];
    alignas(32) double radius[kMost];
    alignas(32) double gap[kMost]; // smallest gaps over the near list
};

// Estimates the batch's centres by turning candidate 0's exact one by the
// difference of the turns (see the top of the file), and takes their radii
// as the model does.
[[gnu::always_inline]] inline void placeBatch(const Group& group, Batch& batch)
{
    const int lanes = roundUp(batch.n);
    double d[Batch::kMost];
    double angle[Batch::kMost];
    for (int q = batch.n; q < lanes; ++q)
        batch.which[q] = batch.which[batch.n - 1];
    for (int q = 0; q < lanes; ++q)
        angle[q] = group.angle[batch.which[q]];
    const double turn0 = group.turn(0);
#pragma omp simd
    for (int q = 0; q < lanes; ++q)
        d[q] = angle[q] * group.degToRad - turn0;
    const double x0 = group.x[0];
    const double y0 = group.y[0];
#pragma omp simd
    for (int q = 0; q < lanes; ++q) {
        turnedCentre(x0, y0, d[q], batch.x[q], batch.y[q]);
        // The angle is never negative here.
        batch.radius[q] = std::sqrt(angle[q]) / 3.2;
    }
}

// The batch's smallest gaps over the near list, and from them the bounds of
// their scores, kept in the group. The candidates go in vectors, the
// neighbours one after the other.
[[gnu::always_inline]] inline void scoreBatch(Group& group, const Scoring& s, Batch& batch)
{
    ORBELLE_COUNT(s.near.count * batch.n);
    const int lanes = roundUp(batch.n);
    for (int q = 0; q < lanes; ++q)
        batch.gap[q] = HUGE_VAL;
    for (int k = 0; k < s.near.count; ++k) {
        const double px = s.near.x[k];
        const double py = s.near.y[k];
        const double pr = s.near.r[k];
#pragma omp simd
        for (int q = 0; q < lanes; ++q) {
            const double dx = batch.x[q] - px;
            const double dy = batch.y[q] - py;
            const double g = std::sqrt(dx * dx + dy * dy) - pr;
            batch.gap[q] = g < batch.gap[q] ? g : batch.gap[q];
        }
    }
    for (int q = 0; q < batch.n; ++q) {
        const int j = batch.which[q];
        group.radius[j] = batch.radius[q];
        group.gap[j] = batch.gap[q];
        if (j > 0) {
            group.x[j] = batch.x[q];
            group.y[j] = batch.y[q];
        }
    }
}

// How far a scored candidate's smallest gap over the near list, taken at
// its estimated centre, may be from the same at its true centre, rounding
// included: nothing for candidate 0, whose centre is exact. Within the same
// slack it is the smallest gap over every neighbour when no neighbour
// outside the list comes nearer, which none does within `reach`.
[[gnu::always_inline]] inline double slackOf(const Group& group, const Scoring& s, int j)
{
    return j == 0 ? 0
                  : s.estimateError
                        + kMargin * (1 + std::fabs(group.gap[j]) + group.radius[j]
                                     + s.near.largestRadius);
}

// The highest score any candidate strictly between the scored a and b can
// have (see the top of the file), with a margin for the rounding of every
// quantity it compares.
[[gnu::always_inline]] inline double stretchBound(const Group& group, int a, int b)
{
    const double chord = group.distance * std::fabs(group.turn(b) - group.turn(a));
    const double gapBound = (group.gapHigh[a] + group.gapHigh[b] + chord) * 0.5;
    const double margin =
        kMargin
        * (1 + group.distance + std::fabs(group.gapHigh[a]) + std::fabs(group.gapHigh[b])
           + kLargestRadius);
    return gapBound + margin - std::min(group.radius[a], group.radius[b]);
}

// The element's best score so far: the score of the candidate holding the
// win lies in [low, high], a single value once it has been worked out
// exactly. Most wins and losses are plain from the bounds alone; only when
// a candidate's bounds overlap the best's are the two scores worked out.
// A holder known only by its bounds is one of the current near list's
// candidates, and the list decides its score.
struct Best {
    double low = -5000;
    double high = -5000;
    bool exact = true; // the starting best is exactly -5000
    int holder = 0;    // the group's candidate holding the win, when not exact
};

[[gnu::always_inline]] inline void makeExact(Best& best, Group& group, const NearList& near)
{
    if (best.exact)
        return;
    const int j = best.holder;
    exactCentre(group, j);
    best.low = best.high =
        std::min(nearGap(near, group.x[j], group.y[j]) - group.radius[j], 5000.0);
    best.exact = true;
}

// Scores the candidates from .. to - 1 that could be the element's winner,
// halving the stretches between scored ones until each is scored or ruled
// out.
[[gnu::always_inline]] inline void scoreStretches(Group& group, const Scoring& s,
                                                  const Best& best, int from, int to)
{
    Batch batch;
    // A stretch: two scored candidates, a and b, with others between them.
    struct Stretch {
        int a, b;
    };
    Stretch stretches[kGroup];
    int count = 0;
    for (int j = from;; j = std::min(j + kFirstSpacing, to - 1)) {
        batch.which[batch.n++] = j;
        if (batch.n > 1 && j - batch.which[batch.n - 2] >= 2)
            stretches[count++] = {batch.which[batch.n - 2], j};
        if (j == to - 1)
            break;
    }
    double floor = best.low; // some candidate scores at least this
    while (batch.n > 0) {
        placeBatch(group, batch);
        scoreBatch(group, s, batch);
        for (int q = 0; q < batch.n; ++q) {
            const int j = batch.which[q];
            group.markScored(j);
            const double slack = slackOf(group, s, j);
            group.gapHigh[j] = group.gap[j] + slack;
            // Every neighbour outside the near list is farther than `reach`.
            group.low[j] =
                s.near.complete
                    ? std::min(std::min(group.gap[j] - slack, s.reach) - group.radius[j], 5000.0)
                    : -HUGE_VAL;
            floor = std::max(floor, group.low[j]);
        }
        // Each stretch not ruled out is halved at a candidate scored next.
        Stretch halves[kGroup];
        int kept = 0;
        batch.n = 0;
        for (int k = 0; k < count; ++k) {
            const Stretch stretch = stretches[k];
            if (std::min(stretchBound(group, stretch.a, stretch.b), 5000.0) < floor)
                continue;
            const int m = stretch.a + (stretch.b - stretch.a) / 2;
            batch.which[batch.n++] = m;
            if (m - stretch.a >= 2)
                halves[kept++] = {stretch.a, m};
            if (stretch.b - m >= 2)
                halves[kept++] = {m, stretch.b};
        }
        std::copy(halves, halves + kept, stretches);
        count = kept;
    }
}

// The first scored candidate from j on, or `to` if none is before it.
[[gnu::always_inline]] inline int nextScored(const Group& group, int j, int to)
{
    while (j < to) {
        const std::uint64_t bits = group.scored[j / 64] >> (j % 64);
        if (bits != 0)
            return std::min(to, j + std::countr_zero(bits));
        j = (j / 64 + 1) * 64;
    }
    return to;
}

// Scores the group's candidates in order against the element's best so
// far, listing in `winners`, in order, each that wins with a strictly
// greater score, every candidate ruled out (only when `rule` allows it)
// left out. Returns the largest gap of a winner, or -HUGE_VAL.
//
// Built twice, for plain x86-64 and for AVX2, and picked when the program
// loads; the two give the same results, only wider vectors.
// ORBELLE_SEARCH_BASELINE leaves the plain copy alone, for measuring it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(ORBELLE_SEARCH_BASELINE)
__attribute__((target_clones("avx2", "default")))
#endif
double scoreGroup(const Neighbours& nb, Group& group, Best& best, double reach, bool rule,
                  int* winners, int& winnerCount, int& startBlock)
{
    exactCentre(group, 0);
    const double estimateError = kMargin * (1 + group.distance);
    // Candidates in a row whose centres stay within kNearExtent of each
    // other share one near list.
    const double stepChord =
        group.count > 1 ? group.distance * std::fabs(group.turn(1) - group.turn(0)) : 0;
    const int perList = stepChord * kGroup > kNearExtent
                            ? std::max(1, static_cast<int>(kNearExtent / stepChord))
                            : kGroup;

    double widestWin = -HUGE_VAL;
    for (int from = 0, to = 0; from < group.count; from = to) {
        to = std::min(group.count, from + perList);
        // Short runs are scored whole, their box drawn round the estimated
        // centres; long ones in stretches, their box drawn round the arc
        // from one end to the other, which lies within its sagitta,
        // distance * (1 - cos(span / 2)) <= distance * span^2 / 8, of the
        // chord between the ends. Either box is widened by the estimates'
        // error so that it holds the true centres.
        const bool whole = !rule || to - from <= kFirstSpacing;
        Batch batch;
        Box box;
        if (whole) {
            for (int j = from; j < to; ++j)
                batch.which[batch.n++] = j;
            placeBatch(group, batch);
            box = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
            for (int q = 0; q < batch.n; ++q)
                box = {std::min(box.xlo, batch.x[q]), std::max(box.xhi, batch.x[q]),
                       std::min(box.ylo, batch.y[q]), std::max(box.yhi, batch.y[q])};
            box = {box.xlo - estimateError, box.xhi + estimateError, box.ylo - estimateError,
                   box.yhi + estimateError};
        } else {
            double x[2];
            double y[2];
            turnedCentre(group.x[0], group.y[0], group.turn(from) - group.turn(0), x[0], y[0]);
            turnedCentre(group.x[0], group.y[0], group.turn(to - 1) - group.turn(0), x[1], y[1]);
            const double span = group.turn(to - 1) - group.turn(from);
            const double widen =
                group.distance * (span * span) * 0.125 * (1 + kMargin) + 2 * estimateError;
            box = {std::min(x[0], x[1]) - widen, std::max(x[0], x[1]) + widen,
                   std::min(y[0], y[1]) - widen, std::max(y[0], y[1]) + widen};
        }
        NearList near;
        gatherNear(nb, box, reach, near);
        if (near.count == 0) {
            // Nothing is near, so there is no bound to go by (the smallest
            // gap of an empty list is infinite): each candidate is scored
            // against every neighbour. The best is exact when a near list
            // begins, and exact scores keep it so.
            for (int j = from; j < to; ++j) {
                if (j > 0)
                    exactCentre(group, j);
                group.radius[j] = std::sqrt(group.angle[j]) / 3.2;
                const double score = fullScan(nb, group.x[j], group.y[j], group.radius[j],
                                              best.low, startBlock);
                if (score > best.low) {
                    winners[winnerCount++] = j;
                    best = {score, score, true, j};
                    widestWin = std::max(widestWin, score + group.radius[j]);
                }
            }
            continue;
        }
        const Scoring scoring{near, reach, estimateError};
        if (whole) {
            scoreBatch(group, scoring, batch);
        } else {
            std::fill(group.scored + from / 64, group.scored + (to - 1) / 64 + 1, 0);
            scoreStretches(group, scoring, best, from, to);
        }

        // Every candidate of a whole run is scored; of a run in stretches,
        // those marked.
        const auto next = [&](int j) { return whole ? j : nextScored(group, j, to); };
        for (int j = next(from); j < to; j = next(j + 1)) {
            const double candidateRadius = group.radius[j];
            const double gap = group.gap[j];
            // The candidate's score lies in [low, high].
            const double slack = slackOf(group, scoring, j);
            const double clearance = gap - candidateRadius;
            double high = std::min(clearance + slack, 5000.0);
            if (high <= best.low)
                continue;
            double low = std::min(clearance - slack, 5000.0);
            bool exact = j == 0;
            if (!near.complete || gap + slack > reach) {
                // The near list cannot decide: the exact centre against every
                // neighbour, the scan dropping the candidate once it is at or
                // below the best's lower bound.
                if (j > 0)
                    exactCentre(group, j);
                low = high = fullScan(nb, group.x[j], group.y[j], candidateRadius, best.low,
                                      startBlock);
                exact = true;
                if (high <= best.low)
                    continue;
            }
            if (low <= best.high) {
                // Too close to the best to tell from the bounds: both exactly.
                if (!exact) {
                    exactCentre(group, j);
                    low = high = std::min(nearGap(near, group.x[j], group.y[j]) - candidateRadius,
                                          5000.0);
                    exact = true;
                }
                makeExact(best, group, near);
                if (low <= best.low)
                    continue;
            }
            winners[winnerCount++] = j;
            best = {low, high, exact, j};
            widestWin = std::max(widestWin, low + candidateRadius);
        }
        makeExact(best, group, near);
    }
    return widestWin;
}

// A near list's reach for an element whose widest winning gap is `gap`: the
// next element's gaps are much the same, and a reach below a winner's gap
// sends the winner to a full scan.
double reachFor(double gap)
{
    return std::clamp(gap * 1.25 + 2, 2.0, 1e6);
}

} // namespace

void DivergenceSearch::chooseAngle(const ElementTable& table, int i,
                                   const RunParameters& parameters, double degToRad)
{
    const double previousAngle = table.angle(i - 1);
    trace_ = Trace{};
    startCounting();
    Best best;
    const Zone zone = AngleSearch::zone(previousAngle, i, parameters);
    // Every candidate lies between the two ends, and a difference of
    // doubles grows with the first, so when neither end's divergence leaves
    // the doubles no winner's can, and only the last winner matters.
    const bool rule = std::isfinite(zone.start - previousAngle)
                      && std::isfinite(zone.end - previousAngle);

    Neighbours nb{table.xData(), table.yData(), table.radiusData(), 0, i - 1};
    int startBlock = kMaxElement; // the most recent elements first
    double widestWin = -HUGE_VAL;
    Group group;
    group.distance = table.distance(i - 1);
    group.degToRad = degToRad;
    int winners[kGroup];

    // Candidates are gathered ahead of their scoring, but every fault is
    // raised in the model's order: gathering stops short of a candidate
    // whose radius or whose advance would fault, and the fault is raised
    // when the scoring reaches it.
    double candidateAngle = zone.start;
    bool more = inZone(candidateAngle, zone);
    while (more) {
        if (candidateAngle < 0)
            candidateRadius(candidateAngle, i); // faults
        // By repeated addition up to the end of the zone, a full group or
        // an advance that faults.
        int count = 0;
        bool advanceFaults = false;
        const auto gather = [&](auto inside) {
            double angle = candidateAngle;
            for (;;) {
                group.angle[count++] = angle;
                const double next = angle + zone.step;
                if (!std::isfinite(next) || next == angle) {
                    advanceFaults = true;
                    more = false;
                    break;
                }
                angle = next;
                if (!inside(angle)) {
                    more = false;
                    break;
                }
                if (count == kGroup)
                    break;
            }
            candidateAngle = angle;
        };
        if (zone.step > 0)
            gather([&](double angle) { return angle <= zone.end; });
        else
            gather([&](double angle) { return angle >= zone.end; });
        // The group ends before the first candidate that is negative or
        // turned too far from the first for the estimates: the angles run
        // one way, so those that are run to the end of the group.
        const double turn0 = group.turn(0);
        const auto fits = [&](int j) {
            return group.angle[j] >= 0 && std::fabs(group.turn(j) - turn0) <= kGroupTurn;
        };
        if (!fits(count - 1)) {
            int low = 1;
            int high = count - 1;
            while (low < high) {
                const int middle = low + (high - low) / 2;
                if (fits(middle))
                    low = middle + 1;
                else
                    high = middle;
            }
            candidateAngle = group.angle[low];
            more = true;
            advanceFaults = false;
            count = low;
        }
        group.count = count;
        if (nb.first == 0)
            nb.first = firstNeighbour(i, parameters.pc);

        int winnerCount = 0;
        const double groupWidest =
            scoreGroup(nb, group, best, reach_, rule, winners, winnerCount, startBlock);
        for (int w = 0; w < winnerCount; ++w)
            win(group.angle[winners[w]], previousAngle);
        // The trace follows every candidate scored, as the plain scan's
        // does, so that it is the same when a later candidate faults.
        trace_.candidates += group.count;
        trace_.lastCandidate = group.angle[group.count - 1];
        trace_.firstNeighbour = nb.first;
        if (groupWidest > reach_)
            reach_ = reachFor(groupWidest);
        widestWin = std::max(widestWin, groupWidest);
        if (advanceFaults)
            nextCandidate(group.angle[group.count - 1], zone, i);
        countTowardsPoll(group.count);
    }
    if (widestWin > -HUGE_VAL)
        reach_ = reachFor(widestWin);
    trace_.bestClearance = best.low;
}
