/*
 * Runs whole drawings against a view that records what it is asked to do, then checks the outcome,
 * the texts written, the circles drawn and the table left behind. A run clears the canvas, blanks
 * the average, reads its fields in order and draws elements 1 to 3 as seeds. From element 4 on it
 * searches an angle, shows the divergence, draws the circle and yields, and the mean comes last. A
 * fault, or a yield or poll that says stop, ends it on the spot. View and table outlive a run, so
 * tests that repeat or nest runs on one harness check what carries over.
 */
#include "divergencesearch.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "fakeview.h"
#include "plainnumberlocale.h"
#include "runtexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Call = RecordingSurface::Call;

// In these tests red marks the period A, green B and blue C, counted from the third seed: by
// default element 24 is the first red one, 37 the first green and 58 the first blue.
constexpr FillMode kRed = FillMode::solidColour(255, 0, 0);
constexpr FillMode kGreen = FillMode::solidColour(0, 255, 0);
constexpr FillMode kBlue = FillMode::solidColour(0, 0, 255);

// Holds what a run works on, so that a test can set fields before it and look at the view, table
// and outcome after it.
struct Harness {
    FakeView view;
    ElementTable table;
    PlainNumberLocale locale;
    RunOutcome outcome;

    // Each call builds a new DrawingRun over the same view, table and locale. Parameters are read
    // again from the view's fields, while the canvas fill and the table entries stay as the last
    // run left them. The outcome is also kept, so a test may ignore the return value and read it
    // later.
    RunOutcome go() { return outcome = DrawingRun(view, table, locale).run(); }
};

int countFill(const std::vector<Call>& circles, const FillMode& fill)
{
    return static_cast<int>(
        std::count_if(circles.begin(), circles.end(), [&](const Call& c) { return c.fill == fill; }));
}

// One default run serves the whole fixture, so its tests may only read the harness. A test that
// changed a field or ran again would make the others depend on the order they execute in.
class DefaultRun : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        run = new Harness;
        run->go();
    }
    static void TearDownTestSuite() { delete run; }
    static Harness* run;
};

Harness* DefaultRun::run = nullptr;

TEST_F(DefaultRun, Completes)
{
    EXPECT_EQ(run->outcome.status, RunOutcome::Status::completed) << faultCauseName(run->outcome.fault.cause);
    // One yield for each grown element: 1200 less the 3 seeds.
    EXPECT_EQ(run->view.yields, 1197);
}

TEST_F(DefaultRun, ReadsEachFieldOnceInOrder)
{
    EXPECT_EQ(run->view.reads, std::vector<Parameter>(kReadOrder.begin(), kReadOrder.end()));
}

TEST_F(DefaultRun, ReportsTheKnownDivergences)
{
    const std::vector<std::string> expected = {"4   150",  "5   130",  "6   130",  "7   150",
                                               "8   145",  "9   141",  "10   148", "11   142",
                                               "12   145", "13   145", "14   143", "15   145"};
    // Must stop the test when lines are missing, because the range below reads twelve lines from
    // the beginning without a check of its own.
    ASSERT_GE(run->view.progress.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(run->view.progress.begin(),
                                       run->view.progress.begin() + 12),
              expected);
    EXPECT_EQ(run->view.progress.size(), 1197u);
    EXPECT_EQ(run->view.progress.back(), "1200   137");
}

TEST_F(DefaultRun, PlacesTheFirstGrownElements)
{
    // Each angle is the previous one plus the divergence on its progress line, starting from seed
    // 3 at 1440: 1440 + 150 = 1590, then + 130 = 1720, + 130 = 1850 and + 150 = 2000.
    EXPECT_EQ(run->table.angle(4), 1590);
    EXPECT_EQ(run->table.angle(5), 1720);
    EXPECT_EQ(run->table.angle(6), 1850);
    EXPECT_EQ(run->table.angle(7), 2000);
    EXPECT_EQ(run->table.distance(1200), 300);
}

TEST_F(DefaultRun, WritesTheMeanDivergence)
{
    ASSERT_EQ(run->view.averages.size(), 2u);
    // The blank is written at the start of the run, so a run that ends early leaves no mean of an
    // older drawing on show.
    EXPECT_EQ(run->view.averages.front(), "");
    // Only elements from 161 on are summed, and the divisor is Imax - 160. Here the sum is 143010
    // and the divisor 1040, which gives 137.5096....
    EXPECT_EQ(run->view.averages.back(), "137.5096153846154");
    EXPECT_EQ(run->locale.toNumber(run->view.averages.back()), 137.5096153846154);
}

TEST_F(DefaultRun, ClearsThenDrawsEveryElementAroundThePatternCentre)
{
    const auto& calls = run->view.canvas.calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().kind, Call::Kind::clear);
    const auto circles = run->view.canvas.circles();
    ASSERT_EQ(circles.size(), 1200u);
    for (int i = 1; i <= 1200; ++i) {
        // Circles are recorded in drawing order and elements are drawn by rising index, so element
        // i is the circle at i - 1.
        const Call& c = circles[static_cast<std::size_t>(i - 1)];
        // The sum is made in double and narrowed once at the end. Exact equality holds only if the
        // expected value is rounded in that same order.
        EXPECT_EQ(c.x, static_cast<float>(350 + run->table.x(i)));
        EXPECT_EQ(c.y, static_cast<float>(350 + run->table.y(i)));
        EXPECT_EQ(c.radius, static_cast<float>(run->table.radius(i)));
    }
}

TEST_F(DefaultRun, MarksEveryPeriodWithTheLastMatchWinning)
{
    const auto circles = run->view.canvas.circles();
    const auto fillOf = [&](int i) { return circles[static_cast<std::size_t>(i - 1)].fill; };
    // Among the 1197 grown elements 57 fall on A, 35 on B and 21 on C. Element 717 (3 + 714) falls
    // on A and B and turns green, 1158 (3 + 1155) falls on A and C and turns blue, which leaves 55
    // red ones.
    EXPECT_EQ(countFill(circles, kRed), 55);
    EXPECT_EQ(countFill(circles, kGreen), 35);
    EXPECT_EQ(countFill(circles, kBlue), 21);
    EXPECT_EQ(fillOf(1), FillMode::transparent()); // a new surface starts transparent
    EXPECT_EQ(fillOf(23), FillMode::transparent());
    EXPECT_EQ(fillOf(24), kRed);
    EXPECT_EQ(fillOf(37), kGreen);
    EXPECT_EQ(fillOf(58), kBlue);
    EXPECT_EQ(fillOf(717), kGreen); // A and B
    EXPECT_EQ(fillOf(1158), kBlue); // A and C
    EXPECT_EQ(fillOf(1200), kRed);
}

// Recorded from this implementation once its divergences, angles, mean and
// marks matched the known values above; any change in what a default run
// draws, or in which order, changes it.
TEST_F(DefaultRun, DrawsExactlyTheRecordedSequence)
{
    // The number agrees with one clear, 1200 circles, a reset to transparent for each of the 1197
    // grown elements and 113 fills for period matches (57 + 35 + 21).
    EXPECT_EQ(run->view.canvas.calls.size(), 2511u);
    EXPECT_EQ(run->view.canvas.fingerprint(), 0xaba9a01d0525c6feull);
}

TEST(DrawingRun, NextRunSeedsTakeTheFillTheLastOneLeft)
{
    Harness run;
    run.go();
    run.view.canvas.calls.clear();
    run.go();
    const auto circles = run.view.canvas.circles();
    // Element 1200 ended the first run in red. Seeds are drawn without choosing a fill, so all
    // three take that red over.
    EXPECT_EQ(circles[0].fill, kRed);
    EXPECT_EQ(circles[1].fill, kRed);
    EXPECT_EQ(circles[2].fill, kRed);
    // The first grown element resets the fill before it is drawn, and 4 falls on no period, so the
    // leftover red stops here.
    EXPECT_EQ(circles[3].fill, FillMode::transparent());
}

TEST(DrawingRun, RunWithoutGrownElementsLeavesTheFillAlone)
{
    Harness run;
    run.view.set(Parameter::Imax, "24");
    run.go();
    run.view.set(Parameter::Imax, "3");
    run.go();
    // Element 24 is the last one of the first run and is red. The second run draws just the seeds,
    // which neither set nor reset the fill.
    EXPECT_EQ(run.view.canvas.fill, kRed);
}

TEST(DrawingRun, EqualZoneEndsGiveOneCandidateThatAlwaysWins)
{
    Harness run;
    run.view.set(Parameter::M, "140");
    run.view.set(Parameter::MM, "140");
    run.view.set(Parameter::Imax, "300");
    ASSERT_EQ(run.go().status, RunOutcome::Status::completed);
    for (std::size_t k = 0; k < run.view.progress.size(); ++k)
        EXPECT_EQ(run.view.progress[k], std::to_string(k + 4) + "   140");
    // Elements 161 to 300 contribute 140 each, and the divisor 300 - 160 is 140 as well, so the
    // mean is exactly the one divergence.
    EXPECT_EQ(run.view.averages.back(), "140");
}

struct EmptyZoneCase {
    const char* name;
    const char* M;
    const char* MM;
    const char* stepsPerDegree;
};

class EmptyZone : public testing::TestWithParam<EmptyZoneCase> {};

// With no candidate in any search there is never a winner to carry over from an earlier element,
// so each grown element falls back to angle 0 and the run still completes.
TEST_P(EmptyZone, PlacesEveryGrownElementAtAngleZero)
{
    Harness run;
    run.view.set(Parameter::M, GetParam().M);
    run.view.set(Parameter::MM, GetParam().MM);
    run.view.set(Parameter::stepsPerDegree, GetParam().stepsPerDegree);
    run.view.set(Parameter::Imax, "200");
    ASSERT_EQ(run.go().status, RunOutcome::Status::completed);
    // A missing divergence is written as nothing after the three spaces, not as 0, which would
    // read like a real result.
    EXPECT_EQ(run.view.progress.front(), "4   ");
    EXPECT_EQ(run.view.progress.back(), "200   ");
    for (int i = 4; i <= 200; ++i) {
        EXPECT_EQ(run.table.angle(i), 0);
        EXPECT_EQ(run.table.y(i), 0);
        // At angle 0 the cosine is exactly 1 and the sine 0, so x is the plain distance, a quarter
        // for each index, and exact comparison is fine.
        EXPECT_EQ(run.table.x(i), i / 4.0);
    }
    // Missing divergences add nothing to the sum, so elements 161 to 200 give 0 over a divisor of
    // 40.
    EXPECT_EQ(run.view.averages.back(), "0");
}

// The sign of the step decides which zone is empty: going up, the start at 150 is already past the
// end at 130; going down, the start at 130 is already below the end at 150.
INSTANTIATE_TEST_SUITE_P(Zones, EmptyZone,
                         testing::Values(EmptyZoneCase{"upward_step_zone_reversed", "150", "130", "1"},
                                         EmptyZoneCase{"downward_step", "130", "150", "-1"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ImaxCase {
    const char* name;
    const char* Imax;
    RunOutcome::Status status;
    int circles;
    const char* lastProgress;     // nullptr: no grown element, the line is untouched
    const char* average;          // the last average text; nullptr: any number
};

class ImaxBounds : public testing::TestWithParam<ImaxCase> {};

// Imax is compared with its fraction kept, both as the limit of the loop and in the mean's
// divisor, so 160 and 160.5 draw the same elements but end differently.
TEST_P(ImaxBounds, GrowsUpToTheLastWholeIndexNotAboveImax)
{
    const ImaxCase& c = GetParam();
    Harness run;
    run.view.set(Parameter::Imax, c.Imax);
    run.go();
    EXPECT_EQ(run.outcome.status, c.status) << faultCauseName(run.outcome.fault.cause);
    EXPECT_EQ(static_cast<int>(run.view.canvas.circles().size()), c.circles);
    if (c.lastProgress) {
        ASSERT_FALSE(run.view.progress.empty());
        // Tests that the line starts with the expected text: rfind limited to position 0 can match
        // nowhere else. Cases ending in spaces thus pin the element and leave its divergence open.
        EXPECT_EQ(run.view.progress.back().rfind(c.lastProgress, 0), 0u)
            << run.view.progress.back();
    } else {
        EXPECT_TRUE(run.view.progress.empty());
    }
    if (c.average)
        EXPECT_EQ(run.view.averages.back(), c.average);
    else
        EXPECT_TRUE(run.locale.toNumber(run.view.averages.back()).has_value());
}

using S = RunOutcome::Status;
// Below 161 the sum is 0, so the mean is 0 whenever the divisor is not: 10.7 gives 0 / -149.3 and
// 160.5 gives 0 / 0.5, while 160 gives 0 / 0 and faults. With 161 the one summed divergence, 139,
// is divided by 1. Past the table, 2001 and 1e300 both stop at element 2001, whose line is shown
// before placing it fails.
INSTANTIATE_TEST_SUITE_P(
    Imax, ImaxBounds,
    testing::Values(ImaxCase{"below_4", "3", S::completed, 3, nullptr, "0"},
                    ImaxCase{"zero", "0", S::completed, 3, nullptr, "0"},
                    ImaxCase{"negative", "-5", S::completed, 3, nullptr, "0"},
                    ImaxCase{"one_grown", "4", S::completed, 4, "4   150", "0"},
                    ImaxCase{"fractional", "10.7", S::completed, 10, "10   148", "0"},
                    ImaxCase{"exactly_160_divides_by_zero", "160", S::faulted, 160, "160   ", ""},
                    ImaxCase{"between_160_and_161", "160.5", S::completed, 160, "160   ", "0"},
                    ImaxCase{"first_summed_element", "161", S::completed, 161, "161   139", "139"},
                    ImaxCase{"full_table", "2000", S::completed, 2000, "2000   ", nullptr},
                    ImaxCase{"fraction_past_the_table", "2000.9", S::completed, 2000, "2000   ", nullptr},
                    ImaxCase{"past_the_table", "2001", S::faulted, 2000, "2001   ", ""},
                    ImaxCase{"far_past_the_table", "1e300", S::faulted, 2000, "2001   ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    std::vector<std::pair<Parameter, const char*>> fields;
    FaultKind kind;
    // Includes the field that failed: a bad f1 gives 1, a bad M, fourth in the order, gives 4. A
    // run that gets past reading has read all 11.
    std::size_t fieldsRead;
    std::size_t circles;
    std::size_t progressLines;
    FaultFacts facts;
};

class Faults : public testing::TestWithParam<FaultCase> {};

// A fault stops the run where it happens: the canvas and the lines show
// what the run had done up to there, and nothing after it.
TEST_P(Faults, StopTheRunWhereTheyHappen)
{
    const FaultCase& c = GetParam();
    Harness run;
    for (const auto& [parameter, text] : c.fields)
        run.view.set(parameter, text);
    // A line already on the view shows that a run adds to the progress and does not clear it,
    // hence the extra 1 in the count below.
    run.view.progress.push_back("previous run");
    run.go();
    ASSERT_EQ(run.outcome.status, RunOutcome::Status::faulted);
    EXPECT_EQ(run.outcome.faultKind, c.kind) << faultCauseName(run.outcome.fault.cause);
    EXPECT_EQ(run.outcome.fault.kind, c.kind);
    EXPECT_EQ(run.outcome.fault.cause, c.facts.cause) << faultCauseName(run.outcome.fault.cause);
    EXPECT_EQ(run.outcome.fault.field, c.facts.field);
    EXPECT_EQ(run.outcome.fault.text, c.facts.text);
    EXPECT_EQ(run.outcome.fault.element, c.facts.element);
    EXPECT_EQ(run.outcome.fault.value, c.facts.value);
    // The quantity is compared for this cause alone, since the other expected facts leave it
    // unset.
    if (c.facts.cause == FaultCause::nonFiniteResult) {
        EXPECT_EQ(run.outcome.fault.quantity, c.facts.quantity);
    }
    EXPECT_EQ(run.view.reads.size(), c.fieldsRead);
    ASSERT_FALSE(run.view.canvas.calls.empty());
    // Holds even for a fault in the very first field, so the old drawing is gone before any field
    // is read.
    EXPECT_EQ(run.view.canvas.calls.front().kind, Call::Kind::clear);
    EXPECT_EQ(run.view.canvas.circles().size(), c.circles);
    EXPECT_EQ(run.view.progress.size(), 1 + c.progressLines);
    EXPECT_EQ(run.view.averages, std::vector<std::string>{""});
}

using P = Parameter;
using C = FaultCause;
// The numbers follow from where each run stops. With f3 = -200 the first candidate is -200 + 130 =
// -70. A step of -1 walks down from 1570 and meets -1 as the first negative value. A step of 1e-17
// is lost when added to 1570, so the loop could not move on. For element 2001 a line is shown but
// no circle drawn: 1998 lines beside 2000 circles.
INSTANTIATE_TEST_SUITE_P(
    Faults, Faults,
    testing::Values(
        FaultCase{"letters", {{P::pc, "abc"}}, FaultKind::notANumber, 11, 0, 0,
                  {.cause = C::fieldNotANumber, .field = P::pc, .text = "abc"}},
        FaultCase{"empty_field_stops_reading", {{P::f2, ""}}, FaultKind::notANumber, 2, 0, 0,
                  {.cause = C::fieldNotANumber, .field = P::f2, .text = ""}},
        FaultCase{"nan_spelling", {{P::M, "nan"}}, FaultKind::notANumber, 4, 0, 0,
                  {.cause = C::fieldNotANumber, .field = P::M, .text = "nan"}},
        FaultCase{"inf_spelling", {{P::A, "-Infinity"}}, FaultKind::notANumber, 6, 0, 0,
                  {.cause = C::fieldNotANumber, .field = P::A, .text = "-Infinity"}},
        FaultCase{"too_large_a_text", {{P::f1, "1e999"}}, FaultKind::overflow, 1, 0, 0,
                  {.cause = C::fieldTooLarge, .field = P::f1, .text = "1e999"}},
        FaultCase{"no_steps_per_degree", {{P::stepsPerDegree, "0"}}, FaultKind::divisionByZero,
                  11, 3, 0, {.cause = C::noStepsPerDegree, .element = 4}},
        FaultCase{"negative_first_candidate", {{P::f3, "-200"}}, FaultKind::invalidArgument, 11,
                  3, 0, {.cause = C::negativeCandidate, .element = 4, .value = -70}},
        FaultCase{"downward_step_below_zero",
                  {{P::MM, "-2000"}, {P::stepsPerDegree, "-1"}}, FaultKind::invalidArgument, 11, 3,
                  0, {.cause = C::negativeCandidate, .element = 4, .value = -1}},
        FaultCase{"step_too_small_to_advance", {{P::stepsPerDegree, "1e17"}},
                  FaultKind::invalidArgument, 11, 3, 0, {.cause = C::stepTooSmall, .element = 4}},
        FaultCase{"zone_beyond_doubles", {{P::f3, "1e308"}, {P::M, "1e308"}, {P::MM, "1e308"}},
                  FaultKind::overflow, 11, 3, 0,
                  {.cause = C::nonFiniteResult, .quantity = FaultQuantity::zoneEnd}},
        FaultCase{"past_the_table", {{P::Imax, "2001"}}, FaultKind::indexOutOfRange, 11, 2000,
                  1998, {.cause = C::elementPastLast, .element = 2001}},
        FaultCase{"average_over_no_divisor", {{P::Imax, "160"}}, FaultKind::divisionByZero, 11,
                  160, 157, {.cause = C::meanDivisorZero, .element = 161}}),
    [](const auto& info) { return std::string(info.param.name); });

struct QuoteCase {
    const char* name;
    std::string text;
    std::string quoted;
};

class QuotedText : public testing::TestWithParam<QuoteCase> {};

// A fault message quotes a short text whole and a long one by its ends and
// its length, never splitting a character.
TEST_P(QuotedText, KeepsTheMessageReadable)
{
    EXPECT_EQ(quotedFieldText(GetParam().text), GetParam().quoted);
}

// The string constructor that takes a count repeats a single byte, but an accented letter takes
// two bytes in UTF-8 and needs a whole string repeated.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int k = 0; k < times; ++k)
        text += piece;
    return text;
}

// The limit is 60 characters, not bytes: sixty accented letters fill 120 bytes and are still
// quoted whole. At 61 the text becomes its first 25 characters, an ellipsis and its last 25,
// followed by the full length.
INSTANTIATE_TEST_SUITE_P(
    Texts, QuotedText,
    testing::Values(
        QuoteCase{"short", "abc", "« abc »"},
        QuoteCase{"empty", "", "«  »"},
        QuoteCase{"at_the_limit", std::string(60, 'x'), "« " + std::string(60, 'x') + " »"},
        QuoteCase{"one_past_the_limit", std::string(25, 'a') + std::string(11, 'b') + std::string(25, 'c'),
                  "« " + std::string(25, 'a') + "…" + std::string(25, 'c') + " » (61 caractères)"},
        QuoteCase{"accents_count_as_one", repeated("é", 60), "« " + repeated("é", 60) + " »"},
        QuoteCase{"accents_cut_whole", repeated("é", 30) + "x" + repeated("è", 30),
                  "« " + repeated("é", 25) + "…" + repeated("è", 25) + " » (61 caractères)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The fault holds the text whole: each front end decides how much of it
// its message quotes.
TEST(DrawingRun, APastedFileIsKeptWholeInTheFault)
{
    Harness run;
    // Digits at both ends around a million letters: a reader that looked only at the start of the
    // text would take 12 for a number.
    const std::string paste = "12" + std::string(1 << 20, 'x') + "34";
    run.view.set(Parameter::Imax, paste);
    ASSERT_EQ(run.go().status, RunOutcome::Status::faulted);
    EXPECT_EQ(run.outcome.faultKind, FaultKind::notANumber);
    EXPECT_EQ(run.outcome.fault.field, Parameter::Imax);
    EXPECT_EQ(run.outcome.fault.text, paste);
}

// Two candidates one double apart, both at the same centre with the same
// radius: the one tried first keeps the win.
TEST(DrawingRun, EqualClearancesLeaveTheWinToTheFirstCandidate)
{
    Harness run;
    run.view.set(Parameter::f1, "250000000");
    run.view.set(Parameter::f2, "250000100");
    run.view.set(Parameter::f3, "250000137");
    run.view.set(Parameter::M, "0");
    run.view.set(Parameter::MM, "2.98023223876953125e-08"); // 2^-25, one step of a double here
    run.view.set(Parameter::stepsPerDegree, "33554432");    // 2^25
    run.view.set(Parameter::Imax, "4");
    ASSERT_EQ(run.go().status, RunOutcome::Status::completed) << faultCauseName(run.outcome.fault.cause);
    // Had a later candidate been able to win a tie, the angle would be 2^-25 higher. Neighbouring
    // doubles of this size are exactly that far apart, so exact comparison tells the two
    // candidates apart.
    EXPECT_EQ(run.table.angle(4), 250000137);
    EXPECT_EQ(run.view.progress, std::vector<std::string>{"4   0"});
}

// Candidate radii of about 5400 pixels keep every clearance below the
// starting best of -5000: element 4 has no winner and is placed at angle 0,
// and element 5 searches from there.
TEST(DrawingRun, NoCandidateBeatsTheStartingBest)
{
    Harness run;
    run.view.set(Parameter::f3, "300000000");
    run.view.set(Parameter::Imax, "5");
    ASSERT_EQ(run.go().status, RunOutcome::Status::completed);
    EXPECT_EQ(run.view.progress, (std::vector<std::string>{"4   ", "5   130"}));
    EXPECT_EQ(run.table.angle(4), 0);
    // The search starts at the stored angle 0, so its zone runs from 130 to 150; its radii are
    // small again and a candidate can beat the starting best.
    EXPECT_EQ(run.table.angle(5), 130);
}

TEST(DrawingRun, AShorterRunLeavesTheRestOfTheTableAlone)
{
    Harness run;
    run.go();
    // Taken from the first run of 1200 elements, before the shorter one, because entries above 500
    // must keep these values.
    const double angle501 = run.table.angle(501);
    const double x1200 = run.table.x(1200);
    run.view.set(Parameter::Imax, "500");
    run.view.set(Parameter::M, "140");
    run.view.set(Parameter::MM, "140");
    run.go();
    // Elements 4 to 500 are 497 steps of 140 from seed 3, which gives 71020.
    EXPECT_EQ(run.table.angle(500), 1440 + 497 * 140);
    EXPECT_EQ(run.table.angle(501), angle501);
    EXPECT_EQ(run.table.x(1200), x1200);
    // Entry 0 is never written.
    EXPECT_EQ(run.table.angle(0), 0);
    EXPECT_EQ(run.table.distance(0), 0);
    EXPECT_EQ(run.table.x(0), 0);
    EXPECT_EQ(run.table.y(0), 0);
    EXPECT_EQ(run.table.radius(0), 0);
}

TEST(DrawingRun, NoStepsPerDegreeIsHarmlessWithoutGrownElements)
{
    Harness run;
    run.view.set(Parameter::stepsPerDegree, "0");
    run.view.set(Parameter::Imax, "3");
    // The division by the steps belongs to the search, and with no grown element there is none.
    // The mean still gets a divisor, 3 - 160, that is not zero.
    EXPECT_EQ(run.go().status, RunOutcome::Status::completed);
}

TEST(DrawingRun, StoresSeedAnglesAsItReadsThem)
{
    Harness run;
    run.view.set(Parameter::f1, "10");
    run.view.set(Parameter::f2, "20");
    run.view.set(Parameter::M, "x");
    run.go();
    EXPECT_EQ(run.outcome.faultKind, FaultKind::notANumber);
    EXPECT_EQ(run.table.angle(1), 10);
    EXPECT_EQ(run.table.angle(2), 20);
    // The third seed is read just before M, so it is stored too, although the run then fails on M.
    EXPECT_EQ(run.table.angle(3), 1440);
    EXPECT_EQ(run.table.distance(1), 0); // read but never placed
}

TEST(DrawingRun, ReadsNumbersInTheUsersLocale)
{
    Harness run;
    run.locale = PlainNumberLocale(',');
    run.view.set(Parameter::M, "12,5");
    run.view.set(Parameter::Imax, "3");
    // Kept as a named object, unlike in go(), because the parameters it read are looked at after
    // the run.
    DrawingRun drawingRun(run.view, run.table, run.locale);
    ASSERT_EQ(drawingRun.run().status, RunOutcome::Status::completed);
    EXPECT_EQ(drawingRun.parameters().M, 12.5);

    run.view.set(Parameter::M, "12.5");
    // With a comma as the decimal mark the point is refused outright; it is not skipped, which
    // would turn the text into 125.
    EXPECT_EQ(run.go().faultKind, FaultKind::notANumber);
}

TEST(DrawingRun, WritesTheAverageInTheUsersLocale)
{
    Harness run;
    run.locale = PlainNumberLocale(',');
    run.go();
    EXPECT_EQ(run.view.averages.back(), "137,5096153846154");
}

struct PeriodCase {
    const char* name;
    const char* A;
    int red;
};

class MarkingPeriod : public testing::TestWithParam<PeriodCase> {};

// A counter has to equal the period exactly, so 0, negative and fractional periods match nothing.
// A test for multiples would differ: element 46 is 43 past the seeds, twice 21.5, yet the
// fractional case expects no red at all.
TEST_P(MarkingPeriod, MatchesOnlyWholePositivePeriods)
{
    Harness run;
    run.view.set(Parameter::A, GetParam().A);
    run.view.set(Parameter::Imax, "200");
    run.go();
    EXPECT_EQ(countFill(run.view.canvas.circles(), kRed), GetParam().red);
}

// 197 grown elements; with A = 1 every one is red but the 5 green (37, 71,
// 105, 139, 173) and the 3 blue (58, 113, 168).
INSTANTIATE_TEST_SUITE_P(Periods, MarkingPeriod,
                         testing::Values(PeriodCase{"every_element", "1", 189},
                                         PeriodCase{"default", "21", 9},
                                         PeriodCase{"zero", "0", 0},
                                         PeriodCase{"negative", "-21", 0},
                                         PeriodCase{"fractional", "21.5", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingRun, EditsDuringTheRunCountOnlyForTheNextOne)
{
    Harness plain;
    plain.view.set(Parameter::Imax, "300");
    plain.go();

    Harness edited;
    edited.view.set(Parameter::Imax, "300");
    // Changes the fields from the first yield on. The run has read all of them by then, so both
    // fingerprint and averages must equal those of the untouched run.
    edited.view.onYield = [&edited] {
        edited.view.set(Parameter::M, "0");
        edited.view.set(Parameter::Imax, "5");
        return true;
    };
    edited.go();
    EXPECT_EQ(edited.view.canvas.fingerprint(), plain.view.canvas.fingerprint());
    EXPECT_EQ(edited.view.averages, plain.view.averages);
}

TEST(DrawingRun, StopsAtTheYieldOnceTheProgramIsClosing)
{
    Harness run;
    // The yield count already includes the current yield, so the tenth one is the first to say
    // stop: 3 seeds and 10 grown elements have been drawn.
    run.view.onYield = [&run] { return run.view.yields < 10; };
    EXPECT_EQ(run.go().status, RunOutcome::Status::closing);
    EXPECT_EQ(run.view.canvas.circles().size(), 13u); // the tenth grown element is drawn
    EXPECT_EQ(run.view.canvas.calls.back().kind, Call::Kind::drawCircle);
    EXPECT_EQ(run.view.progress.size(), 10u);
    EXPECT_EQ(run.view.averages, std::vector<std::string>{""});
}

// Closing inside a nested run ends the nested run and the one around it
// at once: nothing more is drawn or written by either.
TEST(DrawingRun, ClosingInANestedRunEndsEveryOpenRun)
{
    Harness run;
    bool closing = false;
    std::optional<RunOutcome> inner;
    std::size_t callsWhenClosed = 0;
    run.view.onYield = [&] {
        // Any yield after the closing one would also be refused, so a run that wrongly went on
        // would be seen in the counts below and not run to its end.
        if (closing)
            return false;
        // This handler is called again by the run it starts. The count is 1 only on the outer
        // run's first yield, so just one nested run is opened.
        if (run.view.yields == 1) {
            inner = DrawingRun(run.view, run.table, run.locale).run();
            // Passes the stop outwards: the outer run is still waiting in this yield and ends only
            // if it too is told to.
            return !closing;
        }
        // The first yield is the outer element 4, the next five are the inner elements 4 to 8, so
        // the inner run is in the middle of its work.
        if (run.view.yields == 6) {
            closing = true;
            callsWhenClosed = run.view.canvas.calls.size();
            return false;
        }
        return true;
    };
    EXPECT_EQ(run.go().status, RunOutcome::Status::closing);
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(inner->status, RunOutcome::Status::closing);
    EXPECT_EQ(run.view.canvas.calls.size(), callsWhenClosed);
    // One blank from the start of each run; neither gets as far as its mean.
    EXPECT_EQ(run.view.averages, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(run.view.progress.size(), 6u); // outer 4, inner 4 to 8
}

// A click handled in a yield runs a second run to its end, on the same table
// and surface; the first then goes on with its own parameters and counters
// from the table as the second left it.
TEST(DrawingRun, NestedRunSharesTableAndSurface)
{
    Harness run;
    run.view.set(Parameter::Imax, "100");
    std::optional<RunOutcome> inner;
    double innerAngle4 = 0;
    run.view.onYield = [&] {
        // Imitates a click at the outer run's first yield, after its element 4 is placed and
        // drawn. The inner run then overwrites entries 1 to 50 of the shared table.
        if (run.view.yields == 1) {
            run.view.set(Parameter::M, "140");
            run.view.set(Parameter::MM, "140");
            run.view.set(Parameter::Imax, "50");
            inner = DrawingRun(run.view, run.table, run.locale).run();
            innerAngle4 = run.table.angle(4);
        }
        return true;
    };
    ASSERT_EQ(run.go().status, RunOutcome::Status::completed);
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(inner->status, RunOutcome::Status::completed);
    // Seed 3 at 1440 plus the inner run's only candidate, 140.
    EXPECT_EQ(innerAngle4, 1580);

    EXPECT_EQ(run.view.reads.size(), 22u);
    // The outer run's element 5 was searched from the inner run's element 4.
    const double divergence5 = run.table.angle(5) - 1580;
    // The outer run keeps the 130 and 150 it read at its start, not the 140 now in the fields.
    // Measured from its own former element 4 at 1590, the zone would be another one.
    EXPECT_GE(divergence5, 130);
    EXPECT_LE(divergence5, 150);
    // Outer element 4, inner 4..50, then outer 5..100.
    ASSERT_EQ(run.view.progress.size(), 1u + 47u + 96u);
    EXPECT_EQ(run.view.progress[1], "4   140");
    EXPECT_EQ(run.view.progress[48], "5   " + PlainNumberLocale().toText(divergence5));
    EXPECT_EQ(run.view.progress.back().rfind("100   ", 0), 0u);
    // Blank, outer... inner blank, inner average, outer average replacing it.
    ASSERT_EQ(run.view.averages.size(), 4u);
    EXPECT_EQ(run.view.averages[1], "");
    // The inner run ends at 50, below the summed elements, so its mean is 0 / (50 - 160), written
    // as 0.
    EXPECT_EQ(run.view.averages[2], "0");
    // The outer run's red counter kept counting through the inner run.
    const auto circles = run.view.canvas.circles();
    ASSERT_EQ(circles.size(), 4u + 50u + 96u);
    EXPECT_EQ(run.view.canvas.calls[0].kind, Call::Kind::clear);
    // Skips the outer elements 1 to 4 and the inner 1 to 50, then counts on from outer element 5:
    // index 73. Red there means the outer count of 21 was not restarted or advanced by the inner
    // run.
    const std::size_t outerElement24 = 4 + 50 + (24 - 5);
    EXPECT_EQ(circles[outerElement24].fill, kRed);
}

} // namespace

struct StopCase {
    const char* name;
    DrawingRun::Search search;
    std::vector<std::pair<Parameter, const char*>> fields;
    int stopAtPoll;  // the poll that says stop
    std::size_t circles; // drawn before it
};

class StopInASearch : public testing::TestWithParam<StopCase> {};

// A search of millions of candidates asks the view whether to go on; a
// stop ends the run there, with the element being searched neither shown
// nor drawn, and nothing after it.
TEST_P(StopInASearch, EndsTheRunAsAClosingYieldDoes)
{
    const StopCase& c = GetParam();
    FakeView view;
    for (const auto& [parameter, text] : c.fields)
        view.set(parameter, text);
    // Says stop at the chosen poll and no earlier, counting polls over the whole run and not per
    // element.
    view.onPoll = [&view, &c] { return view.polls < c.stopAtPoll; };
    ElementTable table;
    PlainNumberLocale locale;
    const RunOutcome outcome = DrawingRun(view, table, locale, c.search).run();
    EXPECT_EQ(outcome.status, RunOutcome::Status::closing);
    EXPECT_EQ(view.polls, c.stopAtPoll);
    EXPECT_EQ(view.canvas.circles().size(), c.circles);
    // Circles include the 3 seeds, which have neither a progress line nor a yield.
    EXPECT_EQ(view.progress.size(), c.circles - 3);
    EXPECT_EQ(view.yields, static_cast<int>(c.circles) - 3);
    EXPECT_EQ(view.averages, std::vector<std::string>{""});
    // The distance is written when an element is placed, so 0 shows that the element under search
    // never reached the table.
    EXPECT_EQ(table.distance(static_cast<int>(c.circles) + 1), 0.0);
}

using SearchKind = DrawingRun::Search;
// Both searches must poll at the same pace for one expected count to fit them. With dense steps,
// polls 1 to 4 belong to element 4, 5 to 8 to element 5, and the ninth stops element 6: 3 seeds
// and 2 grown circles.
INSTANTIATE_TEST_SUITE_P(
    Searches, StopInASearch,
    testing::Values(
        // 10^12 candidates for element 4.
        StopCase{"huge_zone_fast", SearchKind::fast, {{Parameter::MM, "1e12"}}, 3, 3},
        StopCase{"huge_zone_reference", SearchKind::reference, {{Parameter::MM, "1e12"}}, 3, 3},
        // 20001 candidates an element, four polls each: the ninth poll
        // comes in element 6's search.
        StopCase{"dense_steps_fast", SearchKind::fast, {{Parameter::stepsPerDegree, "1000"}}, 9, 5},
        StopCase{"dense_steps_reference", SearchKind::reference, {{Parameter::stepsPerDegree, "1000"}}, 9,
                 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A poll that says go on changes nothing: a polled run places every
// element where the search alone, asked by nobody, places it.
TEST(DrawingRun, PollsThatSayGoOnChangeNoResult)
{
    Harness run;
    run.view.set(Parameter::stepsPerDegree, "250");
    run.view.set(Parameter::Imax, "300");
    ASSERT_EQ(run.go().status, RunOutcome::Status::completed);
    // Makes sure the comparison means something: without polls during the run it would pass
    // trivially.
    EXPECT_GT(run.view.polls, 100);

    RunParameters parameters;
    // Fields are stored by the parameter's own number, not in reading order, so one index serves
    // both sides. Each text must be a number, since the result is used without a check.
    for (std::size_t k = 0; k < kParameterCount; ++k)
        parameters[static_cast<Parameter>(k)] =
            *run.locale.toNumber(run.view.fields[k]);
    ElementTable alone;
    const double degToRad = computeDegToRad();
    for (int i = 1; i <= 3; ++i)
        alone.placeElement(i, run.table.angle(i), degToRad);
    DivergenceSearch search;
    for (int i = 4; i <= 300; ++i) {
        search.chooseAngle(alone, i, parameters, degToRad);
        // Repeats the run's own rule that an element without a winner goes to angle 0.
        alone.placeElement(i, search.bestAngle().value_or(0), degToRad);
        // Ends at the first difference, because each search builds on the angles before it and one
        // wrong angle would upset the rest.
        ASSERT_EQ(alone.angle(i), run.table.angle(i)) << "element " << i;
    }
}

// A view that takes each divergence as a number, and still shows the line.
class NumberView : public FakeView {
public:
    void showDivergence(int i, std::optional<double> divergence, const NumberLocale& locale) override
    {
        indices.push_back(i);
        divergences.push_back(divergence);
        // Handing the call on to the base is what still writes the progress line; without it the
        // lines compared in the test would be missing.
        RunView::showDivergence(i, divergence, locale);
    }
    std::vector<int> indices;
    std::vector<std::optional<double>> divergences;
};

struct NumberCase {
    const char* name;
    std::vector<std::pair<Parameter, const char*>> fields;
    std::size_t elements; // divergences told
};

class DivergenceNumbers : public testing::TestWithParam<NumberCase> {};

// Each grown element's divergence comes as the number its progress line
// writes, in order, and a view that does not take them sees the very same
// lines as before.
TEST_P(DivergenceNumbers, AreWhatTheProgressLinesWrite)
{
    const NumberCase& c = GetParam();
    const PlainNumberLocale locale;
    NumberView numbers;
    FakeView lines;
    for (const auto& [parameter, text] : c.fields) {
        numbers.set(parameter, text);
        lines.set(parameter, text);
    }
    ElementTable numbersTable;
    ElementTable linesTable;
    const RunOutcome outcome = DrawingRun(numbers, numbersTable, locale).run();
    // The plain view runs with the same fields but its own table, so neither run can see entries
    // the other left. Faulted runs are compared too, hence the equal status and not a completed
    // one.
    EXPECT_EQ(DrawingRun(lines, linesTable, locale).run().status, outcome.status);
    ASSERT_EQ(numbers.indices.size(), c.elements);
    ASSERT_EQ(numbers.progress.size(), c.elements);
    EXPECT_EQ(numbers.progress, lines.progress);
    for (std::size_t k = 0; k < c.elements; ++k) {
        EXPECT_EQ(numbers.indices[k], static_cast<int>(k) + 4);
        // Rebuilds the line from the number alone, so a rounded or wrongly missing divergence
        // would show as a different text.
        EXPECT_EQ(progressText(numbers.indices[k], numbers.divergences[k], locale),
                  numbers.progress[k]);
    }
}

// Divergences told are the grown elements: 1200 - 3 = 1197 and 300 - 3 = 297, the latter all
// without a value. Past the table, element 2001 is told before it fails, so 4 to 2001 make 1998.
INSTANTIATE_TEST_SUITE_P(
    Runs, DivergenceNumbers,
    testing::Values(NumberCase{"defaults", {}, 1197},
                    NumberCase{"seedsAlone", {{Parameter::Imax, "3"}}, 0},
                    NumberCase{"emptyZone", {{Parameter::M, "200"}, {Parameter::MM, "100"}, {Parameter::Imax, "300"}}, 297},
                    NumberCase{"faultedBeforeGrowing", {{Parameter::stepsPerDegree, "0"}}, 0},
                    NumberCase{"faultedPastTheTable", {{Parameter::Imax, "2001"}}, 1998}),
    [](const auto& info) { return std::string(info.param.name); });
