#pragma once

#include "parastichypair.h"

#include <optional>
#include <utility>
#include <vector>

class ElementTable;

// The parastichies of a grown pattern, read from its contact structure.
// Every grown element is joined to the kNeighbours elements nearest to it
// (by centre distance) among those placed before it, the ones it grew
// against; every element has them, the outermost as well as the others.
// Band by band, joins that run alike make a family of parallel spirals,
// and the band's pair is its closest joined family with the closest joined
// one winding the other way: in a spiral lattice, its parastichy numbers.
class PatternAnalysis {
public:
    static constexpr int kNeighbours = 3;
    static constexpr int kDefaultBandSize = 100;
    static constexpr int kFirstGrownElement = 4;
    static constexpr double kConvincingShare = 0.5;

    struct Band {
        int first = 0;             // its elements, by index
        int last = 0;
        double innerRadius = 0;    // distances from the centre of its first and last
        double outerRadius = 0;    // elements, in canvas pixels
        int contacts = 0;          // joins counted from its grown elements
        int m = 0;                 // its dominant pair m/n, m ≤ n; 0/0 without contacts
        int n = 0;
        double share = 0;          // the part of its contacts that the pair explains
        // The pair's class; "other" for a pair that explains less than
        // kConvincingShare of the joins, whatever its numbers.
        PairClass pairClass = PairClass::none;
        // Rows running straight out (within 15°) and no spirals across
        // them: how many. Two rows are distichous, the pair 1/1; other
        // counts give q/q, other.
        int rows = 0;
        std::optional<double> meanDivergence; // of its elements that have one
        // The index differences of the joins that make up the pair's two
        // families (or the rows), increasing.
        std::vector<int> joinSteps;
        // Those of them that make up the n family, increasing: a picture
        // tells the two families apart. Empty for rows or a lone family.
        std::vector<int> nSteps;
    };

    // Marking periods that draw the three spiral families of a band.
    struct Marking {
        int a = 0;
        int b = 0;
        int c = 0;
    };

    // Elements 1..last of the table, as a run placed them; `divergences`
    // holds each element's divergence by index (entry 0 unused, seeds and
    // elements without one empty) and may be shorter than last + 1. The
    // table must outlive the analysis.
    PatternAnalysis(const ElementTable& table, int last,
                    const std::vector<std::optional<double>>& divergences);

    // The elements 1..last split into `count` bands of consecutive indices
    // whose sizes differ by one at most (1 ≤ count ≤ last).
    std::vector<Band> bands(int count) const;
    // Bands of `size` elements from element 1, the last one shorter: at
    // least half a band, else its elements go to the one before it.
    std::vector<Band> bandsOfSize(int size = kDefaultBandSize) const;
    // The last of bandsOfSize(size) alone, exactly as that computes it;
    // nothing where it gives no band.
    std::optional<Band> lastBandOfSize(int size = kDefaultBandSize) const;
    // The same band for the same pattern without building a whole
    // analysis: only that band's elements are joined, which is what a map,
    // reading nothing else, needs.
    static std::optional<Band> outermostBand(const ElementTable& table, int last,
                                             const std::vector<std::optional<double>>& divergences,
                                             int size = kDefaultBandSize);

    // The periods m, n and the third family's number (n − m or m + n,
    // whichever joins elements more closely in the band), in increasing
    // order; nothing for a band without a spiral pair: no contacts, rows,
    // or a pair that explains less than kConvincingShare of its contacts (a
    // disordered band has no spirals to mark).
    std::optional<Marking> suggestMarking(const Band& band) const;

    // The joins of the band's pair, as (inner, outer) element indices: what
    // draws its spirals.
    std::vector<std::pair<int, int>> pairJoins(const Band& band) const;

    int last() const { return last_; }

private:
    // A family of parallel spirals among a band's joins.
    struct Family {
        int number = 0;  // of spirals: the mean difference of its joins
        int winding = 0; // +1 or -1, the way it turns outward; 0 straight out
        double direction = 0; // of its joins at their inner elements, in degrees
        int joins = 0;
        int weight = 0;  // of its joins, the nearer the heavier
        std::vector<int> steps; // the differences of its joins
    };
    // The joins of one band, by index difference.
    struct Tally {
        std::vector<int> joins;
        std::vector<int> weight;       // sums: kNeighbours for a nearest join, down to 1
        std::vector<double> direction; // sums, in degrees
        std::vector<double> length;    // sums, in pixels
    };

    // Joins only elements joinedFrom..last: bands that start before it
    // would miss joins, so it stays inside outermostBand().
    PatternAnalysis(const ElementTable& table, int last,
                    const std::vector<std::optional<double>>& divergences, int joinedFrom);

    // How many bands bandsOfSize(size) makes of elements 1..last.
    static int bandCount(int last, int size);
    Band analyseBand(int first, int last) const;
    std::vector<Family> familiesOf(const Tally& tally) const;
    double meanJoin(int first, int last, int difference) const;

    const ElementTable& table_;
    int last_;
    std::vector<std::optional<double>> divergences_;
    // Element i's joins: slots (i - kFirstGrownElement) * kNeighbours + j,
    // with the index difference (0 for none), the direction at the inner
    // element in degrees from straight out, and the length.
    std::vector<int> differences_;
    std::vector<double> directions_;
    std::vector<double> lengths_;
};
