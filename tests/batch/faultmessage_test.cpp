/*
 * Pins down the exact wording of fault messages. A table of facts goes through FaultMessage::of,
 * and each result is compared with a whole literal, so a changed word or a lost detail fails its
 * own named case. Two further tests cover the quoting of the user's text: what is cut out of a
 * long one, and in which unit its length is counted. No state is shared, so the tests can run in
 * any order.
 */
#include "faultmessage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using C = FaultCause;
using K = FaultKind;
using P = Parameter;
using Q = FaultQuantity;

// One row of the table: the facts passed in and the full message they must give. The facts use
// designated initializers, so a member a row leaves out keeps its default and the row shows just
// what its message depends on.
struct WordingCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    FaultFacts fault;
    const char* message;
};

class FaultMessageWording : public testing::TestWithParam<WordingCase> {};

// The tool's one-line English messages, naming a parameter by its option.
TEST_P(FaultMessageWording, SaysEveryFaultInEnglish)
{
    EXPECT_EQ(FaultMessage::of(GetParam().fault), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FaultMessageWording,
    testing::Values(
        WordingCase{"letters",
                    {.kind = K::notANumber, .cause = C::fieldNotANumber, .field = P::pc, .text = "abc"},
                    "--pc: 'abc' is not a number"},
        WordingCase{"a_line_break_stays_one_line",
                    {.kind = K::notANumber, .cause = C::fieldNotANumber,
                     .field = P::stepsPerDegree, .text = "1\n2"},
                    "--stepsPerDegree: '1\\n2' is not a number"},
        WordingCase{"escapes_and_separators",
                    {.kind = K::notANumber, .cause = C::fieldNotANumber, .field = P::M,
                     .text = "1\x1b[2\u2028\u00853"},
                    "--M: '1\\x1b[2\\u2028\\x853' is not a number"},
        WordingCase{"a_byte_that_is_not_utf8",
                    {.kind = K::notANumber, .cause = C::fieldNotANumber, .field = P::A,
                     .text = "2\xff\xe2\x82"},
                    "--A: '2\ufffd\ufffd\ufffd' is not a number"},
        WordingCase{"too_large_a_text",
                    {.kind = K::overflow, .cause = C::fieldTooLarge, .field = P::f1, .text = "1e999"},
                    "--f1: '1e999' is too large a number"},
        WordingCase{"zone_overflows",
                    {.kind = K::overflow, .cause = C::nonFiniteResult, .quantity = Q::zoneEnd},
                    "overflow: the end of the search zone is beyond the range of a double"},
        WordingCase{"mean_gives_no_number",
                    {.kind = K::invalidArgument, .cause = C::nonFiniteResult, .quantity = Q::mean},
                    "invalid argument: the mean divergence gives no number"},
        WordingCase{"no_steps",
                    {.kind = K::divisionByZero, .cause = C::noStepsPerDegree, .element = 4},
                    "division by zero: the step between candidate angles is 1 / stepsPerDegree, "
                    "and stepsPerDegree is 0 (element 4)"},
        WordingCase{"negative_candidate",
                    {.kind = K::invalidArgument, .cause = C::negativeCandidate, .element = 4,
                     .value = -70.5},
                    "invalid argument: square root of a negative candidate angle (-70.5 degrees, "
                    "element 4)"},
        WordingCase{"step_too_small",
                    {.kind = K::invalidArgument, .cause = C::stepTooSmall, .element = 9},
                    "invalid argument: the step between candidate angles (1 / stepsPerDegree) is "
                    "too small to move the candidate angle on (element 9)"},
        WordingCase{"past_the_table",
                    {.kind = K::indexOutOfRange, .cause = C::elementPastLast, .element = 2001},
                    "index out of range: element 2001 is past the last possible element (2000)"},
        WordingCase{"mean_over_no_divisor",
                    {.kind = K::divisionByZero, .cause = C::meanDivisorZero},
                    "division by zero: the mean divides by Imax - 160, which is 0"},
        WordingCase{"memory", {.kind = K::operationFailed, .cause = C::outOfMemory},
                    "out of memory"},
        WordingCase{"operation_with_its_reason",
                    {.kind = K::operationFailed, .cause = C::operationFailed, .detail = "a\tb"},
                    "operation failed: a\\tb"},
        WordingCase{"operation_without_a_reason",
                    {.kind = K::operationFailed, .cause = C::operationFailed},
                    "operation failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FaultMessageWording, ALongTextIsQuotedByItsEnds)
{
    // 2 + 1048576 + 2 characters make 1048580. The é is two bytes, so a count of bytes would give
    // 1048581.
    const std::string paste = "12" + std::string(1 << 20, 'x') + "é4";
    const std::string message = FaultMessage::of({.kind = K::notANumber,
                                                   .cause = C::fieldNotANumber,
                                                   .field = P::Imax,
                                                   .text = paste});
    // Each end keeps 25 characters: "12" with 23 x's in front, 23 x's with "é4" behind. The
    // message gives the full length, since the quote no longer shows it.
    EXPECT_EQ(message, "--Imax: '12" + std::string(23, 'x') + "…" + std::string(23, 'x')
                           + "é4' (1048580 characters) is not a number");
}

// Characters are code points: sixty of four bytes each are still whole.
TEST(FaultMessageWording, CharactersAreCodePoints)
{
    std::string smiles;
    // Filled exactly to the limit, which must still be quoted whole and without a count.
    for (int k = 0; k < FaultMessage::kQuotedLimit; ++k)
        smiles += "😀";
    EXPECT_EQ(FaultMessage::quoted(smiles), "'" + smiles + "'");
    const std::string longer = FaultMessage::quoted(smiles + "é");
    // One character over the limit brings the cut: the first 25 characters, then the last 25,
    // which are 24 smiles and the é. The factor 4 turns characters into bytes for substr.
    EXPECT_EQ(longer, "'" + smiles.substr(0, 25 * 4) + "…" + smiles.substr(0, 24 * 4) + "é' (61 characters)");
}

} // namespace
