// The fuzzer's harness, built by the normal compiler: its pieces, and a
// replay of the seed corpus (and of any finding added to it) in both
// locales.
#include "seedfiles.h"
#include "fieldtextsharness.h"
#include "numberlocale.h"
#include "plainnumberlocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks the fuzzing harness with ordinary unit tests, then runs stored inputs through it. Bytes
// are split into one text per field, boundWork may lower two of those texts in place, and
// runFieldTexts performs the run and describes any breach in a problem string, empty when there is
// none. The harness is first shown a deliberately wrong locale, to prove that its checks can fail.
// The corpus folder is then replayed for soundness under both decimal separators, and a table pins
// the exact outcome of chosen seeds. The tests share only this constant folder reader.
const SeedFiles kCorpus(ORBELLE_FUZZ_CORPUS);

// Returns a copy, so it can also be used on a temporary, as the empty-input checks do. The
// parameter's enumerator value is the index of its text.
std::string at(const FieldTexts& texts, Parameter p)
{
    return texts[static_cast<std::size_t>(p)];
}

TEST(FieldTextsFromBytes, SplitsAtNewlinesInReadOrder)
{
    // Three pieces fill f1, f2 and f3 with blanks kept. The empty middle piece counts as typed, so
    // f2 is empty and not its default, while fields beyond the last piece get their defaults.
    const FieldTexts some = fieldTextsFromBytes("1\n\n x ");
    EXPECT_EQ(at(some, Parameter::f1), "1");
    EXPECT_EQ(at(some, Parameter::f2), "");
    EXPECT_EQ(at(some, Parameter::f3), " x ");
    EXPECT_EQ(at(some, Parameter::M), "130");
    EXPECT_EQ(at(some, Parameter::pc), "84");

    // Twelve lines for eleven fields: after ten splits the last field, pc, takes the whole
    // remainder, newlines included.
    const FieldTexts all = fieldTextsFromBytes("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\n");
    EXPECT_EQ(at(all, Parameter::f1), "a");
    EXPECT_EQ(at(all, Parameter::stepsPerDegree), "j");
    EXPECT_EQ(at(all, Parameter::pc), "k\nl\n");

    // Empty input still holds one piece, the empty one, so f1 is empty and defaults start at f2.
    EXPECT_EQ(at(fieldTextsFromBytes(""), Parameter::f1), "");
    EXPECT_EQ(at(fieldTextsFromBytes(""), Parameter::f2), "840");
}

// A locale that breaks its contract in the ways the checks look for.
class BrokenLocale : public NumberLocale {
public:
    std::optional<double> toNumber(std::string_view text) const override
    {
        if (text == "nan")
            return std::nan("");
        // Pairs with the 1.5 case in toText: "x" reads as 1.5, is written as "2" and reads back as
        // 2, which is the "another number" breach. Without that case 1.5 would be written as "?".
        if (text == "x")
            return 1.5;
        return plain_.toNumber(text);
    }
    std::string toText(double value) const override
    {
        if (value == 1000)
            return "1 000";
        if (value == 1.5)
            return "2";
        // Whole numbers are still written properly, so "12" passes the conversion check. The
        // run-report test relies on fractions turning into "?".
        return value == std::floor(value) ? plain_.toText(value) : "?";
    }

private:
    PlainNumberLocale plain_;
};

TEST(HarnessChecks, CatchALocaleThatBreaksItsContract)
{
    const BrokenLocale broken;
    EXPECT_NE(checkConversion("nan", broken).find("not-a-number"), std::string::npos);
    EXPECT_NE(checkConversion("1000", broken).find("\"1 000\""), std::string::npos);
    EXPECT_NE(checkConversion("x", broken).find("another number"), std::string::npos);
    // The last three inputs must give no complaint, so that the checks are shown to accept as well
    // as to object.
    EXPECT_EQ(checkConversion("12", broken), "");
    EXPECT_EQ(checkConversion("abc", broken), "");
    EXPECT_EQ(checkConversion("1e999", broken), "");
}

TEST(HarnessChecks, CatchARunReportThatDoesNotFit)
{
    // This locale cannot write the average of a default run.
    const std::string problem =
        runFieldTexts(fieldTextsFromBytes("360"), BrokenLocale()).problem;
    EXPECT_NE(problem.find("average line"), std::string::npos) << problem;
}

// The bytes list the fields in read order, one per line, and fields left out take their defaults.
// The name goes to the test framework unchanged, so it may hold only letters, digits and
// underscores and must be unique.
struct BoundCase {
    const char* name;
    const char* bytes;
    bool lowersSteps;
    bool lowersImax;
};

class WorkBound : public testing::TestWithParam<BoundCase> {};

TEST_P(WorkBound, LowersOnlyWhatIsTooMuchAndTheRunStaysSound)
{
    const BoundCase& c = GetParam();
    const PlainNumberLocale locale;
    const FieldTexts before = fieldTextsFromBytes(c.bytes);
    FieldTexts after = before;
    // The return value must tell whether a text was changed, since callers use it to know if the
    // run still matches the input.
    EXPECT_EQ(boundWork(after, locale, kWorkBudget), c.lowersSteps || c.lowersImax);
    for (const Parameter p : kReadOrder) {
        if (p != Parameter::stepsPerDegree && p != Parameter::Imax) {
            EXPECT_EQ(at(after, p), at(before, p));
        }
    }

    const auto number = [&locale](const std::string& text) {
        // A text that is not a number counts as 0 here. That does no harm for the "x" case, which
        // expects no lowering and so compares texts.
        return locale.toNumber(text).value_or(0);
    };
    const double stepsBefore = number(at(before, Parameter::stepsPerDegree));
    const double stepsAfter = number(at(after, Parameter::stepsPerDegree));
    if (c.lowersSteps) {
        EXPECT_LT(std::abs(stepsAfter), std::abs(stepsBefore));
        // A positive product means equal signs and neither value zero, so steps of -1e6 must stay
        // negative and may not be lowered to 0.
        EXPECT_GT(stepsAfter * stepsBefore, 0) << "the direction of the zone is kept";
    } else {
        // Texts are compared, not numbers, so even rewriting the same value in another form fails.
        EXPECT_EQ(at(after, Parameter::stepsPerDegree), at(before, Parameter::stepsPerDegree));
    }
    if (c.lowersImax) {
        const double imax = number(at(after, Parameter::Imax));
        EXPECT_LT(imax, number(at(before, Parameter::Imax)));
        EXPECT_GE(imax, 3);
        EXPECT_EQ(imax, std::floor(imax));
    } else {
        EXPECT_EQ(at(after, Parameter::Imax), at(before, Parameter::Imax));
    }
    // Only soundness is asked for, not completion: a run that ends in a properly reported fault
    // passes too.
    EXPECT_EQ(runFieldTexts(after, locale).problem, "");
}

// The work grows with zone width times steps per degree, for each element. In "fine_steps" the
// zone from 130 to 150 at 1e6 steps gives about 20 million candidates per element, so the steps
// must fall while Imax stays 50. With M equal to MM there is a single candidate, and 2000 elements
// are left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkBound,
    testing::Values(
        BoundCase{"defaults", "360", false, false},
        BoundCase{"all_2000_with_one_candidate",
                  "360\n840\n1440\n140\n140\n21\n34\n55\n2000", false, false},
        BoundCase{"imax_far_beyond_the_table", "360\n840\n1440\n140\n140\n21\n34\n55\n1e300",
                  false, false},
        BoundCase{"wide_zone_and_all_neighbours",
                  "360\n840\n1440\n0\n360\n21\n34\n55\n2000\n1\n0", false, true},
        BoundCase{"fine_steps", "360\n840\n1440\n130\n150\n21\n34\n55\n50\n1e6", true, false},
        BoundCase{"fine_steps_downward", "360\n840\n1440\n150\n130\n21\n34\n55\n50\n-1e6", true,
                  false},
        BoundCase{"huge_zone", "360\n840\n1440\n0\n1e300\n21\n34\n55\n2000\n1", true, true},
        BoundCase{"empty_zone_is_cheap", "360\n840\n1440\n1e300\n0\n21\n34\n55\n2000\n1", false,
                  false},
        BoundCase{"no_steps_is_cheap", "360\n840\n1440\n0\n1e300\n21\n34\n55\n2000\n0", false,
                  false},
        BoundCase{"a_text_that_stops_the_reading", "360\n840\n1440\n0\n1e300\n21\n34\n55\n2000\nx",
                  false, false}),
    [](const testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

class SeedCorpus : public testing::TestWithParam<std::string> {};

TEST_P(SeedCorpus, RunsSoundlyInBothLocales)
{
    const std::string bytes = kCorpus.read(GetParam());
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(std::string("decimal separator ") + separator);
        EXPECT_EQ(checkInput(bytes, PlainNumberLocale(separator)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Replay, SeedCorpus, testing::ValuesIn(kCorpus.names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Seed names that differ only in punctuation, such as a-b and a_b,
                             // become the same test name, which the framework rejects.
                             return SeedFiles::testName(info.param);
                         });

// What the seeds are there for: each reaches the outcome it was made for.
struct SeedOutcome {
    const char* seed;
    char separator;
    RunOutcome::Status status;
    FaultKind kind; // when faulted
};

class SeedOutcomes : public testing::TestWithParam<SeedOutcome> {};

TEST_P(SeedOutcomes, EndAsIntended)
{
    const SeedOutcome& c = GetParam();
    const PlainNumberLocale locale(c.separator);
    FieldTexts texts = fieldTextsFromBytes(kCorpus.read(c.seed));
    // boundWork edits the texts in place, so after a lowering the outcome would belong to another
    // input. The assertion ends the test before such a run.
    ASSERT_FALSE(boundWork(texts, locale, kWorkBudget)) << "the seed must reach the run as it is";
    const HarnessReport report = runFieldTexts(texts, locale);
    EXPECT_EQ(report.problem, "");
    EXPECT_EQ(report.outcome.status, c.status) << faultCauseName(report.outcome.fault.cause);
    // Completed rows carry a value-initialised kind that means nothing, so it is compared only for
    // faults.
    if (c.status == RunOutcome::Status::faulted) {
        EXPECT_EQ(report.outcome.faultKind, c.kind) << faultCauseName(report.outcome.fault.cause);
    }
}

constexpr auto kCompleted = RunOutcome::Status::completed;
constexpr auto kFaulted = RunOutcome::Status::faulted;

// A new corpus file is replayed without a row here. It needs one only to have its outcome pinned.
INSTANTIATE_TEST_SUITE_P(
    Seeds, SeedOutcomes,
    testing::Values(SeedOutcome{"defaults", '.', kCompleted, {}},
                    SeedOutcome{"defaults", ',', kCompleted, {}},
                    SeedOutcome{"empty", '.', kFaulted, FaultKind::notANumber},
                    SeedOutcome{"blanks", ',', kFaulted, FaultKind::notANumber},
                    SeedOutcome{"blank-padded", '.', kCompleted, {}},
                    SeedOutcome{"overflow-f1", '.', kFaulted, FaultKind::overflow},
                    SeedOutcome{"overflow-imax", ',', kFaulted, FaultKind::overflow},
                    SeedOutcome{"long-digits", '.', kFaulted, FaultKind::overflow},
                    SeedOutcome{"long-zeros", ',', kCompleted, {}},
                    SeedOutcome{"negative-zero", '.', kCompleted, {}},
                    SeedOutcome{"negative-zero-imax", '.', kCompleted, {}},
                    SeedOutcome{"nan", '.', kFaulted, FaultKind::notANumber},
                    SeedOutcome{"grouped", '.', kFaulted, FaultKind::notANumber},
                    SeedOutcome{"grouped", ',', kFaulted, FaultKind::notANumber},
                    SeedOutcome{"hexadecimal", '.', kFaulted, FaultKind::notANumber},
                    SeedOutcome{"decimal-comma", '.', kFaulted, FaultKind::notANumber},
                    SeedOutcome{"decimal-comma", ',', kCompleted, {}},
                    SeedOutcome{"decimal-point", '.', kCompleted, {}},
                    SeedOutcome{"decimal-point", ',', kFaulted, FaultKind::notANumber},
                    SeedOutcome{"no-steps", '.', kFaulted, FaultKind::divisionByZero},
                    SeedOutcome{"imax-160", '.', kFaulted, FaultKind::divisionByZero},
                    SeedOutcome{"negative-candidate", '.', kFaulted, FaultKind::invalidArgument},
                    SeedOutcome{"imax-2001", '.', kFaulted, FaultKind::indexOutOfRange},
                    SeedOutcome{"downward-zone", '.', kCompleted, {}}),
    [](const testing::TestParamInfo<SeedOutcome>& info) {
        // The suffix keeps apart rows that share a seed: "decimal-comma" becomes
        // decimal_comma_point and decimal_comma_comma.
        return SeedFiles::testName(std::string(info.param.seed)
                        + (info.param.separator == '.' ? "_point" : "_comma"));
    });

} // namespace
