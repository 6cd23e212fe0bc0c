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
//
// A pair's class asks more than its numbers. A lattice's pair explains two
// of every element's three joins; a band is ordered when its pair explains
// at least kOrderedShare of its contacts, or at least kSupportedShare with
// a neighbouring band that is ordered on its own and continues its pair
// (continuesPair()): the innermost band, whose first elements grow before
// any lattice forms, and a band that holds a change of pair explain less
// by any one pair. An ordered pair takes the class of its numbers; a
// multijugate one also needs such a neighbour, which then shows the same
// jugacy k. Any other pair is disordered, whatever its numbers.
class PatternAnalysis {
public:
    static constexpr int kNeighbours = 3;
    static constexpr int kDefaultBandSize = 100;
    static constexpr int kFirstGrownElement = 4;
    // Where lattices and disordered patterns part: the patterns' own
    // lattices explain 2/3 of a band's contacts, disordered bands 0.2 to
    // 0.55 (docs/method.md, "Ordered bands").
    static constexpr double kOrderedShare = 0.6;
    static constexpr double kSupportedShare = 0.5;

    struct Band {
        int first = 0;             // its elements, by index
        int last = 0;
        double innerRadius = 0;    // distances from the centre of its first and last
        double outerRadius = 0;    // elements, in canvas pixels
        int contacts = 0;          // joins counted from its grown elements
        // Its dominant pair m/n, m < n, of two families winding opposite
        // ways; 1/1 for two opposed rows; 0/0 without a pair (no contacts,
        // rows, arms, or no family against the closest one). Two opposed
        // families of one number give m = n, a disordered band.
        int m = 0;
        int n = 0;
        // The part of its contacts that the pair explains (or its rows' or
        // arms' chains, or without a pair its closest family's).
        double share = 0;
        // The share of the neighbouring band whose pair continues this
        // one's (continuesPair()), the higher of the two; nothing where
        // neither does or the band has no pair.
        std::optional<double> neighbourShare;
        PairClass pairClass = PairClass::none;
        // Rows running straight out (within 15°) and no spirals across
        // them: how many. Two opposed rows are distichous, the pair 1/1;
        // other rows are the class rows, without a pair.
        int rows = 0;
        // Spiral arms, chains that slant, winding one way with nothing
        // across them: how many; the class arms, without a pair.
        int arms = 0;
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
    // order; nothing for a band without an ordered pair of spirals: no
    // contacts, rows, arms, or a disordered band.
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
    // A band alone: its pair and share, and the class of its numbers.
    Band analyseBand(int first, int last) const;
    // The classes of consecutive bands, each judged with its neighbours
    // (see above); the first band may be the one inside the bands judged,
    // read only for that.
    static void judge(std::vector<Band>& bands, std::size_t from = 0);
    // Whether the elements of a band in two rows lie on two opposite rays.
    bool rowsOpposed(int first, int last) const;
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
