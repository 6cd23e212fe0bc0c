#include "patternanalysis.h"

#include "elementtable.h"
#include "neighbourgrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far, in degrees, the elements of a distichous band may stray from
// its two opposed rows.
constexpr double kRowTolerance = 1;

// How far apart, in degrees, the mean directions of two differences' joins
// may be for them to make one family of spirals.
constexpr double kFamilyAngle = 10;

// +1 or -1 for the way a join turns about the centre, from its inner
// element to its outer one; 0 for one straight out or straight across.
constexpr double kDegrees = 57.295779513082320876798;

int windingOf(double direction)
{
    return (direction > 0 && direction < 180) - (direction < 0 && direction > -180);
}

} // namespace

PatternAnalysis::PatternAnalysis(const ElementTable& table, int last,
                                 const std::vector<std::optional<double>>& divergences)
    : table_(table), last_(std::clamp(last, 0, kMaxElement)), divergences_(divergences)
{
    divergences_.resize(static_cast<std::size_t>(last_) + 1);
    if (last_ < kFirstGrownElement)
        return;
    const NeighbourGrid grid(table.xData(), table.yData(), 1, last_);
    differences_.assign(static_cast<std::size_t>(last_ - kFirstGrownElement + 1) * kNeighbours, 0);
    directions_.assign(differences_.size(), 0);
    for (int i = kFirstGrownElement; i <= last_; ++i) {
        const std::vector<int> nearest = grid.nearest(i, kNeighbours);
        for (std::size_t j = 0; j < nearest.size(); ++j) {
            const std::size_t slot = static_cast<std::size_t>(i - kFirstGrownElement) * kNeighbours + j;
            const int inner = std::min(i, nearest[j]);
            const int outer = std::max(i, nearest[j]);
            differences_[slot] = outer - inner;
            // The join's direction at its inner element, in degrees from
            // straight out, positive as angles grow.
            const double ux = table.x(inner) / table.distance(inner);
            const double uy = table.y(inner) / table.distance(inner);
            const double dx = table.x(outer) - table.x(inner);
            const double dy = table.y(outer) - table.y(inner);
            directions_[slot] = std::atan2(ux * dy - uy * dx, ux * dx + uy * dy) * kDegrees;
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
    return result;
}

std::vector<PatternAnalysis::Band> PatternAnalysis::bandsOfSize(int size) const
{
    std::vector<Band> result;
    if (size < 1)
        return result;
    for (int first = 1; first <= last_; first += size)
        result.push_back(analyseBand(first, std::min(first + size - 1, last_)));
    return result;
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

    // Joins by index difference, with the sum of their directions.
    std::vector<int> joins(static_cast<std::size_t>(last_) + 1, 0);
    std::vector<double> directions(static_cast<std::size_t>(last_) + 1, 0);
    for (int i = std::max(first, kFirstGrownElement); i <= last; ++i)
        for (int j = 0; j < kNeighbours; ++j) {
            const std::size_t slot = static_cast<std::size_t>(i - kFirstGrownElement) * kNeighbours
                                     + static_cast<std::size_t>(j);
            if (const int d = differences_[slot]; d > 0) {
                ++joins[static_cast<std::size_t>(d)];
                directions[static_cast<std::size_t>(d)] += directions_[slot];
                ++band.contacts;
            }
        }
    if (band.contacts == 0)
        return band;

    if (isDistichous(first, last)) {
        // Two rows: the joins that matter run along a row, between
        // elements two apart or any even number apart.
        int alongRows = 0;
        for (std::size_t d = 2; d < joins.size(); d += 2)
            alongRows += joins[d];
        band.m = band.n = 1;
        band.share = static_cast<double>(alongRows) / band.contacts;
        band.pairClass = PairClass::distichous;
        return band;
    }

    const std::vector<Family> families = familiesOf(joins, directions);
    // A parastichy pair is two families that wind opposite ways: the one
    // with the most joins, and the one with the most joins among those
    // winding against it. Near a change of pair three families have about
    // as many joins, and the two most frequent can wind the same way (34
    // and 89 about 55); the opposed one keeps the pair that is seen.
    const Family& top = families.front();
    const Family* opposed = nullptr;
    for (const Family& family : families)
        if (&family != &top && top.winding != 0 && family.winding == -top.winding) {
            opposed = &family;
            break;
        }
    if (!opposed && families.size() > 1)
        opposed = &families[1];
    // A band whose joins all make one family is its own pair m/m.
    const int explained = top.joins + (opposed ? opposed->joins : 0);
    const int other = opposed ? opposed->number : top.number;
    band.m = std::min(top.number, other);
    band.n = std::max(top.number, other);
    band.share = static_cast<double>(explained) / band.contacts;
    band.pairClass = classifyPair(band.m, band.n);
    return band;
}

// Joins of nearby differences that run the same way are one family of
// parallel spirals: where elements come in near-whorls of k, one family
// mixes differences such as 25 and 27 (k = 2). A family's number of
// spirals is the mean difference of its joins: each spiral climbs its
// joins' radial step, and the band's elements climb a quarter pixel each.
// Families come out most joined first; on a tie, smaller number first.
std::vector<PatternAnalysis::Family> PatternAnalysis::familiesOf(
    const std::vector<int>& joins, const std::vector<double>& directions) const
{
    std::vector<int> order;
    for (int d = 1; d < static_cast<int>(joins.size()); ++d)
        if (joins[static_cast<std::size_t>(d)] > 0)
            order.push_back(d);
    std::stable_sort(order.begin(), order.end(), [&joins](int a, int b) {
        return joins[static_cast<std::size_t>(a)] > joins[static_cast<std::size_t>(b)];
    });

    struct Gathering {
        int lead;
        double direction;
        int winding;
        int joins;
        double differenceSum;
    };
    std::vector<Gathering> gathered;
    for (const int d : order) {
        const int count = joins[static_cast<std::size_t>(d)];
        const double direction = directions[static_cast<std::size_t>(d)] / count;
        const int winding = windingOf(direction);
        Gathering* home = nullptr;
        for (Gathering& g : gathered)
            if (g.winding == winding && std::abs(d - g.lead) <= std::max(2, g.lead / 8)
                && std::abs(std::remainder(direction - g.direction, 360)) <= kFamilyAngle) {
                home = &g;
                break;
            }
        if (home) {
            home->joins += count;
            home->differenceSum += static_cast<double>(d) * count;
        } else {
            gathered.push_back({d, direction, winding, count, static_cast<double>(d) * count});
        }
    }

    std::vector<Family> families;
    for (const Gathering& g : gathered)
        families.push_back(
            {static_cast<int>(std::lround(g.differenceSum / g.joins)), g.winding, g.joins});
    std::stable_sort(families.begin(), families.end(), [](const Family& a, const Family& b) {
        return a.joins > b.joins || (a.joins == b.joins && a.number < b.number);
    });
    return families;
}

// The grown elements of the band alternate between two opposed rays
// that stay put: every divergence is half a turn, and every element lies
// on the line through its band's first grown element.
bool PatternAnalysis::isDistichous(int first, int last) const
{
    const int start = std::max(first, kFirstGrownElement);
    if (start > last)
        return false;
    const double line = table_.angle(start);
    for (int i = start; i <= last; ++i) {
        const double turn = std::remainder(table_.angle(i) - table_.angle(i - 1) - 180, 360);
        const double offLine = std::remainder(table_.angle(i) - line, 180);
        if (!(std::abs(turn) <= kRowTolerance && std::abs(offLine) <= kRowTolerance))
            return false;
    }
    return true;
}

double PatternAnalysis::meanJoin(int first, int last, int difference) const
{
    double sum = 0;
    int count = 0;
    for (int i = first; i <= last && i + difference <= last_; ++i) {
        sum += std::hypot(table_.x(i + difference) - table_.x(i),
                          table_.y(i + difference) - table_.y(i));
        ++count;
    }
    return count > 0 ? sum / count : std::numeric_limits<double>::infinity();
}

std::optional<PatternAnalysis::Marking> PatternAnalysis::suggestMarking(const Band& band) const
{
    if (band.m < 1 || band.m == band.n || band.pairClass == PairClass::distichous
        || band.share < kConvincingShare)
        return std::nullopt;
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
