// Tables on which two candidates tie to within the rounding of their
// scores. Each is found by moving one neighbour between two angles at which
// the plain scan picks different winners, halving the distance until the
// two angles are neighbouring doubles: at either, which candidate wins
// turns on the last bits of the scores. The fast search must choose what
// the plain scan chooses on every one; a copy of it whose margins are all
// zero must go wrong on some, or the tables would not show that the margins
// are needed.

#include "searchsteps.h"
#include "thinmarginsearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

struct NearTieTable {
    ElementTable table;
    RunParameters parameters;
    int element = 0; // the one searched
};

struct Family {
    const char* name;
    int candidates;      // in each element's zone
    int lowestElement;   // searched, at random between the two
    int highestElement;
    double lowestSteps;  // per degree
    double highestSteps;
    int tries;
};

std::optional<double> referenceWinner(const ElementTable& table, int i,
                                      const RunParameters& parameters, double degToRad)
{
    ReferenceSearch search;
    search.chooseAngle(table, i, parameters, degToRad);
    return search.bestAngle();
}

// The near-tie tables of a family, both sides of every tie found.
std::vector<NearTieTable> nearTieTables(const Family& family)
{
    const double degToRad = computeDegToRad();
    std::seed_seq seeds(family.name, family.name + std::char_traits<char>::length(family.name));
    std::mt19937_64 random(seeds);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    std::vector<NearTieTable> tables;
    for (int attempt = 0; attempt < family.tries; ++attempt) {
        NearTieTable base;
        base.element = std::uniform_int_distribution<int>(family.lowestElement,
                                                           family.highestElement)(random);
        const int i = base.element;
        for (int k = 1; k < i; ++k)
            base.table.placeElement(k, uniform(0, 3600), degToRad);
        RunParameters& p = base.parameters;
        p.stepsPerDegree = uniform(family.lowestSteps, family.highestSteps);
        p.M = uniform(0, 300);
        p.MM = p.M + (family.candidates - 0.5) / p.stepsPerDegree;
        p.pc = uniform(50, 99);
        // The neighbour nearest the winner's circle, the last one apart,
        // whose angle sets the zone, is moved until another candidate wins.
        const int first = AngleSearch::firstNeighbour(i, p.pc);
        const std::optional<double> winner = referenceWinner(base.table, i, p, degToRad);
        if (!winner || first > i - 2)
            continue;
        const double distance = base.table.distance(i - 1);
        const double wx = std::cos(*winner * degToRad) * distance;
        const double wy = std::sin(*winner * degToRad) * distance;
        int moved = first;
        for (int k = first; k <= i - 2; ++k)
            if (std::hypot(wx - base.table.x(k), wy - base.table.y(k)) - base.table.radius(k)
                < std::hypot(wx - base.table.x(moved), wy - base.table.y(moved))
                      - base.table.radius(moved))
                moved = k;

        const auto placed = [&](double angle) {
            NearTieTable t = base;
            t.table.placeElement(moved, angle, degToRad);
            return t;
        };
        double low = base.table.angle(moved);
        double high = low + uniform(-3, 3);
        const std::optional<double> lowWinner = winner;
        if (lowWinner == referenceWinner(placed(high).table, i, p, degToRad))
            continue;
        for (;;) {
            const double middle = low + (high - low) / 2;
            if (middle == low || middle == high)
                break;
            (referenceWinner(placed(middle).table, i, p, degToRad) == lowWinner ? low : high) =
                middle;
        }
        tables.push_back(placed(low));
        tables.push_back(placed(high));
    }
    return tables;
}

std::string describe(const NearTieTable& t, std::size_t index)
{
    return "table " + std::to_string(index) + " (element " + std::to_string(t.element)
           + ", M " + shortestText(t.parameters.M) + ", stepsPerDegree "
           + shortestText(t.parameters.stepsPerDegree) + ")";
}

class NearTies : public testing::TestWithParam<Family> {};

TEST_P(NearTies, FastSearchChoosesWhatThePlainScanChooses)
{
    const std::vector<NearTieTable> tables = nearTieTables(GetParam());
    ASSERT_GE(tables.size(), 10u) << "too few ties found to test anything";
    const double degToRad = computeDegToRad();
    for (std::size_t n = 0; n < tables.size(); ++n) {
        const NearTieTable& t = tables[n];
        ReferenceSearch reference;
        DivergenceSearch fast;
        const SearchStep a = takeStep(reference, t.table, t.element, t.parameters, degToRad);
        const SearchStep b = takeStep(fast, t.table, t.element, t.parameters, degToRad);
        EXPECT_EQ(stepDifference(a, b), "") << describe(t, n);
    }
}

TEST_P(NearTies, CatchASearchWithoutMargins)
{
    const std::vector<NearTieTable> tables = nearTieTables(GetParam());
    const double degToRad = computeDegToRad();
    int caught = 0;
    for (const NearTieTable& t : tables) {
        ReferenceSearch reference;
        const std::unique_ptr<AngleSearch> thin = makeThinMarginSearch();
        const SearchStep a = takeStep(reference, t.table, t.element, t.parameters, degToRad);
        const SearchStep b = takeStep(*thin, t.table, t.element, t.parameters, degToRad);
        caught += !stepDifference(a, b).empty();
    }
    EXPECT_GT(caught, 0) << "no table of " << tables.size()
                         << " tells the margins from none at all";
}

INSTANTIATE_TEST_SUITE_P(
    Zones, NearTies,
    testing::Values(
        // Scored whole, one near list for the zone.
        Family{"two_candidates", 2, 6, 300, 1, 50, 300},
        Family{"twenty_candidates", 20, 6, 400, 1, 50, 200},
        // Long enough to be scored in halved stretches.
        Family{"three_hundred_candidates", 300, 8, 400, 1, 50, 100},
        Family{"three_hundred_fine_candidates", 300, 200, 400, 80, 120, 100}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
