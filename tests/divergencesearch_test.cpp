#include "divergencesearch.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "fakeview.h"
#include "plainnumberlocale.h"
#include "runparameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

ElementTable seededTable(const RunParameters& p)
{
    ElementTable table;
    const double degToRad = computeDegToRad();
    table.placeElement(1, p.f1, degToRad);
    table.placeElement(2, p.f2, degToRad);
    table.placeElement(3, p.f3, degToRad);
    return table;
}

TEST(DivergenceSearch, DefaultElementFourWinsAtTheEndOfItsZone)
{
    const RunParameters p;
    const ElementTable table = seededTable(p);
    DivergenceSearch search;
    search.chooseAngle(table, 4, p, computeDegToRad());
    EXPECT_EQ(search.bestAngle(), 1590);
    EXPECT_EQ(search.divergence(), 150);
    EXPECT_EQ(search.lastTrace().candidates, 21);
    EXPECT_EQ(search.lastTrace().lastCandidate, 1590);
    EXPECT_EQ(search.lastTrace().firstNeighbour, 2);
    EXPECT_NEAR(search.lastTrace().bestClearance, -12.4991, 5e-5);
}

struct ZoneCase {
    const char* name;
    double f3;
    double stepsPerDegree;
    int candidates;
    double lastCandidate;
};

class CandidateZone : public testing::TestWithParam<ZoneCase> {};

// The loop value advances by repeated addition, so rounding decides whether
// a candidate next to the zone's end is still tried.
TEST_P(CandidateZone, TriesEveryCandidateReachedByRepeatedAddition)
{
    const ZoneCase& c = GetParam();
    RunParameters p;
    p.f3 = c.f3;
    p.stepsPerDegree = c.stepsPerDegree;
    const ElementTable table = seededTable(p);
    DivergenceSearch search;
    search.chooseAngle(table, 4, p, computeDegToRad());
    EXPECT_EQ(search.lastTrace().candidates, c.candidates);
    EXPECT_EQ(search.lastTrace().lastCandidate, c.lastCandidate);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, CandidateZone,
    testing::Values(ZoneCase{"three_per_degree_from_0", 0, 3, 60, 149.66666666666723},
                    ZoneCase{"three_per_degree_from_1440", 1440, 3, 61, 1589.9999999999955},
                    ZoneCase{"one_per_degree", 1440, 1, 21, 1590},
                    ZoneCase{"downward_step_is_an_empty_zone", 1440, -1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(DivergenceSearch::firstNeighbour(c.index, c.pc), c.firstNeighbour);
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

TEST(DivergenceSearch, EmptyZoneKeepsTheEarlierWinner)
{
    RunParameters p;
    const ElementTable table = seededTable(p);
    DivergenceSearch search;
    search.chooseAngle(table, 4, p, computeDegToRad());
    RunParameters empty = p;
    empty.M = 150;
    empty.MM = 130;
    search.chooseAngle(table, 4, empty, computeDegToRad());
    EXPECT_EQ(search.lastTrace().candidates, 0);
    EXPECT_EQ(search.bestAngle(), 1590);
    EXPECT_EQ(search.divergence(), 150);
}

// The search prunes candidates and scans neighbours in vector blocks; a
// plain neighbour-by-neighbour search must choose the same angles, bit for
// bit, over whole runs.
std::vector<double> referenceAngles(const RunParameters& p)
{
    ElementTable table = seededTable(p);
    const double degToRad = computeDegToRad();
    std::optional<double> bestAngle;
    for (int i = 4; i <= p.Imax && i <= kMaxElement; ++i) {
        double bestClearance = -5000;
        const double zoneEnd = table.angle(i - 1) + p.MM;
        const double zoneStart = table.angle(i - 1) + p.M;
        const double step = 1 / p.stepsPerDegree;
        for (double a = zoneStart; step > 0 ? a <= zoneEnd : a >= zoneEnd; a = a + step) {
            const double cx = std::cos(a * degToRad) * table.distance(i - 1);
            const double cy = std::sin(a * degToRad) * table.distance(i - 1);
            const double cr = std::sqrt(a) / 3.2;
            double minClearance = 5000;
            int first = static_cast<int>(std::floor(i * (p.pc / 100))) - 1;
            if (first < 1)
                first = 1;
            if (first > i - 1)
                first = i - 1;
            for (int k = first; k <= i - 1; ++k) {
                const double dx = cx - table.x(k);
                const double dy = cy - table.y(k);
                const double clearance = std::sqrt(dx * dx + dy * dy) - table.radius(k) - cr;
                if (clearance < minClearance)
                    minClearance = clearance;
            }
            if (minClearance > bestClearance) {
                bestClearance = minClearance;
                bestAngle = a;
            }
        }
        table.placeElement(i, bestAngle.value_or(0), degToRad);
    }
    std::vector<double> angles;
    for (int i = 1; i <= p.Imax && i <= kMaxElement; ++i)
        angles.push_back(table.angle(i));
    return angles;
}

struct RunCase {
    const char* name;
    std::vector<std::pair<Parameter, const char*>> changes;
};

class SearchAgreesWithPlainScan : public testing::TestWithParam<RunCase> {};

void expectSameAnglesAsPlainScan(const std::vector<std::pair<Parameter, std::string>>& changes)
{
    FakeView view;
    RunParameters p;
    PlainNumberLocale locale;
    for (const auto& [parameter, text] : changes) {
        view.set(parameter, text);
        p[parameter] = *locale.toNumber(text);
    }
    ElementTable table;
    const RunOutcome outcome = DrawingRun(view, table, locale).run();
    ASSERT_EQ(outcome.status, RunOutcome::Status::completed) << outcome.message;
    const std::vector<double> expected = referenceAngles(p);
    for (std::size_t k = 0; k < expected.size(); ++k)
        ASSERT_EQ(table.angle(static_cast<int>(k + 1)), expected[k]) << "element " << k + 1;
}

TEST_P(SearchAgreesWithPlainScan, OverAWholeRun)
{
    std::vector<std::pair<Parameter, std::string>> changes;
    for (const auto& [parameter, text] : GetParam().changes)
        changes.emplace_back(parameter, text);
    expectSameAnglesAsPlainScan(changes);
}

TEST(SearchAgreesWithPlainScan, OverRandomParameters)
{
    std::mt19937 random(20261222);
    const auto pick = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const char* steps[] = {"0.5", "1", "2", "3", "7", "-1", "-3"};
    for (int run = 0; run < 24; ++run) {
        const double m = std::round(pick(20, 200));
        const double width = std::round(pick(0, 60));
        const std::string stepsPerDegree = steps[run % 7];
        const bool downward = stepsPerDegree[0] == '-';
        const std::vector<std::pair<Parameter, std::string>> changes = {
            {Parameter::f1, std::to_string(int(pick(0, 720)))},
            {Parameter::f2, std::to_string(int(pick(0, 720)))},
            {Parameter::f3, std::to_string(int(pick(0, 1440)))},
            {Parameter::M, std::to_string(int(downward ? m + width : m))},
            {Parameter::MM, std::to_string(int(downward ? m : m + width))},
            {Parameter::stepsPerDegree, stepsPerDegree},
            {Parameter::pc, std::to_string(int(pick(-10, 110)))},
            {Parameter::Imax, std::to_string(int(pick(100, 700)))},
        };
        SCOPED_TRACE("random run " + std::to_string(run));
        expectSameAnglesAsPlainScan(changes);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SearchAgreesWithPlainScan,
    testing::Values(RunCase{"defaults", {}},
                    RunCase{"full_table", {{Parameter::Imax, "2000"}}},
                    RunCase{"three_per_degree", {{Parameter::stepsPerDegree, "3"}}},
                    RunCase{"wide_zone", {{Parameter::M, "90"}, {Parameter::MM, "200"}}},
                    RunCase{"downward_zone",
                            {{Parameter::M, "150"}, {Parameter::MM, "130"},
                             {Parameter::stepsPerDegree, "-1"}}},
                    RunCase{"scan_from_1", {{Parameter::pc, "0"}, {Parameter::Imax, "400"}}},
                    RunCase{"scan_half", {{Parameter::pc, "50"}}},
                    RunCase{"scan_last_only", {{Parameter::pc, "100"}}},
                    RunCase{"fractional_step", {{Parameter::stepsPerDegree, "0.7"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
