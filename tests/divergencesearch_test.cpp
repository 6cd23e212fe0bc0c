#include "anglesearch.h"
#include "divergencesearch.h"
#include "elementtable.h"
#include "referencesearch.h"
#include "runfault.h"
#include "runparameters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace {

// Every behaviour of the model's search holds for the plain reference scan
// and for the fast search alike.
enum class Kind { reference, fast };

std::unique_ptr<AngleSearch> makeSearch(Kind kind)
{
    if (kind == Kind::reference)
        return std::make_unique<ReferenceSearch>();
    return std::make_unique<DivergenceSearch>();
}

std::string kindName(Kind kind)
{
    return kind == Kind::reference ? "reference" : "fast";
}

const auto kKinds = testing::Values(Kind::reference, Kind::fast);

ElementTable seededTable(const RunParameters& p)
{
    ElementTable table;
    const double degToRad = computeDegToRad();
    table.placeElement(1, p.f1, degToRad);
    table.placeElement(2, p.f2, degToRad);
    table.placeElement(3, p.f3, degToRad);
    return table;
}

class EachSearch : public testing::TestWithParam<Kind> {};

TEST_P(EachSearch, DefaultElementFourWinsAtTheEndOfItsZone)
{
    const RunParameters p;
    const ElementTable table = seededTable(p);
    const auto search = makeSearch(GetParam());
    search->chooseAngle(table, 4, p, computeDegToRad());
    EXPECT_EQ(search->bestAngle(), 1590);
    EXPECT_EQ(search->divergence(), 150);
    EXPECT_EQ(search->lastTrace().candidates, 21);
    EXPECT_EQ(search->lastTrace().lastCandidate, 1590);
    EXPECT_EQ(search->lastTrace().firstNeighbour, 2);
    EXPECT_NEAR(search->lastTrace().bestClearance, -12.4991, 5e-5);
}

TEST_P(EachSearch, EmptyZoneKeepsTheEarlierWinner)
{
    RunParameters p;
    const ElementTable table = seededTable(p);
    const auto search = makeSearch(GetParam());
    search->chooseAngle(table, 4, p, computeDegToRad());
    RunParameters empty = p;
    empty.M = 150;
    empty.MM = 130;
    search->chooseAngle(table, 4, empty, computeDegToRad());
    EXPECT_EQ(search->lastTrace().candidates, 0);
    EXPECT_EQ(search->bestAngle(), 1590);
    EXPECT_EQ(search->divergence(), 150);
}

INSTANTIATE_TEST_SUITE_P(Searches, EachSearch, kKinds,
                         [](const auto& info) { return kindName(info.param); });

struct ZoneCase {
    const char* name;
    double f3;
    double stepsPerDegree;
    int candidates;
    double lastCandidate;
};

class CandidateZone : public testing::TestWithParam<std::tuple<Kind, ZoneCase>> {};

// The loop value advances by repeated addition, so rounding decides whether
// a candidate next to the zone's end is still tried.
TEST_P(CandidateZone, TriesEveryCandidateReachedByRepeatedAddition)
{
    const auto& [kind, c] = GetParam();
    RunParameters p;
    p.f3 = c.f3;
    p.stepsPerDegree = c.stepsPerDegree;
    const ElementTable table = seededTable(p);
    const auto search = makeSearch(kind);
    search->chooseAngle(table, 4, p, computeDegToRad());
    EXPECT_EQ(search->lastTrace().candidates, c.candidates);
    EXPECT_EQ(search->lastTrace().lastCandidate, c.lastCandidate);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, CandidateZone,
    testing::Combine(kKinds,
                     testing::Values(
                         ZoneCase{"three_per_degree_from_0", 0, 3, 60, 149.66666666666723},
                         ZoneCase{"three_per_degree_from_1440", 1440, 3, 61, 1589.9999999999955},
                         ZoneCase{"one_per_degree", 1440, 1, 21, 1590},
                         ZoneCase{"downward_step_is_an_empty_zone", 1440, -1, 0, 0})),
    [](const auto& info) {
        return kindName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

struct FaultCase {
    const char* name;
    double f3, M, MM, stepsPerDegree;
    int candidates;       // scored before the fault
    double lastCandidate; // the last of them
    int firstNeighbour;   // 0 when none was scored
};

class FaultingElement : public testing::TestWithParam<std::tuple<Kind, FaultCase>> {};

// A fault ends the element where it happens; the trace still tells what was
// scored before it.
TEST_P(FaultingElement, TracesTheCandidatesScoredBeforeTheFault)
{
    const auto& [kind, c] = GetParam();
    RunParameters p;
    p.f3 = c.f3;
    p.M = c.M;
    p.MM = c.MM;
    p.stepsPerDegree = c.stepsPerDegree;
    const ElementTable table = seededTable(p);
    const auto search = makeSearch(kind);
    EXPECT_THROW(search->chooseAngle(table, 4, p, computeDegToRad()), RunFault);
    EXPECT_EQ(search->lastTrace().candidates, c.candidates);
    EXPECT_EQ(search->lastTrace().lastCandidate, c.lastCandidate);
    EXPECT_EQ(search->lastTrace().firstNeighbour, c.firstNeighbour);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultingElement,
    testing::Combine(
        kKinds,
        testing::Values(
            FaultCase{"step_too_small_after_the_first_candidate", 1440, 130, 150, 1e17, 1, 1570,
                      2},
            FaultCase{"downward_past_zero_after_many_candidates", 1440, -130, -1600, -1, 1311, 0,
                      2},
            FaultCase{"negative_first_candidate", -200, 130, 150, 1, 0, 0, 0},
            FaultCase{"no_steps_per_degree", 1440, 130, 150, 0, 0, 0, 0})),
    [](const auto& info) {
        return kindName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

struct NeighbourCase {
    const char* name;
    int index;
    double pc;
    int firstNeighbour;
};

class FirstNeighbour : public testing::TestWithParam<NeighbourCase> {};

TEST_P(FirstNeighbour, DividesPcByHundredFirstAndClamps)
{
    const NeighbourCase& c = GetParam();
    EXPECT_EQ(AngleSearch::firstNeighbour(c.index, c.pc), c.firstNeighbour);
}

INSTANTIATE_TEST_SUITE_P(
    Scans, FirstNeighbour,
    testing::Values(NeighbourCase{"default_element_4", 4, 84, 2},
                    NeighbourCase{"default_element_1200", 1200, 84, 1007},
                    // 90 * 0.7 is 62.99999999999999; 90 * 70 / 100 would give 63.
                    NeighbourCase{"pc70_element_90", 90, 70, 61},
                    NeighbourCase{"pc0_scans_from_1", 50, 0, 1},
                    NeighbourCase{"negative_product_floors_down", 50, -1, 1},
                    NeighbourCase{"pc100_scans_the_last_only", 50, 100, 49},
                    NeighbourCase{"pc250_scans_the_last_only", 50, 250, 49}),
    [](const auto& info) { return std::string(info.param.name); });

// Tables no run of the model would build, where the fast search's near
// lists overflow or cannot decide and it must fall back on full scans: it
// still chooses what the plain scan chooses, with the same trace.
struct CraftedCase {
    const char* name;
    int elements;          // placed before the searched one
    double elementTurn;    // degrees between consecutive placed elements
    double M, MM, stepsPerDegree, pc;
};

class CraftedTable : public testing::TestWithParam<CraftedCase> {};

TEST_P(CraftedTable, FastSearchChoosesWhatThePlainScanChooses)
{
    const CraftedCase& c = GetParam();
    ElementTable table;
    const double degToRad = computeDegToRad();
    for (int k = 1; k <= c.elements; ++k)
        table.placeElement(k, k * c.elementTurn, degToRad);
    RunParameters p;
    p.M = c.M;
    p.MM = c.MM;
    p.stepsPerDegree = c.stepsPerDegree;
    p.pc = c.pc;
    ReferenceSearch reference;
    DivergenceSearch fast;
    const int i = c.elements + 1;
    reference.chooseAngle(table, i, p, degToRad);
    fast.chooseAngle(table, i, p, degToRad);
    ASSERT_TRUE(reference.bestAngle().has_value());
    EXPECT_EQ(fast.bestAngle(), reference.bestAngle());
    EXPECT_EQ(fast.divergence(), reference.divergence());
    EXPECT_EQ(fast.lastTrace().candidates, reference.lastTrace().candidates);
    EXPECT_EQ(fast.lastTrace().lastCandidate, reference.lastTrace().lastCandidate);
    EXPECT_EQ(fast.lastTrace().bestClearance, reference.lastTrace().bestClearance);
    EXPECT_EQ(fast.lastTrace().firstNeighbour, reference.lastTrace().firstNeighbour);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CraftedTable,
    testing::Values(
        // A thousand elements on one line: candidates off the line are far
        // from all of them, and near ones have hundreds of near neighbours.
        CraftedCase{"elements_on_a_line", 1000, 0, 30, 330, 1, 0},
        CraftedCase{"elements_on_a_line_fine_steps", 1000, 0, 80, 100, 20, 0},
        // Every other element on the opposite side of the centre.
        CraftedCase{"elements_on_two_opposite_lines", 600, 180, 60, 120, 4, 0},
        // A whole turn of candidates around a tight spiral.
        CraftedCase{"whole_turn_of_candidates", 400, 0.9, 0, 360, 2, 50}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
