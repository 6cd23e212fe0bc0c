/*
 * Checks the one-line English messages that ToolFaultText::of builds from a FaultFacts value. A
 * table of cases pairs each set of facts with its exact message, and one parameterised test turns
 * the result into a std::string and compares the two. A separate test builds a text of over a
 * million characters, too long for the table, and checks that it is shortened. The tests share no
 * state, so they can run in any order.
 */
#include "toolfaulttext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using C = FaultCause;
using K = FaultKind;
using P = Parameter;
using Q = FaultQuantity;

struct WordingCase {
    // Becomes the last part of the test's name, as in
    // Causes/ToolFaultWording.SaysEveryFaultInEnglish/letters, so it must be unique in the table
    // and hold only letters, digits and underscores.
    const char* name;
    // The cases name only the facts that matter to them; the rest keep their defaults. Designated
    // initialisers must follow the order in which FaultFacts declares its members.
    FaultFacts fault;
    const char* message;
};

class ToolFaultWording : public testing::TestWithParam<WordingCase> {};

// The tool's one-line English messages, naming a parameter by its option.
TEST_P(ToolFaultWording, SaysEveryFaultInEnglish)
{
    EXPECT_EQ(ToolFaultText::of(GetParam().fault).toStdString(), GetParam().message);
}

// The cause alone does not settle the wording: nonFiniteResult appears once as an overflow and
// once as an invalid argument, each with its own opening and quantity. Faults with a field open
// with its option instead of the kind. Control characters go in raw and are expected escaped, so a
// real line break in '1\n2' comes out as a backslash and an n.
INSTANTIATE_TEST_SUITE_P(
    Causes, ToolFaultWording,
    testing::Values(
        WordingCase{"letters",
                    {.kind = K::notANumber, .cause = C::fieldNotANumber, .field = P::pc, .text = "abc"},
                    "--pc: 'abc' is not a number"},
        WordingCase{"a_line_break_stays_one_line",
                    {.kind = K::notANumber, .cause = C::fieldNotANumber,
                     .field = P::stepsPerDegree, .text = "1\n2"},
                    "--stepsPerDegree: '1\\n2' is not a number"},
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

TEST(ToolFaultWording, ALongTextIsQuotedByItsEnds)
{
    // The é takes two bytes in UTF-8, so the text is 1048581 bytes but 2 + 1048576 + 2 = 1048580
    // characters; the message must give the latter.
    const std::string paste = "12" + std::string(1 << 20, 'x') + "é4";
    const std::string message = ToolFaultText::of({.kind = K::notANumber,
                                                   .cause = C::fieldNotANumber,
                                                   .field = P::Imax,
                                                   .text = paste})
                                    .toStdString();
    // Each end keeps 25 characters: '12' and 23 x's before the ellipsis, 23 x's and 'é4' after it.
    // Cutting by bytes would keep one x fewer at the tail.
    EXPECT_EQ(message, "--Imax: '12" + std::string(23, 'x') + "…" + std::string(23, 'x')
                           + "é4' (1048580 characters) is not a number");
}

} // namespace
