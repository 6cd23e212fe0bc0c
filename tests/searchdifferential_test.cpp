// The fast search against the plain scan over random parameters far from
// ordinary use: seeds up to the top of the doubles and down to the
// smallest, scores next to the -5000 the scan starts from, steps too fine
// to advance or running downwards past 0, zones of no width or of many
// turns, scans of every neighbour or of none but the last, and tables no
// run builds. Both are walked side by side and must agree in every result
// and every trace field, faults included.
//
// Seeded from the family's name and the case's number, so that every case
// comes back the same; a failure names both and the texts of the case's
// parameters, which replay a run in the window's fields. Each case is kept
// to a bounded amount of work so that the whole stays quick under the
// sanitizers too.

#include "searchsteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace {

constexpr std::uint64_t kSeed = 20260105;

// The most candidates one element gets, and the most clearances of the
// plain scan one case may cost.
constexpr double kMostCandidates = 2000;
constexpr double kMostClearances = 1.5e6;

class Draw {
public:
    Draw(std::uint64_t family, int index)
    {
        std::seed_seq seeds{kSeed, family, static_cast<std::uint64_t>(index)};
        random_.seed(seeds);
    }

    double uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    int integer(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    double among(std::initializer_list<double> values)
    {
        return values.begin()[integer(0, static_cast<int>(values.size()) - 1)];
    }
    double sign() { return chance(0.5) ? 1 : -1; }

private:
    std::mt19937_64 random_;
};

// Angles where a candidate circle's radius, sqrt(angle) / 3.2, is close to
// 5000, so that its scores lie next to the scan's starting best.
double nearStartScore(Draw& draw)
{
    return draw.chance(0.5) ? 2.56e8 + draw.uniform(-2e5, 2e5) : draw.uniform(2.4e8, 2.7e8);
}

double hugeOrTiny(Draw& draw)
{
    switch (draw.integer(0, 3)) {
    case 0:
        return std::pow(10.0, draw.uniform(8, 17));
    case 1:
        return draw.among({1e15, 1e16, 1e17, 9007199254740992.0, 4503599627370496.0, 1e300,
                           1.7e308, std::numeric_limits<double>::max()});
    case 2:
        return draw.among({0.0, -0.0, 1e-300, 5e-324, 1e-10});
    default:
        return std::round(draw.uniform(0, 1e6));
    }
}

double seedAngle(Draw& draw)
{
    switch (draw.integer(0, 5)) {
    case 0:
        return hugeOrTiny(draw);
    case 1:
        return nearStartScore(draw);
    case 2:
        return -draw.uniform(0, 500);
    case 3:
        return draw.among({360.0, 840.0, 1440.0});
    default:
        return draw.uniform(0, 2000);
    }
}

// The steps per degree, fine or coarse, upward or downward.
double stepsPerDegree(Draw& draw)
{
    switch (draw.integer(0, 4)) {
    case 0:
        return draw.sign() * draw.among({1e4, 3e4, 1e6, 1e8, 1e9, 1e10});
    case 1:
        return draw.sign() * std::pow(10.0, draw.uniform(-3, 9));
    case 2:
        return draw.among({0.0, 1e17, -1e17, 1e20, 1.7e308, 5e-324, -5e-324});
    case 3:
        return draw.sign() * draw.among({0.001, 0.01, 0.1, 0.7});
    default:
        return draw.sign() * draw.integer(1, 20);
    }
}

double pc(Draw& draw)
{
    switch (draw.integer(0, 3)) {
    case 0:
        return draw.among({0.0, 100.0, 150.0, -50.0, 99.5, 99.99});
    case 1:
        return draw.among({1e308, 1.7e308, -1e308, -1.7e308});
    case 2:
        return draw.uniform(0, 100);
    default:
        return draw.uniform(90, 100);
    }
}

// A zone of width `width` from M, running the way the step goes except now
// and then, and narrowed to at most kMostCandidates candidates.
void setZone(RunParameters& p, double M, double width, Draw& draw)
{
    width = std::fabs(width);
    if (p.stepsPerDegree != 0)
        width = std::min(width, kMostCandidates / std::fabs(p.stepsPerDegree));
    const bool downward = (p.stepsPerDegree < 0) != draw.chance(0.15);
    p.M = M;
    p.MM = downward ? M - width : M + width;
}

// What a family draws; Imax is bounded afterwards by the work it costs.
using Generator = RunParameters (*)(Draw&);

RunParameters hugeAndTinySeeds(Draw& draw)
{
    RunParameters p;
    p.f1 = hugeOrTiny(draw);
    p.f2 = draw.chance(0.5) ? p.f1 : hugeOrTiny(draw);
    p.f3 = draw.chance(0.5) ? p.f2 : hugeOrTiny(draw);
    // Steps about as large as the spacing of the doubles at the seed: some
    // just large enough to move the angle, some just too small.
    const double spacing = std::max(std::fabs(p.f3) * 0x1p-52, 1e-300);
    p.stepsPerDegree = draw.chance(0.5) ? draw.among({1, 0.1, 1e-3, 1.0 / 64})
                                        : 1 / (spacing * draw.among({0.4, 0.5, 0.6, 1, 3, 100}));
    setZone(p, draw.uniform(0, 300), draw.uniform(0, 60), draw);
    return p;
}

RunParameters seedsNearTheStartScore(Draw& draw)
{
    RunParameters p;
    p.f3 = nearStartScore(draw);
    p.f2 = p.f3 - draw.uniform(0, 500);
    p.f1 = p.f2 - draw.uniform(0, 500);
    p.stepsPerDegree = draw.among({1, 3, 0.5, 10, -1, 1e4});
    setZone(p, draw.uniform(-100, 300), draw.uniform(0, 120), draw);
    p.pc = draw.chance(0.5) ? 84 : pc(draw);
    return p;
}

RunParameters fineAndNegativeSteps(Draw& draw)
{
    RunParameters p;
    p.f3 = draw.chance(0.3) ? seedAngle(draw) : draw.uniform(0, 1440);
    p.stepsPerDegree = stepsPerDegree(draw);
    setZone(p, draw.uniform(-500, 500), draw.uniform(0, 400), draw);
    return p;
}

RunParameters narrowAndManyTurnZones(Draw& draw)
{
    RunParameters p;
    p.f3 = draw.chance(0.3) ? seedAngle(draw) : draw.uniform(0, 1440);
    const double M = draw.chance(0.5) ? draw.among({0.0, 90.0, 137.5, 180.0, 360.0, -180.0})
                                      : draw.uniform(-500, 500);
    if (draw.chance(0.5)) {
        p.stepsPerDegree = draw.sign() * std::pow(10.0, draw.uniform(0, 10));
        setZone(p, M, draw.chance(0.2) ? 0 : std::pow(10.0, draw.uniform(-12, 0)), draw);
    } else {
        const double width = draw.among({360.0, 720.0, 3600.0, 36000.0, 72000.0});
        p.stepsPerDegree =
            draw.sign() * kMostCandidates / width * draw.among({1, 0.5, 0.1, 0.01});
        setZone(p, M, width, draw);
    }
    return p;
}

RunParameters extremeScans(Draw& draw)
{
    RunParameters p;
    p.f3 = draw.chance(0.3) ? seedAngle(draw) : draw.uniform(0, 1440);
    p.pc = pc(draw);
    p.stepsPerDegree = draw.among({1, 2, 0.5, -1, 7});
    setZone(p, draw.uniform(0, 300), draw.uniform(0, 120), draw);
    return p;
}

RunParameters everythingAtOnce(Draw& draw)
{
    RunParameters p;
    p.f1 = seedAngle(draw);
    p.f2 = seedAngle(draw);
    p.f3 = seedAngle(draw);
    p.stepsPerDegree = stepsPerDegree(draw);
    setZone(p, draw.uniform(-500, 36000), draw.uniform(0, 72000), draw);
    if (draw.chance(0.1))
        p.MM = p.M;
    p.pc = pc(draw);
    return p;
}

// The largest Imax, at most `imax`, whose walk costs the plain scan at
// most kMostClearances: candidates per element times neighbours scanned.
double affordableImax(const RunParameters& p, int imax)
{
    const double candidates = std::fabs(p.MM - p.M) * std::fabs(p.stepsPerDegree) + 8;
    double cost = 0;
    for (int i = 4; i <= imax; ++i) {
        int first = 1;
        try {
            first = AngleSearch::firstNeighbour(i, p.pc);
        } catch (const RunFault&) {
            return i; // the walk faults here
        }
        cost += candidates * (i - first);
        if (cost > kMostClearances)
            return i;
    }
    return imax;
}

// The parameters as the texts that replay them in the fields.
std::string parameterTexts(const RunParameters& p, std::initializer_list<Parameter> parameters = {
                                                       Parameter::f1, Parameter::f2, Parameter::f3,
                                                       Parameter::M, Parameter::MM, Parameter::Imax,
                                                       Parameter::stepsPerDegree, Parameter::pc})
{
    std::string texts;
    for (const Parameter parameter : parameters)
        texts += std::string(parameterName(parameter)) + "=" + shortestText(p[parameter]) + " ";
    return texts;
}

struct RunFamily {
    const char* name;
    Generator generate;
    int cases;
    // One pair of searches walks every case, carrying the fast search's
    // learnt reach and both winners from one unrelated run to the next.
    bool keepSearches = false;
};

void PrintTo(const RunFamily& family, std::ostream* os)
{
    *os << family.name;
}

class RandomRuns : public testing::TestWithParam<RunFamily> {};

TEST_P(RandomRuns, FastSearchAgreesWithThePlainScanAtEveryElement)
{
    const RunFamily& family = GetParam();
    const auto familySeed = static_cast<std::uint64_t>(std::hash<std::string>{}(family.name));
    ReferenceSearch keptReference;
    DivergenceSearch keptFast;
    int wins = 0;
    for (int n = 0; n < family.cases; ++n) {
        Draw draw(familySeed, n);
        RunParameters p = family.generate(draw);
        p.Imax = affordableImax(p, draw.chance(0.1) ? 2001 : draw.integer(4, 400));
        ReferenceSearch freshReference;
        DivergenceSearch freshFast;
        ElementTable table;
        const StepWalk walk = walkBoth(family.keepSearches ? keptReference : freshReference,
                                       family.keepSearches ? keptFast : freshFast, table, p);
        wins += walk.wins;
        if (!walk.difference.empty()) {
            ADD_FAILURE() << family.name << " case " << n << ": " << parameterTexts(p) << "\n"
                          << walk.difference;
            return;
        }
    }
    // A family whose runs all fault at once would compare nothing.
    EXPECT_GT(wins, family.cases) << "too few elements with a winner";
}

INSTANTIATE_TEST_SUITE_P(
    Families, RandomRuns,
    testing::Values(RunFamily{"huge_and_tiny_seeds", hugeAndTinySeeds, 60},
                    RunFamily{"seeds_near_the_start_score", seedsNearTheStartScore, 40},
                    RunFamily{"fine_and_negative_steps", fineAndNegativeSteps, 60},
                    RunFamily{"narrow_and_many_turn_zones", narrowAndManyTurnZones, 60},
                    RunFamily{"extreme_scans", extremeScans, 40},
                    RunFamily{"everything_at_once", everythingAtOnce, 60},
                    RunFamily{"searches_kept_between_runs", everythingAtOnce, 40, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Tables no run builds, one element searched on each. One pair of searches
// goes through all the tables of a layout, so that what the fast one learns
// on one table meets the next, of another size and placement.
struct Layout {
    const char* name;
    double (*angle)(Draw& draw, int k, double base, double turn);
};

struct CraftedCase {
    std::string texts;
    ElementTable table;
    RunParameters parameters;
    int index = 0;
};

CraftedCase craftedCase(const Layout& layout, Draw& draw)
{
    CraftedCase c;
    c.index = draw.chance(0.25) ? draw.integer(4, 60) : draw.integer(4, ElementTable::kSize);
    const double base = draw.uniform(0, 1e4);
    const double turn = draw.uniform(0, 360);
    const double degToRad = computeDegToRad();
    for (int k = 1; k < c.index; ++k)
        c.table.placeElement(k, layout.angle(draw, k, base, turn), degToRad);
    RunParameters& p = c.parameters;
    p.pc = draw.chance(0.4) ? draw.among({0, 100}) : draw.uniform(50, 100);
    p.stepsPerDegree = draw.sign() * std::pow(10.0, draw.uniform(-1, 4));
    const double neighbours = c.index - AngleSearch::firstNeighbour(c.index, p.pc);
    double width = draw.chance(0.25) ? draw.uniform(0, 1e-3) : draw.uniform(0, 720);
    width = std::min(width, kMostClearances / neighbours / std::fabs(p.stepsPerDegree));
    // Mostly zones above 0; now and then one that runs below it and faults.
    const double previous = c.table.angle(c.index - 1);
    double M = draw.uniform(-50, 400);
    if (previous + M < 0 && !draw.chance(0.1))
        M = -previous + draw.uniform(0, 10);
    setZone(p, M, width, draw);
    c.texts = std::string(layout.name) + " table of " + std::to_string(c.index - 1)
              + " elements (base " + shortestText(base) + ", turn " + shortestText(turn)
              + "), "
              + parameterTexts(p, {Parameter::M, Parameter::MM, Parameter::stepsPerDegree,
                                   Parameter::pc});
    return c;
}

void PrintTo(const Layout& layout, std::ostream* os)
{
    *os << layout.name;
}

class CraftedTables : public testing::TestWithParam<Layout> {};

TEST_P(CraftedTables, FastSearchAgreesWithThePlainScanOnEachTable)
{
    const Layout& layout = GetParam();
    const auto layoutSeed = static_cast<std::uint64_t>(std::hash<std::string>{}(layout.name));
    ReferenceSearch reference;
    DivergenceSearch fast;
    const double degToRad = computeDegToRad();
    int wins = 0;
    constexpr int kCases = 40;
    for (int n = 0; n < kCases; ++n) {
        Draw draw(layoutSeed, n);
        const CraftedCase c = craftedCase(layout, draw);
        const SearchStep a = takeStep(reference, c.table, c.index, c.parameters, degToRad);
        const SearchStep b = takeStep(fast, c.table, c.index, c.parameters, degToRad);
        wins += !a.faulted && a.trace.bestClearance > -5000;
        const std::string difference = stepDifference(a, b);
        if (!difference.empty()) {
            ADD_FAILURE() << "case " << n << ": " << c.texts << "\n" << difference;
            return;
        }
    }
    EXPECT_GT(wins, kCases / 4) << "too few tables with a winner";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CraftedTables,
    testing::Values(
        Layout{"random", [](Draw& d, int, double, double) { return d.uniform(0, 1e6); }},
        Layout{"one_line", [](Draw&, int, double base, double) { return base; }},
        Layout{"two_lines",
               [](Draw&, int k, double base, double) { return base + (k % 2) * 180; }},
        Layout{"spiral", [](Draw&, int k, double base, double turn) { return base + k * turn; }},
        Layout{"cluster",
               [](Draw& d, int, double base, double) { return base + d.uniform(-1, 1); }},
        Layout{"three_spokes",
               [](Draw&, int k, double base, double) { return base + (k % 3) * 120.0; }},
        Layout{"golden_spiral",
               [](Draw&, int k, double base, double) { return base + k * 137.50776405003785; }},
        Layout{"huge_angles",
               [](Draw& d, int, double, double) { return std::pow(10.0, d.uniform(0, 17)); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
