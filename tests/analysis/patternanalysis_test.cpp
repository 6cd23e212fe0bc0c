#include "drawingrun.h"
#include "elementtable.h"
#include "fakeview.h"
#include "neighbourgrid.h"
#include "parastichypair.h"
#include "patternanalysis.h"
#include "plainnumberlocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

// ---- Nearest neighbours: the grid against a scan of every point --------

struct PointSet {
    std::string name;
    std::vector<double> x{0}; // entry 0 unused, as in the element table
    std::vector<double> y{0};
    int last() const { return static_cast<int>(x.size()) - 1; }
    void add(double px, double py)
    {
        x.push_back(px);
        y.push_back(py);
    }
};

std::vector<int> scanNearest(const PointSet& points, int i, int k, int below)
{
    std::vector<int> others;
    for (int j = 1; j < below; ++j)
        if (j != i)
            others.push_back(j);
    const auto squared = [&](int j) {
        const double dx = points.x[static_cast<std::size_t>(j)] - points.x[static_cast<std::size_t>(i)];
        const double dy = points.y[static_cast<std::size_t>(j)] - points.y[static_cast<std::size_t>(i)];
        return dx * dx + dy * dy;
    };
    std::stable_sort(others.begin(), others.end(),
                     [&](int a, int b) { return squared(a) < squared(b); });
    others.resize(std::min(others.size(), static_cast<std::size_t>(k)));
    return others;
}

PointSet pointSet(const std::string& name)
{
    PointSet points{name};
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> unit(0, 1);
    if (name == "goldenSpiral") {
        ElementTable table;
        const double degToRad = computeDegToRad();
        for (int i = 1; i <= 1500; ++i) {
            table.placeElement(i, 137.507764 * i, degToRad);
            points.add(table.x(i), table.y(i));
        }
    } else if (name == "scattered") {
        for (int i = 0; i < 700; ++i)
            points.add(unit(random) * 600 - 300, unit(random) * 600 - 300);
    } else if (name == "clusterAndOutlier") {
        // Nearly every point in one cell, and the box stretched by one far away.
        for (int i = 0; i < 300; ++i)
            points.add(unit(random) * 1e-3, unit(random) * 1e-3);
        points.add(1e6, -1e6);
    } else if (name == "longThinLine") {
        for (int i = 0; i < 400; ++i)
            points.add(unit(random) * 1e5, 3 + unit(random) * 1e-6);
    } else if (name == "ties") {
        // A square lattice with repeated points: equal distances everywhere.
        for (int row = 0; row < 12; ++row)
            for (int column = 0; column < 12; ++column) {
                points.add(column, row);
                if ((row + column) % 5 == 0)
                    points.add(column, row);
            }
    } else if (name == "farFromTheOrigin") {
        // Spacing far below the coordinates' rounding at the grid's scale.
        for (int i = 0; i < 500; ++i)
            points.add(1e6 + unit(random) * 0.02, 1e6 + unit(random) * 0.02);
    } else if (name == "spreadBeyondDoubles") {
        for (int i = 0; i < 50; ++i)
            points.add((unit(random) - 0.5) * 1.7e308 * 2, unit(random));
    } else if (name == "threePoints") {
        points.add(0, 0);
        points.add(2, 0);
        points.add(0, 1);
    } else if (name == "onePoint") {
        points.add(5, 5);
    }
    return points;
}

class NeighbourGridCases : public testing::TestWithParam<std::string> {};

TEST_P(NeighbourGridCases, FindsWhatAFullScanFinds)
{
    const PointSet points = pointSet(GetParam());
    ASSERT_GE(points.last(), 1);
    const NeighbourGrid grid(points.x.data(), points.y.data(), 1, points.last());
    for (const int k : {1, 4, 7})
        for (int i = 1; i <= points.last(); ++i) {
            ASSERT_EQ(grid.nearest(i, k), scanNearest(points, i, k, points.last() + 1))
                << "point " << i << " of " << points.last() << ", k = " << k;
            // Among the points before it only, as the analysis asks.
            ASSERT_EQ(grid.nearest(i, k, i), scanNearest(points, i, k, i)) << "point " << i;
        }
}

INSTANTIATE_TEST_SUITE_P(PointSets, NeighbourGridCases,
                         testing::Values("goldenSpiral", "scattered", "clusterAndOutlier",
                                         "longThinLine", "ties", "farFromTheOrigin",
                                         "spreadBeyondDoubles", "threePoints", "onePoint"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(NeighbourGrid, CoversOnlyItsOwnRange)
{
    const PointSet points = pointSet("scattered");
    const NeighbourGrid grid(points.x.data(), points.y.data(), 100, 199);
    EXPECT_TRUE(grid.nearest(99, 3).empty());
    for (const int j : grid.nearest(150, 20)) {
        EXPECT_GE(j, 100);
        EXPECT_LE(j, 199);
    }
}

// ---- Pair classes ---------------------------------------------------------

struct ClassCase {
    const char* name;
    int m, n;
    PairClass expected;
};

class PairClasses : public testing::TestWithParam<ClassCase> {};

TEST_P(PairClasses, FollowTheSequences)
{
    EXPECT_EQ(classifyPair(GetParam().m, GetParam().n), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PairClasses,
    testing::Values(ClassCase{"oneTwo", 1, 2, PairClass::fibonacci},
                    ClassCase{"twoThree", 2, 3, PairClass::fibonacci},
                    ClassCase{"thirtyFourFiftyFive", 34, 55, PairClass::fibonacci},
                    ClassCase{"large", 987, 1597, PairClass::fibonacci},
                    ClassCase{"fibonacciNotConsecutive", 21, 55, PairClass::other},
                    ClassCase{"oneThree", 1, 3, PairClass::lucas},
                    ClassCase{"threeFour", 3, 4, PairClass::lucas},
                    ClassCase{"twentyNineFortySeven", 29, 47, PairClass::lucas},
                    ClassCase{"lucasNotConsecutive", 4, 11, PairClass::other},
                    ClassCase{"bijugate", 26, 42, PairClass::multijugate},
                    ClassCase{"bijugateSmallest", 2, 4, PairClass::multijugate},
                    ClassCase{"trijugate", 39, 63, PairClass::multijugate},
                    ClassCase{"twiceLucas", 22, 36, PairClass::multijugate},
                    // k at most √n: whorls of 5 of 3/5 still, of 6 no more.
                    ClassCase{"fiveTimesThreeFive", 15, 25, PairClass::multijugate},
                    ClassCase{"sixTimesThreeFive", 18, 30, PairClass::other},
                    ClassCase{"sevenTimesFiveEight", 35, 56, PairClass::multijugate},
                    // Disordered bands' pairs: multiples of small pairs by
                    // their ratio alone.
                    ClassCase{"twentyFiveTimesTwoThree", 50, 75, PairClass::other},
                    ClassCase{"thirtyThreeTimesTwoThree", 66, 99, PairClass::other},
                    ClassCase{"sevenTimesOneTwo", 7, 14, PairClass::other},
                    ClassCase{"twentyFourTimesTwoThree", 48, 72, PairClass::other},
                    ClassCase{"tenTimesThreeFive", 30, 50, PairClass::other},
                    ClassCase{"distichous", 1, 1, PairClass::distichous},
                    ClassCase{"sameTwice", 5, 5, PairClass::other},
                    ClassCase{"coprimeOther", 5, 7, PairClass::other},
                    ClassCase{"zero", 0, 3, PairClass::none},
                    ClassCase{"reversed", 5, 3, PairClass::none}),
    [](const testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

TEST(PairClasses, HaveTheirNames)
{
    EXPECT_EQ(pairClassName(PairClass::disordered), "disordered");
    EXPECT_EQ(pairClassName(PairClass::rows), "rows");
    EXPECT_EQ(pairClassName(PairClass::arms), "arms");
    EXPECT_EQ(pairClassName(PairClass::fibonacci), "Fibonacci");
    EXPECT_EQ(pairClassName(PairClass::lucas), "Lucas");
    EXPECT_EQ(pairClassName(PairClass::multijugate), "multijugate");
    EXPECT_EQ(pairClassName(PairClass::distichous), "distichous");
    EXPECT_EQ(pairClassName(PairClass::other), "other");
    EXPECT_EQ(pairClassName(PairClass::none), "none");
}

struct ContinuationCase {
    const char* name;
    int m, n, p, q;
    bool continues;
};

void PrintTo(const ContinuationCase& c, std::ostream* out) { *out << c.name; }

class PairContinuations : public testing::TestWithParam<ContinuationCase> {};

TEST_P(PairContinuations, FollowTheLatticeSteps)
{
    const ContinuationCase& c = GetParam();
    EXPECT_EQ(continuesPair(c.m, c.n, c.p, c.q), c.continues);
    EXPECT_EQ(continuesPair(c.p, c.q, c.m, c.n), c.continues) << "either way round";
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PairContinuations,
    testing::Values(ContinuationCase{"same", 34, 55, 34, 55, true},
                    ContinuationCase{"oneStep", 21, 34, 34, 55, true},
                    ContinuationCase{"twoSteps", 7, 11, 18, 29, true},
                    ContinuationCase{"otherBranch", 21, 34, 21, 55, true},
                    ContinuationCase{"ofNoFamily", 24, 41, 41, 65, true},
                    ContinuationCase{"bijugate", 16, 26, 26, 42, true},
                    ContinuationCase{"sharedNumberOnly", 26, 42, 42, 63, false},
                    ContinuationCase{"otherJugacy", 41, 65, 66, 99, false},
                    ContinuationCase{"siblings", 13, 34, 21, 34, false},
                    ContinuationCase{"unrelated", 44, 56, 48, 53, false},
                    ContinuationCase{"noPair", 0, 0, 34, 55, false},
                    ContinuationCase{"equalNumbers", 7, 7, 7, 14, false}),
    [](const testing::TestParamInfo<ContinuationCase>& info) { return std::string(info.param.name); });

// ---- Patterns whose parastichies theory tells -------------------------------

// A grown pattern and what its run showed.
struct Grown {
    std::unique_ptr<ElementTable> table = std::make_unique<ElementTable>();
    std::vector<std::optional<double>> divergences;
    int last = 0;
    RunOutcome outcome;
};

// Divergences as the run's progress lines show them ("i   div").
Grown grow(const std::vector<std::pair<Parameter, std::string>>& settings)
{
    FakeView view;
    for (const auto& [parameter, text] : settings)
        view.set(parameter, text);
    const PlainNumberLocale locale('.');
    Grown grown;
    DrawingRun run(view, *grown.table, locale);
    grown.outcome = run.run();
    grown.divergences.assign(view.progress.size() + 4, std::nullopt);
    for (const std::string& line : view.progress) {
        const std::size_t gap = line.find(' ');
        const int i = std::stoi(line.substr(0, gap));
        const std::string divergence = line.substr(line.find_first_not_of(' ', gap));
        if (!divergence.empty())
            grown.divergences[static_cast<std::size_t>(i)] = std::stod(divergence);
        grown.last = std::max(grown.last, i);
    }
    return grown;
}

Grown fixedDivergence(const std::string& degrees, const std::string& imax = "1200")
{
    return grow({{Parameter::M, degrees}, {Parameter::MM, degrees}, {Parameter::Imax, imax}});
}

// Elements placed one after the other at the same divergence, in whorls of
// `whorl` spread evenly round the turn: a k-jugate pattern, its k
// elements a quarter pixel apart instead of side by side.
std::unique_ptr<ElementTable> whorled(double divergence, int whorl, int last)
{
    auto table = std::make_unique<ElementTable>();
    const double degToRad = computeDegToRad();
    for (int i = 1; i <= last; ++i)
        table->placeElement(i, ((i - 1) / whorl) * divergence + ((i - 1) % whorl) * 360.0 / whorl,
                            degToRad);
    return table;
}

int fibonacciIndex(int value)
{
    int a = 1, b = 2, index = 0;
    while (a < value) {
        const int next = a + b;
        a = b;
        b = next;
        ++index;
    }
    return a == value ? index : -1;
}

// Lattice theory's pair at element c of a table: the difference of its
// shortest chord back to an earlier element, and that of the shortest one
// turning the other way about the centre. Nothing when the latter is not
// among c's three nearest: then c has no opposed spirals to join.
std::optional<std::pair<int, int>> theoryPair(const ElementTable& table, int c)
{
    struct Chord {
        double length;
        int difference;
        bool turnsUp;
    };
    std::vector<Chord> chords;
    for (int d = 1; d < c; ++d) {
        const int i = c - d;
        const double across = (table.x(i) * table.y(c) - table.y(i) * table.x(c)) / table.distance(i);
        chords.push_back({std::hypot(table.x(c) - table.x(i), table.y(c) - table.y(i)), d, across > 0});
    }
    std::sort(chords.begin(), chords.end(),
              [](const Chord& a, const Chord& b) { return a.length < b.length; });
    for (std::size_t k = 1; k < 3; ++k)
        if (chords[k].turnsUp != chords[0].turnsUp)
            return std::pair(std::min(chords[0].difference, chords[k].difference),
                             std::max(chords[0].difference, chords[k].difference));
    return std::nullopt;
}

struct LatticeCase {
    const char* name;
    const char* divergence;
    const char* imax;
    PairClass expected; // in every band, or `none` for no class to check
};

class LatticePatterns : public testing::TestWithParam<LatticeCase> {};

// A fixed divergence grows a lattice; each band's pair must be theory's
// pair at its first, middle or last element (a band can hold a change of
// pair), every band after the innermost one, whose elements sit too close
// to the centre for a lattice.
TEST_P(LatticePatterns, GiveTheoryPairInEveryBand)
{
    const LatticeCase& c = GetParam();
    const Grown grown = fixedDivergence(c.divergence, c.imax);
    ASSERT_EQ(grown.outcome.status, RunOutcome::Status::completed);
    const PatternAnalysis analysis(*grown.table, grown.last, grown.divergences);
    const std::vector<PatternAnalysis::Band> bands = analysis.bandsOfSize();
    for (std::size_t b = 1; b < bands.size(); ++b) {
        const PatternAnalysis::Band& band = bands[b];
        SCOPED_TRACE(std::to_string(band.first) + "-" + std::to_string(band.last) + ": "
                     + std::to_string(band.m) + "/" + std::to_string(band.n));
        const std::pair<int, int> found(band.m, band.n);
        EXPECT_TRUE(found == theoryPair(*grown.table, band.first)
                    || found == theoryPair(*grown.table, (band.first + band.last) / 2)
                    || found == theoryPair(*grown.table, band.last));
        if (c.expected != PairClass::none) {
            EXPECT_EQ(band.pairClass, c.expected);
        }
        EXPECT_EQ(band.rows, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Divergences, LatticePatterns,
    testing::Values(LatticeCase{"golden", "137.507764", "1200", PairClass::fibonacci},
                    // The outermost band has no elements beyond it: theory
                    // still gives 55/89 there.
                    LatticeCase{"goldenEndingMidBand", "137.507764", "1250", PairClass::fibonacci},
                    LatticeCase{"goldenLargest", "137.507764", "2000", PairClass::fibonacci},
                    LatticeCase{"lucas", "99.5016", "2000", PairClass::lucas},
                    // Noble angles of other families: 12/19, 19/31, 31/50, …
                    // and 9/14, 14/23, 23/37, …
                    LatticeCase{"nobleOfTwoTwo", "151.1354", "2000", PairClass::none},
                    LatticeCase{"nobleOfFourOne", "77.9551", "2000", PairClass::none},
                    LatticeCase{"goldenTurningBack", "222.492236", "1200", PairClass::fibonacci}),
    [](const testing::TestParamInfo<LatticeCase>& info) { return std::string(info.param.name); });

TEST(PatternAnalysis, GoldenPairsGrowOutwardThroughFibonacci)
{
    const Grown grown = fixedDivergence("137.507764");
    const PatternAnalysis analysis(*grown.table, grown.last, grown.divergences);
    const std::vector<PatternAnalysis::Band> bands = analysis.bandsOfSize();
    ASSERT_EQ(bands.size(), 12u);
    for (std::size_t b = 1; b < bands.size(); ++b) {
        EXPECT_GE(fibonacciIndex(bands[b].m), fibonacciIndex(bands[b - 1].m)) << b;
        EXPECT_NEAR(*bands[b].meanDivergence, 137.507764, 1e-9);
    }
    // At a radius r, a golden lattice's shortest joins have about
    // sqrt(8·pi·r·0.2764) as their difference: 13 or so near r = 25, 46
    // near r = 300.
    EXPECT_LE(bands.front().n, 21);
    EXPECT_GE(bands.back().m, 34);
    EXPECT_EQ(bands.front().pairClass, PairClass::fibonacci);
}

struct RowsCase {
    const char* name;
    const char* divergence;
    int rows;
};

class StraightRows : public testing::TestWithParam<RowsCase> {};

// A divergence of a whole fraction of a turn, 1/q, or all but, sets the
// elements in q rows with no spirals across them: nothing to mark. Two
// rows are distichous, the pair 1/1.
TEST_P(StraightRows, AreRowsWithNothingToMark)
{
    const RowsCase& c = GetParam();
    const Grown grown = fixedDivergence(c.divergence);
    const PatternAnalysis analysis(*grown.table, grown.last, grown.divergences);
    for (const PatternAnalysis::Band& band : analysis.bandsOfSize()) {
        SCOPED_TRACE(band.first);
        EXPECT_EQ(band.rows, c.rows);
        EXPECT_EQ(band.arms, 0);
        EXPECT_EQ(band.pairClass, c.rows == 2 ? PairClass::distichous : PairClass::rows);
        // Rows are no pair; two opposed ones are 1/1.
        EXPECT_EQ(band.m, c.rows == 2 ? 1 : 0);
        EXPECT_EQ(band.n, c.rows == 2 ? 1 : 0);
        EXPECT_FALSE(band.neighbourShare);
        // Near the centre the seeds join across the rows.
        EXPECT_GT(band.share, 0.9);
        EXPECT_FALSE(analysis.suggestMarking(band));
        for (const auto& [inner, outer] : analysis.pairJoins(band))
            EXPECT_EQ((outer - inner) % c.rows, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Divergences, StraightRows,
    testing::Values(RowsCase{"halfTurns", "180", 2}, RowsCase{"thirds", "120", 3},
                    RowsCase{"quarters", "90", 4}, RowsCase{"wholeTurns", "360", 1}),
    [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST(PatternAnalysis, RowsThatTurnAreSpiralArms)
{
    // Half a turn less half a degree: each of the two rows turns back a
    // degree every two elements and winds round the centre, its chain
    // slanting far from straight out. Two arms, nothing across them: no
    // pair (not 2/2), no rows, nothing to mark.
    const Grown grown = fixedDivergence("179.5");
    const PatternAnalysis analysis(*grown.table, grown.last, grown.divergences);
    const std::vector<PatternAnalysis::Band> bands = analysis.bandsOfSize();
    for (std::size_t b = 3; b < bands.size(); ++b) {
        SCOPED_TRACE(bands[b].first);
        EXPECT_EQ(bands[b].rows, 0);
        EXPECT_EQ(bands[b].arms, 2);
        EXPECT_EQ(bands[b].m, 0);
        EXPECT_EQ(bands[b].n, 0);
        EXPECT_EQ(bands[b].pairClass, PairClass::arms);
        EXPECT_GT(bands[b].share, 0.9);
        EXPECT_FALSE(analysis.suggestMarking(bands[b]));
    }
}

TEST(PatternAnalysis, TheDefaultPatternIsFibonacciThroughout)
{
    const Grown grown = grow({});
    ASSERT_EQ(grown.outcome.status, RunOutcome::Status::completed);
    const PatternAnalysis analysis(*grown.table, grown.last, grown.divergences);
    for (const PatternAnalysis::Band& band : analysis.bandsOfSize())
        EXPECT_EQ(band.pairClass, PairClass::fibonacci)
            << band.first << "-" << band.last << ": " << band.m << "/" << band.n;
}

TEST(PatternAnalysis, WhorlsAreMultijugate)
{
    // The golden angle shared out between k elements per whorl gives k
    // times the Fibonacci pairs. One family's joins then mix differences
    // (25 and 27 for 26 spirals, k = 2); its joins all stay between
    // neighbours, none much longer than the outer element's shortest
    // chord back.
    for (const int whorl : {2, 3, 4}) {
        SCOPED_TRACE("whorls of " + std::to_string(whorl));
        const int last = 2000;
        const auto table = whorled(137.50776405 / whorl, whorl, last);
        const PatternAnalysis analysis(*table, last, {});
        const std::vector<PatternAnalysis::Band> bands = analysis.bandsOfSize();
        for (std::size_t b = 1; b < bands.size(); ++b) {
            const PatternAnalysis::Band& band = bands[b];
            EXPECT_EQ(band.pairClass, PairClass::multijugate) << band.first << ": " << band.m << "/" << band.n;
            EXPECT_EQ(band.m % whorl, 0) << band.m;
            EXPECT_EQ(band.n % whorl, 0) << band.n;
            EXPECT_EQ(classifyPair(band.m / whorl, band.n / whorl), PairClass::fibonacci);
            const auto chord = [&table](int a, int b) {
                return std::hypot(table->x(a) - table->x(b), table->y(a) - table->y(b));
            };
            for (const auto& [inner, outer] : analysis.pairJoins(band)) {
                double shortest = HUGE_VAL;
                for (int j = 1; j < outer; ++j)
                    shortest = std::min(shortest, chord(outer, j));
                ASSERT_LT(chord(inner, outer), 2 * shortest) << inner << "-" << outer;
            }
        }
    }
}

// ---- Classes of named patterns -------------------------------------------

// A band's class in one letter: Fibonacci, Lucas, Multijugate, 2 for
// distichous, Other, Disordered, Rows, Arms, None.
char letterOf(PairClass pairClass)
{
    switch (pairClass) {
    case PairClass::fibonacci: return 'F';
    case PairClass::lucas: return 'L';
    case PairClass::multijugate: return 'M';
    case PairClass::distichous: return '2';
    case PairClass::other: return 'O';
    case PairClass::disordered: return 'D';
    case PairClass::rows: return 'R';
    case PairClass::arms: return 'A';
    case PairClass::none: break;
    }
    return 'N';
}

struct NamedPattern {
    const char* name;
    std::vector<std::pair<Parameter, std::string>> settings; // of a grown run
    const char* classes;       // one letter a band of 100, innermost first
    const char* pairs = "";    // the bands' pairs, where the case names them
    // Else a table built whorl by whorl: k elements spread evenly round
    // the turn, the whorls `divergence` apart; or, with k = 0, elements
    // turning by `divergence` and 360° - `divergence` in turn.
    double divergence = 0;
    int whorl = -1;
    int last = 2000;
};

// Elements that turn by `a` and by 360° - `a` in turn: two rows, on rays
// `a` apart.
std::unique_ptr<ElementTable> alternating(double a, int last)
{
    auto table = std::make_unique<ElementTable>();
    const double degToRad = computeDegToRad();
    for (int i = 1; i <= last; ++i)
        table->placeElement(i, (i / 2) * 360.0 + (i % 2) * a, degToRad);
    return table;
}

std::string lettersOf(const std::vector<PatternAnalysis::Band>& bands)
{
    std::string letters;
    for (const PatternAnalysis::Band& band : bands)
        letters += letterOf(band.pairClass);
    return letters;
}

std::string pairsOf(const std::vector<PatternAnalysis::Band>& bands)
{
    std::string text;
    for (const PatternAnalysis::Band& band : bands)
        text += (text.empty() ? "" : " ") + std::to_string(band.m) + "/" + std::to_string(band.n);
    return text;
}

void PrintTo(const NamedPattern& c, std::ostream* out) { *out << c.name; }

class NamedPatterns : public testing::TestWithParam<NamedPattern> {};

TEST_P(NamedPatterns, GetTheirClasses)
{
    const NamedPattern& c = GetParam();
    Grown grown;
    if (c.whorl > 0)
        grown.table = whorled(c.divergence, c.whorl, c.last);
    else if (c.whorl == 0)
        grown.table = alternating(c.divergence, c.last);
    else
        grown = grow(c.settings);
    const int last = c.whorl >= 0 ? c.last : grown.last;
    const PatternAnalysis analysis(*grown.table, last, grown.divergences);
    const std::vector<PatternAnalysis::Band> bands = analysis.bandsOfSize();
    EXPECT_EQ(lettersOf(bands), c.classes) << pairsOf(bands);
    if (*c.pairs) {
        EXPECT_EQ(pairsOf(bands), c.pairs);
    }
    for (const PatternAnalysis::Band& band : bands) {
        SCOPED_TRACE(std::to_string(band.first) + ": " + std::to_string(band.m) + "/"
                     + std::to_string(band.n));
        // A pair's two numbers differ; only two opposed rows are 1/1, and
        // only a disordered band shows two opposed families of one number.
        if (band.m == band.n && band.m > 0) {
            EXPECT_TRUE(band.pairClass == PairClass::distichous
                        || band.pairClass == PairClass::disordered);
        }
        // What is marked is an ordered pair of spirals.
        EXPECT_EQ(analysis.suggestMarking(band).has_value(),
                  band.m < band.n && band.pairClass != PairClass::disordered);
    }
}

constexpr double kGolden = 137.50776405;
constexpr double kLucasAngle = 99.50181;

INSTANTIATE_TEST_SUITE_P(
    Patterns, NamedPatterns,
    testing::Values(
        NamedPattern{"defaults", {}, "FFFFFFFFFFFF",
                     "8/13 13/21 21/34 21/34 34/55 34/55 34/55 34/55 34/55 34/55 34/55 34/55"},
        // The last band, 1901-2000, grows past the lattice: 55/87.
        NamedPattern{"defaultsTo2000", {{Parameter::Imax, "2000"}}, "FFFFFFFFFFFFFFFFFFFD"},
        NamedPattern{"stepsOfATenth", {{Parameter::stepsPerDegree, "10"}}, "FFFFFFFFFFFF"},
        NamedPattern{"lucasZone", {{Parameter::M, "96"}, {Parameter::MM, "104"}}, "LLLLLLLLLLLL",
                     "7/11 18/29 18/29 29/47 29/47 29/47 29/47 29/47 47/76 47/76 47/76 47/76"},
        NamedPattern{"lucasZoneTo2000",
                     {{Parameter::M, "96"}, {Parameter::MM, "104"}, {Parameter::Imax, "2000"}},
                     "LLLLLLLLLLLLLLLLLLLL"},
        // A lattice of no family, 15/22 to 37/59; its innermost band
        // (54 %) is ordered by the next one, which continues its 7/15.
        NamedPattern{"latticeOfNoFamily", {{Parameter::M, "45"}, {Parameter::MM, "55"}},
                     "OOOOOOOOOOOO"},
        // 24/41 and 41/65 between a centre at 49.8 % (below the least a
        // neighbour can lift, though 17/24 continues its 7/10) and an
        // outer band at 59.7 % whose 66/99, 33 times 2/3, continues
        // nothing: disordered, no multijugate.
        NamedPattern{"lastBandJustUnder", {{Parameter::M, "96"}, {Parameter::MM, "110"}},
                     "DOOOOOOOOOOD"},
        // A map's cell, disordered throughout: 41 to 57 %, ending in 50/75
        // (25 times 2/3) at 51 %.
        NamedPattern{"mapCell",
                     {{Parameter::M, "111.42857142857143"},
                      {Parameter::MM, "161.42857142857144"},
                      {Parameter::stepsPerDegree, "10"}},
                     "DDDDDDDDDDDD"},
        NamedPattern{"wideZone", {{Parameter::M, "105.71428571428571"}, {Parameter::MM, "180"}},
                     "DDDDDDDDDDDD"},
        NamedPattern{"widerZone", {{Parameter::M, "80"}, {Parameter::MM, "200"}}, "DDDDDDDDDDDD"},
        // One band of a disordered pattern reaches 60.3 % alone: ordered,
        // of no family.
        NamedPattern{"aBandJustOver", {{Parameter::M, "100"}, {Parameter::MM, "180"}},
                     "DDDDDDDODDDD"},
        // Seven arms turning slowly, nothing across them: no pair, no 7/7.
        NamedPattern{"sevenArms",
                     {{Parameter::f1, "7.542833298578189"},
                      {Parameter::f2, "1420.550237761032"},
                      {Parameter::f3, "1350.7414311310556"},
                      {Parameter::M, "154.55885033396135"},
                      {Parameter::MM, "184.55885033396135"},
                      {Parameter::Imax, "300"},
                      {Parameter::stepsPerDegree, "5"},
                      {Parameter::pc, "98.36688134633326"}},
                     "DAA", "2/7 0/0 0/0"},
        NamedPattern{"distichous", {{Parameter::M, "180"}, {Parameter::MM, "180"}}, "222222222222"},
        NamedPattern{"quarterTurns", {{Parameter::M, "90"}, {Parameter::MM, "90"}}, "RRRRRRRRRRRR"},
        // Two rows 100° apart are not two opposed ones.
        NamedPattern{"twoRowsNotOpposed", {}, "RRRRRRRRRRRR", "", 100, 0, 1200},
        // Whorls of k with the golden angle between them: k times the
        // Fibonacci pairs, each band confirmed by its neighbour. The
        // centre of whorls of 3 and 4 continues nothing.
        NamedPattern{"bijugate", {}, "MMMMMMMMMMMMMMMMMMMM",
                     "10/16 16/26 26/42 26/42 26/42 26/42 42/68 42/68 42/68 42/68 42/68 42/68 "
                     "42/68 42/68 42/68 42/68 42/68 68/110 68/110 68/110",
                     kGolden / 2, 2},
        NamedPattern{"trijugate", {}, "DMMMMMMMMMMMMMMMMMMM", "", kGolden / 3, 3},
        NamedPattern{"tetrajugate", {}, "DMMMMMMMMMMMMMMMMMMM", "", kGolden / 4, 4},
        // Twice the Lucas pairs; the centre's 7/14 is 7 times 1/2.
        NamedPattern{"bijugateLucas", {}, "DMMMMMMMMMMMMMMMMMMM", "", kLucasAngle / 2, 2},
        // Whorls of 6 show 18/30, 6 times 3/5, before 30/48: k beyond √n.
        NamedPattern{"whorlsOfSix", {}, "DOOMMMMMMMMMMMMMMMMM", "", kGolden / 6, 6},
        // One band, no neighbour to confirm its whorls: ordered, other.
        NamedPattern{"bijugateAlone", {}, "O", "", kGolden / 2, 2, 149}),
    [](const testing::TestParamInfo<NamedPattern>& info) { return std::string(info.param.name); });

TEST(PatternAnalysis, ALatticeBandsJoinsAreItsTwoFamilies)
{
    // In a lattice every element has its two spirals' neighbours among
    // its three nearest earlier ones: each element k of the band is joined
    // to k - m and to k - n, and nothing else is.
    const Grown grown = fixedDivergence("137.507764");
    const PatternAnalysis analysis(*grown.table, grown.last, grown.divergences);
    const PatternAnalysis::Band band = analysis.bandsOfSize()[7];
    std::vector<std::pair<int, int>> expected;
    for (int k = band.first; k <= band.last; ++k) {
        expected.emplace_back(k - band.m, k);
        expected.emplace_back(k - band.n, k);
    }
    std::vector<std::pair<int, int>> joins = analysis.pairJoins(band);
    std::sort(joins.begin(), joins.end(), [](const auto& a, const auto& b) {
        return a.second < b.second || (a.second == b.second && a.first > b.first);
    });
    EXPECT_EQ(joins, expected);
}

// ---- Bands and their numbers ------------------------------------------------

TEST(PatternAnalysis, BandsCoverEveryElementOnce)
{
    const Grown grown = fixedDivergence("137.507764", "1250");
    const PatternAnalysis analysis(*grown.table, grown.last, grown.divergences);
    const std::vector<PatternAnalysis::Band> bySize = analysis.bandsOfSize();
    ASSERT_EQ(bySize.size(), 13u);
    EXPECT_EQ(bySize.back().first, 1201);
    EXPECT_EQ(bySize.back().last, 1250);
    // Less than half a band left over joins the band before it.
    const Grown longer = fixedDivergence("137.507764", "1249");
    const std::vector<PatternAnalysis::Band> folded =
        PatternAnalysis(*longer.table, longer.last, longer.divergences).bandsOfSize();
    ASSERT_EQ(folded.size(), 12u);
    EXPECT_EQ(folded.back().first, 1101);
    EXPECT_EQ(folded.back().last, 1249);
    for (const int count : {1, 7, 12, 1250}) {
        const std::vector<PatternAnalysis::Band> bands = analysis.bands(count);
        ASSERT_EQ(static_cast<int>(bands.size()), count);
        int next = 1;
        int smallest = 1250, largest = 0;
        for (const PatternAnalysis::Band& band : bands) {
            EXPECT_EQ(band.first, next);
            next = band.last + 1;
            smallest = std::min(smallest, band.last - band.first + 1);
            largest = std::max(largest, band.last - band.first + 1);
            EXPECT_EQ(band.innerRadius, band.first / 4.0);
            EXPECT_EQ(band.outerRadius, band.last / 4.0);
        }
        EXPECT_EQ(next, 1251);
        EXPECT_LE(largest - smallest, 1);
    }
    EXPECT_TRUE(analysis.bands(0).empty());
    EXPECT_TRUE(analysis.bands(1251).empty());
    EXPECT_TRUE(analysis.bandsOfSize(0).empty());
}

TEST(PatternAnalysis, MeanDivergenceSkipsElementsWithoutOne)
{
    const auto table = whorled(137.5, 1, 20);
    std::vector<std::optional<double>> divergences(21);
    divergences[5] = 130;
    divergences[6] = 140;
    divergences[12] = 150;
    const PatternAnalysis analysis(*table, 20, divergences);
    const std::vector<PatternAnalysis::Band> bands = analysis.bands(2);
    EXPECT_EQ(bands[0].meanDivergence, 135);
    EXPECT_EQ(bands[1].meanDivergence, 150);
    // Shorter than the pattern: the rest have none.
    const PatternAnalysis shortList(*table, 20, {std::nullopt, std::nullopt, 10.0});
    EXPECT_FALSE(shortList.bands(2)[1].meanDivergence);
}

TEST(PatternAnalysis, SeedsAloneHaveNoPair)
{
    const Grown grown = grow({{Parameter::Imax, "3"}});
    const PatternAnalysis analysis(*grown.table, 3, grown.divergences);
    const std::vector<PatternAnalysis::Band> bands = analysis.bandsOfSize();
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].contacts, 0);
    EXPECT_EQ(bands[0].pairClass, PairClass::none);
    EXPECT_FALSE(analysis.suggestMarking(bands[0]));
}

// ---- Marking suggestions ----------------------------------------------------

TEST(PatternAnalysis, SuggestsThePeriodsOfTheThreeShortestSpirals)
{
    struct Case {
        const char* divergence;
        const char* imax;
        std::vector<int> sequence;
    };
    for (const Case& c : {Case{"137.507764", "1200", {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233}},
                          Case{"137.507764", "2000", {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233}},
                          Case{"99.5016", "1200", {1, 3, 4, 7, 11, 18, 29, 47, 76, 123, 199, 322}}}) {
        SCOPED_TRACE(std::string(c.divergence) + " to " + c.imax);
        const Grown grown = fixedDivergence(c.divergence, c.imax);
        const PatternAnalysis analysis(*grown.table, grown.last, grown.divergences);
        const PatternAnalysis::Band outer = analysis.bandsOfSize().back();
        const std::optional<PatternAnalysis::Marking> marking = analysis.suggestMarking(outer);
        ASSERT_TRUE(marking);
        // Theory's answer, from the lattice itself: the three terms of the
        // sequence with the shortest chords back from the band's middle.
        const int middle = (outer.first + outer.last) / 2;
        const auto chord = [&](int d) {
            const ElementTable& t = *grown.table;
            return std::hypot(t.x(middle) - t.x(middle - d), t.y(middle) - t.y(middle - d));
        };
        std::vector<int> terms = c.sequence;
        std::sort(terms.begin(), terms.end(), [&](int a, int b) { return chord(a) < chord(b); });
        std::vector<int> shortest(terms.begin(), terms.begin() + 3);
        std::sort(shortest.begin(), shortest.end());
        EXPECT_EQ((std::vector<int>{marking->a, marking->b, marking->c}), shortest);
    }
}

TEST(PatternAnalysis, SuggestsNothingForADisorderedBand)
{
    const Grown grown = grow({{Parameter::M, "100"}, {Parameter::MM, "180"}});
    const PatternAnalysis analysis(*grown.table, grown.last, grown.divergences);
    const PatternAnalysis::Band outer = analysis.bandsOfSize().back();
    EXPECT_LT(outer.share, PatternAnalysis::kOrderedShare);
    EXPECT_EQ(outer.pairClass, PairClass::disordered);
    EXPECT_FALSE(analysis.suggestMarking(outer));
}

TEST(PatternAnalysis, AnUnclearPairHasNoClass)
{
    // A disordered outer band whose most joined families happen to number
    // 45 and 72: nine times 5/8, a factor too large for its numbers alone
    // to be multijugate.
    const Grown wide = grow({{Parameter::M, "105.71428571428571"}, {Parameter::MM, "180"}});
    const PatternAnalysis::Band outer =
        PatternAnalysis(*wide.table, wide.last, wide.divergences).bandsOfSize().back();
    ASSERT_EQ(outer.m, 45);
    ASSERT_EQ(outer.n, 72);
    EXPECT_EQ(classifyPair(outer.m, outer.n), PairClass::other);
    EXPECT_EQ(outer.pairClass, PairClass::disordered);
    // A map's cell whose outer band's 52/84 is four times 13/21, at 56 %
    // beside a band that continues nothing of it: no tetrajugy either.
    const Grown cell = grow({{Parameter::M, "157.2"}, {Parameter::MM, "186.41176470588235"}});
    const std::vector<PatternAnalysis::Band> bands =
        PatternAnalysis(*cell.table, cell.last, cell.divergences).bandsOfSize();
    ASSERT_EQ(bands.back().m, 52);
    ASSERT_EQ(bands.back().n, 84);
    EXPECT_EQ(classifyPair(52, 84), PairClass::multijugate);
    EXPECT_GE(bands.back().share, PatternAnalysis::kSupportedShare);
    EXPECT_LT(bands.back().share, PatternAnalysis::kOrderedShare);
    EXPECT_FALSE(bands.back().neighbourShare);
    EXPECT_EQ(bands.back().pairClass, PairClass::disordered);
}

// ---- The outermost band on its own ------------------------------------------

void expectSameBand(const PatternAnalysis::Band& band, const PatternAnalysis::Band& expected)
{
    EXPECT_EQ(band.first, expected.first);
    EXPECT_EQ(band.last, expected.last);
    EXPECT_EQ(band.innerRadius, expected.innerRadius);
    EXPECT_EQ(band.outerRadius, expected.outerRadius);
    EXPECT_EQ(band.contacts, expected.contacts);
    EXPECT_EQ(band.m, expected.m);
    EXPECT_EQ(band.n, expected.n);
    EXPECT_EQ(band.share, expected.share);
    EXPECT_EQ(band.neighbourShare, expected.neighbourShare);
    EXPECT_EQ(band.pairClass, expected.pairClass);
    EXPECT_EQ(band.rows, expected.rows);
    EXPECT_EQ(band.arms, expected.arms);
    EXPECT_EQ(band.meanDivergence, expected.meanDivergence);
    EXPECT_EQ(band.joinSteps, expected.joinSteps);
    EXPECT_EQ(band.nSteps, expected.nSteps);
}

struct OutermostCase {
    const char* name;
    std::vector<std::pair<Parameter, std::string>> settings; // of a grown run
    double whorlDivergence = 0; // else a whorled table, whorls of `whorl`
    int whorl = 0;
    int last = -1; // the elements analysed; -1 for those the run showed
};

class OutermostBand : public testing::TestWithParam<OutermostCase> {};

// Alone, the last band is what the whole analysis gives as its last one,
// to the last bit, whatever the band size, and nothing where it gives none.
TEST_P(OutermostBand, IsTheLastOfTheBandsOfSize)
{
    const OutermostCase& c = GetParam();
    Grown grown;
    if (c.whorl > 0) {
        grown.table = whorled(c.whorlDivergence, c.whorl, std::clamp(c.last, 0, kMaxElement));
        for (int i = 0; i <= c.last; ++i)
            grown.divergences.push_back(i < 4 ? std::nullopt : std::optional<double>(c.whorlDivergence));
    } else {
        grown = grow(c.settings);
    }
    const int last = c.last >= 0 ? c.last : grown.last;
    const PatternAnalysis analysis(*grown.table, last, grown.divergences);
    for (const int size : {1, 7, 99, 100, 101, 149, 150, 1000, 5000, 0, -3}) {
        SCOPED_TRACE(size);
        const std::vector<PatternAnalysis::Band> bands = analysis.bandsOfSize(size);
        const std::optional<PatternAnalysis::Band> alone = analysis.lastBandOfSize(size);
        const std::optional<PatternAnalysis::Band> outermost =
            PatternAnalysis::outermostBand(*grown.table, last, grown.divergences, size);
        ASSERT_EQ(alone.has_value(), !bands.empty());
        ASSERT_EQ(outermost.has_value(), !bands.empty());
        if (bands.empty())
            continue;
        expectSameBand(*alone, bands.back());
        expectSameBand(*outermost, bands.back());
    }
    // The default band size, as a map reads it.
    const std::vector<PatternAnalysis::Band> bands = analysis.bandsOfSize();
    const auto outermost = PatternAnalysis::outermostBand(*grown.table, last, grown.divergences);
    ASSERT_EQ(outermost.has_value(), !bands.empty());
    if (outermost)
        expectSameBand(*outermost, bands.back());
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, OutermostBand,
    testing::Values(
        OutermostCase{"defaults", {}},
        OutermostCase{"goldenDivergence", {{Parameter::M, "137.507764"}, {Parameter::MM, "137.507764"}}},
        OutermostCase{"disordered", {{Parameter::M, "100"}, {Parameter::MM, "180"}}},
        OutermostCase{"unclearPair", {{Parameter::M, "105.71428571428571"}, {Parameter::MM, "180"}}},
        OutermostCase{"straightRows", {{Parameter::M, "180"}, {Parameter::MM, "180"}}},
        OutermostCase{"lastBandFolded", {{Parameter::Imax, "1249"}}},
        OutermostCase{"lastBandOwn", {{Parameter::Imax, "1250"}}},
        OutermostCase{"underOneBand", {{Parameter::Imax, "60"}}},
        OutermostCase{"oneGrownElement", {{Parameter::Imax, "4"}}},
        OutermostCase{"seedsAlone", {{Parameter::Imax, "3"}}, 0, 0, 3},
        OutermostCase{"noElements", {{Parameter::Imax, "3"}}, 0, 0, 0},
        // Faulted runs: element 2001 does not fit the table, and a run
        // without steps faults before its first grown element.
        OutermostCase{"faultedPastTheTable", {{Parameter::Imax, "2001"}}},
        OutermostCase{"faultedAtTheFirstGrown", {{Parameter::stepsPerDegree, "0"}}, 0, 0, 3},
        OutermostCase{"faultedMeanDivisor", {{Parameter::Imax, "160"}}},
        OutermostCase{"bijugateWhorls", {}, 137.5, 2, 1000},
        OutermostCase{"distichousWhorls", {}, 180, 1, 1200},
        OutermostCase{"lastPastTheTable", {}, 137.5, 1, 5000}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
