// Properties of whole drawing runs over thousands of random parameter sets.
// The generator is seeded, so every case comes back the same; a failure
// names its case and the texts it ran, which replay it on their own.
#include "drawingrun.h"
#include "elementtable.h"
#include "fakeview.h"
#include "plainnumberlocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Call = RecordingSurface::Call;

constexpr std::uint64_t kSeed = 20251222;
constexpr int kCases = 3000;

// A fill no run sets, so that circles drawn before the run's first setFill
// show that they kept the surface's fill.
constexpr FillMode kFillBefore = FillMode::solidColour(1, 2, 3);
constexpr FillMode kRed = FillMode::solidColour(255, 0, 0);
constexpr FillMode kGreen = FillMode::solidColour(0, 255, 0);
constexpr FillMode kBlue = FillMode::solidColour(0, 0, 255);

class CaseGenerator {
public:
    explicit CaseGenerator(int index)
    {
        std::seed_seq seeds{kSeed, static_cast<std::uint64_t>(index)};
        random_.seed(seeds);
    }

    RunParameters next()
    {
        RunParameters p;
        p.f1 = uniform(-1000, 1e6);
        p.f2 = uniform(-1000, 1e6);
        // Mostly usual starts; some that make the first zone negative, and
        // some so large that the candidate circles swamp every clearance
        // and no candidate wins.
        p.f3 = chance(0.05)   ? uniform(-400, 0)
               : chance(0.03) ? uniform(3e8, 1e9)
                              : uniform(0, 5000);
        p.M = std::round(uniform(-20, 200) * 4) / 4;
        p.MM = chance(0.1) ? p.M : p.M + std::round(uniform(-30, 30));
        const double steps[] = {1, 2, 3, 0.5, 0.25, 1.5, 0.7, -1, -2, -0.5};
        p.stepsPerDegree = chance(0.01) ? 0 : steps[index(std::size(steps))];
        p.A = period();
        p.B = period();
        p.C = period();
        // Long runs are costly; a few reach and pass the table's end.
        p.Imax = chance(0.03)   ? std::round(uniform(1990, 2010))
                 : chance(0.1) ? uniform(-10, 300)
                               : std::round(uniform(-5, 300));
        p.pc = chance(0.1) ? 0 : std::round(uniform(-20, 120));
        return p;
    }

private:
    double uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    std::size_t index(std::size_t n)
    {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    // Mostly whole periods that fall due; also periods that never do.
    double period()
    {
        const double odd[] = {0, -3, 21.5, 1e6, 1, 2};
        return chance(0.8) ? std::round(uniform(1, 60)) : odd[index(std::size(odd))];
    }

    std::mt19937_64 random_;
};

// The fill that the last period falling due at grown element g gives, in
// the order A, B, C; transparent when none does.
FillMode expectedFill(const RunParameters& p, int g)
{
    FillMode fill = FillMode::transparent();
    const auto due = [g](double period) {
        return period >= 1 && period == std::floor(period)
               && g % static_cast<long long>(period) == 0;
    };
    if (due(p.A))
        fill = kRed;
    if (due(p.B))
        fill = kGreen;
    if (due(p.C))
        fill = kBlue;
    return fill;
}

// The divergence that a progress line shows, nothing for an unset one.
std::optional<double> shownDivergence(const std::string& line, const NumberLocale& locale)
{
    const std::size_t gap = line.find("   ");
    if (gap == std::string::npos)
        return std::nullopt;
    const std::string tail = line.substr(gap + 3);
    if (tail.empty())
        return std::nullopt;
    return locale.toNumber(tail);
}

bool sameElement(const ElementTable& a, const ElementTable& b, int k)
{
    return a.angle(k) == b.angle(k) && a.distance(k) == b.distance(k) && a.x(k) == b.x(k)
           && a.y(k) == b.y(k) && a.radius(k) == b.radius(k);
}

// What the cases reached, so that the test shows it covered each situation.
struct Coverage {
    std::map<std::string, int> outcomes;
    int wins = 0;
    int elementsWithoutWin = 0;
    int downwardWins = 0;
    int marked[3] = {0, 0, 0};
};

std::string outcomeName(const RunOutcome& outcome)
{
    if (outcome.status == RunOutcome::Status::completed)
        return "completed";
    if (outcome.status == RunOutcome::Status::closing)
        return "closing";
    const char* kinds[] = {"notANumber", "indexOutOfRange", "divisionByZero",
                           "overflow",   "invalidArgument", "operationFailed"};
    return kinds[static_cast<int>(outcome.faultKind)];
}

// Runs one case on the shared table and checks it; returns the first
// property it breaks, or nothing.
std::string checkCase(const RunParameters& p, ElementTable& table, Coverage& coverage)
{
    const PlainNumberLocale locale;
    FakeView view;
    for (const Parameter parameter : kReadOrder)
        view.set(parameter, locale.toText(p[parameter]));
    view.canvas.fill = kFillBefore;
    const ElementTable before = table;
    const RunOutcome outcome = DrawingRun(view, table, locale).run();
    ++coverage.outcomes[outcomeName(outcome)];

    if (outcome.status != RunOutcome::Status::completed
        && (outcome.status != RunOutcome::Status::faulted
            || outcome.faultKind == FaultKind::operationFailed))
        return "ended " + outcomeName(outcome) + ": " + faultCauseName(outcome.fault.cause);

    const std::vector<Call> circles = view.canvas.circles();
    const int placed = static_cast<int>(circles.size());

    // Index 0 is never written; nothing beyond the last placed element is
    // (the seed angles are stored as their fields are read).
    if (!sameElement(table, before, 0))
        return "element 0 was written";
    for (int k = std::max(placed, 3) + 1; k <= kMaxElement; ++k)
        if (!sameElement(table, before, k))
            return "element " + std::to_string(k) + " beyond the last placed one ("
                   + std::to_string(placed) + ") was written";
    for (int k = placed + 1; k <= 3; ++k)
        if (table.distance(k) != before.distance(k) || table.x(k) != before.x(k))
            return "seed " + std::to_string(k) + " was placed without a circle";

    // Seeds keep the fill the surface had; each grown element takes the
    // fill of the last period due at it.
    for (int i = 1; i <= placed; ++i) {
        const FillMode expected = i <= 3 ? kFillBefore : expectedFill(p, i - 3);
        if (!(circles[static_cast<std::size_t>(i - 1)].fill == expected))
            return "element " + std::to_string(i) + " drawn with the wrong fill";
        const FillMode marks[] = {kRed, kGreen, kBlue};
        for (int c = 0; c < 3; ++c)
            coverage.marked[c] += i > 3 && expected == marks[c];
    }

    // Each grown element lies in its zone, past the previous element, with
    // the divergence its progress line shows; or, where no candidate won,
    // repeats the last winner's angle and divergence.
    const bool upward = p.stepsPerDegree > 0;
    std::optional<double> lastAngle;
    std::optional<double> lastDivergence;
    for (int i = 4; i <= placed; ++i) {
        const double previous = table.angle(i - 1);
        const double zoneStart = previous + p.M;
        const double zoneEnd = previous + p.MM;
        const double angle = table.angle(i);
        const std::optional<double> divergence =
            shownDivergence(view.progress[static_cast<std::size_t>(i - 4)], locale);
        const bool inZone = upward ? zoneStart <= angle && angle <= zoneEnd
                                   : zoneEnd <= angle && angle <= zoneStart;
        const bool won = inZone && divergence && *divergence == angle - previous;
        const bool zoneHasCandidates = upward ? zoneStart <= zoneEnd : zoneStart >= zoneEnd;
        // Below some 1e8 degrees no candidate circle is large enough to
        // bring every clearance down to -5000, so a candidate always wins.
        const bool mustWin =
            zoneHasCandidates && std::max(std::abs(zoneStart), std::abs(zoneEnd)) < 1e7;
        if (won) {
            // The zone's ends are rounded sums, and so is the divergence.
            const double slack = 4 * std::numeric_limits<double>::epsilon()
                                 * (std::abs(previous) + std::abs(p.M) + std::abs(p.MM));
            if (*divergence < std::min(p.M, p.MM) - slack
                || *divergence > std::max(p.M, p.MM) + slack)
                return "element " + std::to_string(i) + ": divergence outside the zone";
            lastAngle = angle;
            lastDivergence = divergence;
            ++coverage.wins;
            coverage.downwardWins += !upward;
            continue;
        }
        if (mustWin)
            return "element " + std::to_string(i) + ": no candidate won in a zone that has some";
        if (angle != lastAngle.value_or(0) || divergence != lastDivergence)
            return "element " + std::to_string(i)
                   + ": without a win it must repeat the last winner's angle and divergence";
        ++coverage.elementsWithoutWin;
    }
    return {};
}

std::string describe(const RunParameters& p)
{
    const PlainNumberLocale locale;
    std::string text;
    for (const Parameter parameter : kReadOrder)
        text += std::string(parameterName(parameter)) + "=" + locale.toText(p[parameter]) + " ";
    return text;
}

TEST(CoreProperties, HoldOverRandomParameterSets)
{
    // One table for every case, as the window keeps one: each run finds
    // what the earlier ones left. Its entry 0 gets a mark of our own.
    ElementTable table;
    table.setAngle(0, 12345.5);
    Coverage coverage;
    for (int index = 0; index < kCases; ++index) {
        const RunParameters p = CaseGenerator(index).next();
        const std::string problem = checkCase(p, table, coverage);
        ASSERT_EQ(problem, "") << "case " << index << ": " << describe(p);
    }
    EXPECT_EQ(table.angle(0), 12345.5);

    // The cases reached every ending and every situation the properties
    // speak of.
    for (const char* name : {"completed", "indexOutOfRange", "divisionByZero", "invalidArgument"})
        EXPECT_GT(coverage.outcomes[name], 0) << name;
    EXPECT_GT(coverage.wins, 100000);
    EXPECT_GT(coverage.downwardWins, 10000);
    EXPECT_GT(coverage.elementsWithoutWin, 1000);
    for (const int marked : coverage.marked)
        EXPECT_GT(marked, 1000);
}

} // namespace
