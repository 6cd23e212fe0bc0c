#pragma once

#include "parastichypair.h"

#include <optional>
#include <vector>

class ElementTable;

// The parastichies of a grown pattern, read from its contact structure:
// every grown element is joined to its kNeighbours nearest elements (by
// centre distance, among all elements placed), and the index differences
// of those joins are counted band by band. In a spiral lattice the two
// differences that join neighbours most often are its parastichy numbers.
class PatternAnalysis {
public:
    static constexpr int kNeighbours = 4;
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
        double share = 0;          // the part of its contacts that m and n explain
        PairClass pairClass = PairClass::none;
        std::optional<double> meanDivergence; // of its elements that have one
    };

    // Marking periods that draw the three spiral families of a band.
    struct Marking {
        int a = 0;
        int b = 0;
        int c = 0;
    };

    // Elements 1..last of the table, as a run placed them; `divergences`
    // holds each element's divergence by index (entry 0 unused, seeds and
    // elements without one empty) and may be shorter than last + 1.
    PatternAnalysis(const ElementTable& table, int last,
                    const std::vector<std::optional<double>>& divergences);

    // The elements 1..last split into `count` bands of consecutive indices
    // whose sizes differ by one at most (1 ≤ count ≤ last).
    std::vector<Band> bands(int count) const;
    // Bands of `size` elements from element 1, the last one shorter.
    std::vector<Band> bandsOfSize(int size = kDefaultBandSize) const;

    // The periods m, n and the third family's number (n − m or m + n,
    // whichever joins elements more closely in the band), in increasing
    // order; nothing for a band without a spiral pair: no contacts,
    // distichous, or a pair that explains less than kConvincingShare of its
    // contacts (a disordered band has no spirals to mark).
    std::optional<Marking> suggestMarking(const Band& band) const;

    int last() const { return last_; }

private:
    // A family of parallel spirals among a band's joins.
    struct Family {
        int number;  // of spirals
        int winding; // +1 or -1, the way it turns outward; 0 for neither
        int joins;
    };

    std::vector<Family> familiesOf(const std::vector<int>& joins,
                                   const std::vector<double>& directions) const;
    Band analyseBand(int first, int last) const;
    bool isDistichous(int first, int last) const;
    double meanJoin(int first, int last, int difference) const;

    const ElementTable& table_;
    int last_;
    std::vector<std::optional<double>> divergences_;
    // The index differences of each grown element's joins:
    // differences_[(i - kFirstGrownElement) * kNeighbours + j].
    std::vector<int> differences_;
    // Each join's direction at its inner element, in degrees.
    std::vector<double> directions_;
};
