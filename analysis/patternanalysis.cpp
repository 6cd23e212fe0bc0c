#include "patternanalysis.h"

#include "elementtable.h"
#include "neighbourgrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr double kDegrees = 57.295779513082320876798;

// Two differences' joins are one family of spirals when their mean
// directions are this close, in degrees, and their mean lengths this close
// as a part of the longer one. A join that skips an element along a
// spiral (2d beside d) runs the same way at twice the length.
constexpr double kFamilyAngle = 10;
constexpr double kFamilyLength = 0.2;

// A band has spirals when a family winding against its most joined one
// holds at least this part of its joins; without them, a band whose joins
// nearly all run along its most joined family's rows is in rows.
constexpr double kOpposedShare = 0.1;
constexpr double kRowShare = 0.9;
// How far, in degrees, a row's joins may slant from straight out.
constexpr double kRowSlant = 15;

// +1 or -1 for the way a join turns about the centre, from its inner
// element to its outer one; 0 for one straight out or straight across,
// within rounding.
int windingOf(double direction)
{
    constexpr double kStraight = 1e-6;
    const double turn = std::abs(direction);
    if (turn < kStraight || turn > 180 - kStraight)
        return 0;
    return direction > 0 ? 1 : -1;
}

} // namespace

PatternAnalysis::PatternAnalysis(const ElementTable& table, int last,
                                 const std::vector<std::optional<double>>& divergences)
    : PatternAnalysis(table, last, divergences, kFirstGrownElement)
{
}

PatternAnalysis::PatternAnalysis(const ElementTable& table, int last,
                                 const std::vector<std::optional<double>>& divergences,
                                 int joinedFrom)
    : table_(table), last_(std::clamp(last, 0, kMaxElement)), divergences_(divergences)
{
    divergences_.resize(static_cast<std::size_t>(last_) + 1);
    if (last_ < kFirstGrownElement)
        return;
    const NeighbourGrid grid(table.xData(), table.yData(), 1, last_);
    const std::size_t slots = static_cast<std::size_t>(last_ - kFirstGrownElement + 1) * kNeighbours;
    differences_.assign(slots, 0);
    directions_.assign(slots, 0);
    lengths_.assign(slots, 0);
    for (int i = std::max(joinedFrom, kFirstGrownElement); i <= last_; ++i) {
        const std::vector<int> nearest = grid.nearest(i, kNeighbours, i);
        for (std::size_t j = 0; j < nearest.size(); ++j) {
            const std::size_t slot = static_cast<std::size_t>(i - kFirstGrownElement) * kNeighbours + j;
            const int inner = nearest[j];
            differences_[slot] = i - inner;
            // In the inner element's own frame: straight out from the
            // centre, and across as angles grow.
            const double ux = table.x(inner) / table.distance(inner);
            const double uy = table.y(inner) / table.distance(inner);
            const double dx = table.x(i) - table.x(inner);
            const double dy = table.y(i) - table.y(inner);
            directions_[slot] = std::atan2(ux * dy - uy * dx, ux * dx + uy * dy) * kDegrees;
            lengths_[slot] = std::hypot(dx, dy);
        }
    }
}

std::vector<PatternAnalysis::Band> PatternAnalysis::bands(int count) const
{
    std::vector<Band> result;
    if (count < 1 || count > last_)
        return result;
    for (long long b = 0; b < count; ++b) {
        const auto first = static_cast<int>(b * last_ / count) + 1;
        const auto last = static_cast<int>((b + 1) * last_ / count);
        result.push_back(analyseBand(first, last));
    }
    judge(result);
    return result;
}

std::vector<PatternAnalysis::Band> PatternAnalysis::bandsOfSize(int size) const
{
    std::vector<Band> result;
    if (size < 1)
        return result;
    const int count = bandCount(last_, size);
    for (int b = 0; b < count; ++b)
        result.push_back(
            analyseBand(b * size + 1, b + 1 == count ? last_ : std::min((b + 1) * size, last_)));
    judge(result);
    return result;
}

std::optional<PatternAnalysis::Band> PatternAnalysis::lastBandOfSize(int size) const
{
    if (size < 1)
        return std::nullopt;
    const int count = bandCount(last_, size);
    if (count < 1)
        return std::nullopt;
    // The band inside it is all it is judged with.
    std::vector<Band> pair;
    if (count > 1)
        pair.push_back(analyseBand((count - 2) * size + 1, (count - 1) * size));
    pair.push_back(analyseBand((count - 1) * size + 1, last_));
    judge(pair, pair.size() - 1);
    return pair.back();
}

std::optional<PatternAnalysis::Band> PatternAnalysis::outermostBand(
    const ElementTable& table, int last, const std::vector<std::optional<double>>& divergences,
    int size)
{
    if (size < 1)
        return std::nullopt;
    const int clamped = std::clamp(last, 0, kMaxElement);
    const int count = bandCount(clamped, size);
    if (count < 1)
        return std::nullopt;
    // The band inside it is joined too: the outermost one is judged with it.
    const int first = (count - 1) * size + 1;
    const int inner = count > 1 ? first - size : first;
    return PatternAnalysis(table, clamped, divergences, inner).lastBandOfSize(size);
}

int PatternAnalysis::bandCount(int last, int size)
{
    // A last band of less than half a band joins the one before it: a few
    // elements have too few joins for a pair of their own.
    int count = (last + size - 1) / size;
    if (count > 1 && last - (count - 1) * size < (size + 1) / 2)
        --count;
    return count;
}

PatternAnalysis::Band PatternAnalysis::analyseBand(int first, int last) const
{
    Band band;
    band.first = first;
    band.last = last;
    band.innerRadius = table_.distance(first);
    band.outerRadius = table_.distance(last);

    double sum = 0;
    int counted = 0;
    for (int i = first; i <= last; ++i)
        if (const auto& d = divergences_[static_cast<std::size_t>(i)]) {
            sum += *d;
            ++counted;
        }
    if (counted > 0)
        band.meanDivergence = sum / counted;

    const std::size_t size = static_cast<std::size_t>(last_) + 1;
    Tally tally{std::vector<int>(size, 0), std::vector<int>(size, 0),
                std::vector<double>(size, 0), std::vector<double>(size, 0)};
    for (int i = std::max(first, kFirstGrownElement); i <= last; ++i)
        for (int j = 0; j < kNeighbours; ++j) {
            const std::size_t slot = static_cast<std::size_t>(i - kFirstGrownElement) * kNeighbours
                                     + static_cast<std::size_t>(j);
            if (const int d = differences_[slot]; d > 0) {
                ++tally.joins[static_cast<std::size_t>(d)];
                tally.weight[static_cast<std::size_t>(d)] += kNeighbours - j;
                tally.direction[static_cast<std::size_t>(d)] += directions_[slot];
                tally.length[static_cast<std::size_t>(d)] += lengths_[slot];
                ++band.contacts;
            }
        }
    if (band.contacts == 0)
        return band;

    const std::vector<Family> families = familiesOf(tally);
    const Family& top = families.front();
    const Family* opposed = nullptr;
    if (top.winding != 0)
        for (const Family& family : families)
            if (family.winding == -top.winding) {
                opposed = &family;
                break;
            }

    if (!opposed || opposed->joins < kOpposedShare * band.contacts) {
        // No spirals against the closest family: do nearly all joins run
        // along its chains?
        const int q = top.number;
        int along = 0;
        for (std::size_t d = static_cast<std::size_t>(q); d < size; d += static_cast<std::size_t>(q))
            if (tally.joins[d] > 0) {
                along += tally.joins[d];
                band.joinSteps.push_back(static_cast<int>(d));
            }
        band.share = static_cast<double>(along) / band.contacts;
        if (along >= kRowShare * band.contacts) {
            // A chain that runs straight out is a row; one that slants is
            // a spiral arm. Neither is a pair, with nothing across them,
            // but two rows on opposite rays are the distichous 1/1.
            if (std::abs(std::remainder(top.direction, 180)) <= kRowSlant) {
                band.rows = q;
                if (q == 2 && rowsOpposed(first, last)) {
                    band.m = band.n = 1;
                    band.pairClass = PairClass::distichous;
                } else {
                    band.pairClass = PairClass::rows;
                }
            } else {
                band.arms = q;
                band.pairClass = PairClass::arms;
            }
            return band;
        }
        if (!opposed) {
            // Neither chains nor two opposed families: no pair to tell.
            band.pairClass = PairClass::disordered;
            return band;
        }
        band.joinSteps.clear();
    }

    // A pair is two families that wind opposite ways: the closest joined,
    // and the closest joined winding against it. The two closest can wind
    // the same way (34 and 89 about 55); the opposed one keeps the pair
    // that is seen.
    band.m = std::min(top.number, opposed->number);
    band.n = std::max(top.number, opposed->number);
    band.share = static_cast<double>(top.joins + opposed->joins) / band.contacts;
    // Two opposed families of one number are no lattice's pair: a
    // lattice's two numbers are coprime, or k times coprime ones.
    band.pairClass = band.m < band.n ? classifyPair(band.m, band.n) : PairClass::disordered;
    band.joinSteps = top.steps;
    band.joinSteps.insert(band.joinSteps.end(), opposed->steps.begin(), opposed->steps.end());
    band.nSteps = top.number > opposed->number ? top.steps : opposed->steps;
    std::sort(band.joinSteps.begin(), band.joinSteps.end());
    return band;
}

void PatternAnalysis::judge(std::vector<Band>& bands, std::size_t from)
{
    const auto paired = [](const Band& band) { return band.m >= 1 && band.m < band.n; };
    // Every band's neighbours as analysed, before any class changes.
    for (std::size_t b = from; b < bands.size(); ++b) {
        Band& band = bands[b];
        if (!paired(band))
            continue;
        // b - 1 wraps round past the first band, beyond the last one.
        for (const std::size_t other : {b - 1, b + 1}) {
            if (other >= bands.size() || !paired(bands[other]))
                continue;
            const Band& neighbour = bands[other];
            if (continuesPair(band.m, band.n, neighbour.m, neighbour.n))
                band.neighbourShare = std::max(band.neighbourShare.value_or(0), neighbour.share);
        }
    }
    for (std::size_t b = from; b < bands.size(); ++b) {
        Band& band = bands[b];
        if (!paired(band) || band.pairClass == PairClass::disordered)
            continue;
        const bool supported = band.neighbourShare && *band.neighbourShare >= kOrderedShare;
        const bool ordered =
            band.share >= kOrderedShare || (band.share >= kSupportedShare && supported);
        if (!ordered)
            band.pairClass = PairClass::disordered;
        else if (band.pairClass == PairClass::multijugate && !supported)
            band.pairClass = PairClass::other;
    }
}

bool PatternAnalysis::rowsOpposed(int first, int last) const
{
    // Each grown element against the one before it: on the other row, the
    // other side of the centre when the rows are opposed.
    double turn = 0;
    int counted = 0;
    for (int i = std::max(first, kFirstGrownElement + 1); i <= last; ++i) {
        const double dot = table_.x(i) * table_.x(i - 1) + table_.y(i) * table_.y(i - 1);
        const double cross = table_.x(i - 1) * table_.y(i) - table_.y(i - 1) * table_.x(i);
        turn += std::abs(std::atan2(cross, dot)) * kDegrees;
        ++counted;
    }
    return counted == 0 || turn / counted >= 180 - kRowSlant;
}

// Joins of nearby differences that run alike are one family of parallel
// spirals: where elements come in near-whorls of k, one family mixes
// differences such as 25 and 27 (k = 2). A family's number of spirals is
// the mean difference of its joins: each spiral climbs its joins' radial
// step, and the elements climb a quarter pixel each. Families come out
// closest joined first: an element's nearest join weighs kNeighbours, its
// next one less, its last one 1, so that where a lattice gives every
// element one join in each of three families the shortest come first. On
// a tie, smaller number first.
std::vector<PatternAnalysis::Family> PatternAnalysis::familiesOf(const Tally& tally) const
{
    std::vector<int> order;
    for (int d = 1; d < static_cast<int>(tally.joins.size()); ++d)
        if (tally.joins[static_cast<std::size_t>(d)] > 0)
            order.push_back(d);
    std::stable_sort(order.begin(), order.end(), [&tally](int a, int b) {
        return tally.weight[static_cast<std::size_t>(a)] > tally.weight[static_cast<std::size_t>(b)];
    });

    struct Gathering {
        Family family;
        double direction; // of its most joined difference
        double length;
        double differenceSum;
    };
    std::vector<Gathering> gathered;
    for (const int d : order) {
        const auto slot = static_cast<std::size_t>(d);
        const int count = tally.joins[slot];
        const double direction = tally.direction[slot] / count;
        const double length = tally.length[slot] / count;
        const int winding = windingOf(direction);
        const auto alike = [&](const Gathering& g) {
            const int lead = g.family.steps.front();
            return g.family.winding == winding && 2 * std::abs(d - lead) < lead
                   && std::abs(std::remainder(direction - g.direction, 360)) <= kFamilyAngle
                   && std::abs(length - g.length) <= kFamilyLength * std::max(length, g.length);
        };
        const auto home = std::find_if(gathered.begin(), gathered.end(), alike);
        if (home != gathered.end()) {
            home->family.joins += count;
            home->family.weight += tally.weight[slot];
            home->family.steps.push_back(d);
            home->differenceSum += static_cast<double>(d) * count;
        } else {
            gathered.push_back({Family{0, winding, direction, count, tally.weight[slot], {d}}, direction,
                                length, static_cast<double>(d) * count});
        }
    }

    std::vector<Family> families;
    for (Gathering& g : gathered) {
        g.family.number = static_cast<int>(std::lround(g.differenceSum / g.family.joins));
        g.family.direction = g.direction;
        std::sort(g.family.steps.begin(), g.family.steps.end());
        families.push_back(std::move(g.family));
    }
    std::stable_sort(families.begin(), families.end(), [](const Family& a, const Family& b) {
        return a.weight > b.weight || (a.weight == b.weight && a.number < b.number);
    });
    return families;
}

// The mean chord from each element of the band back to the element
// `difference` before it.
double PatternAnalysis::meanJoin(int first, int last, int difference) const
{
    double sum = 0;
    int count = 0;
    for (int i = std::max(first, difference + 1); i <= last; ++i) {
        sum += std::hypot(table_.x(i) - table_.x(i - difference),
                          table_.y(i) - table_.y(i - difference));
        ++count;
    }
    return count > 0 ? sum / count : std::numeric_limits<double>::infinity();
}

std::optional<PatternAnalysis::Marking> PatternAnalysis::suggestMarking(const Band& band) const
{
    switch (band.pairClass) {
    case PairClass::fibonacci:
    case PairClass::lucas:
    case PairClass::multijugate:
    case PairClass::other:
        break;
    case PairClass::none:
    case PairClass::distichous:
    case PairClass::disordered:
    case PairClass::rows:
    case PairClass::arms:
        return std::nullopt;
    }
    const int sum = band.m + band.n;
    const int gap = band.n - band.m;
    // The third family is the shorter of the two lattice diagonals; one
    // that repeats m is no third family.
    int third = sum;
    if (gap != band.m && meanJoin(band.first, band.last, gap)
                             < meanJoin(band.first, band.last, sum))
        third = gap;
    int periods[3] = {band.m, band.n, third};
    std::sort(std::begin(periods), std::end(periods));
    return Marking{periods[0], periods[1], periods[2]};
}

std::vector<std::pair<int, int>> PatternAnalysis::pairJoins(const Band& band) const
{
    std::vector<std::pair<int, int>> joins;
    for (int i = std::max(band.first, kFirstGrownElement); i <= band.last && i <= last_; ++i)
        for (int j = 0; j < kNeighbours; ++j) {
            const int d = differences_[static_cast<std::size_t>(i - kFirstGrownElement) * kNeighbours
                                       + static_cast<std::size_t>(j)];
            if (d > 0 && std::binary_search(band.joinSteps.begin(), band.joinSteps.end(), d))
                joins.emplace_back(i - d, i);
        }
    return joins;
}
