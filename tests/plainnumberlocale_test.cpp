/*
 * Checks PlainNumberLocale in both directions, for a point and a comma as the decimal separator.
 * The parsing table pairs a text with the double it must give, or with nullopt where the text must
 * be refused. The formatting table pairs a double with its text and then feeds that text back to
 * the parser, so the two directions are held to each other.
 */
#include "plainnumberlocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

struct ParseCase {
    const char* name;
    char separator;
    // A std::string, not a const char* as in FormatCase, because some cases build texts of more
    // than 400 characters.
    std::string text;
    // nullopt means the text must be refused. That differs from a number out of range, which is
    // accepted and becomes an infinity or a zero.
    std::optional<double> value;
};

class PlainParsing : public testing::TestWithParam<ParseCase> {};

TEST_P(PlainParsing, ReadsPlainNumbersOnly)
{
    const ParseCase& c = GetParam();
    const std::optional<double> value = PlainNumberLocale(c.separator).toNumber(c.text);
    // Stops the case when one side has a number and the other has none, so that both optionals may
    // be dereferenced below.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
    if (value) {
        EXPECT_EQ(*value, *c.value) << c.text;
        // Needed because -0.0 == 0.0 holds, so the comparison above cannot tell them apart. "-0"
        // and "-1e-999" must both keep their minus sign, and "1e-999" must give a positive zero.
        EXPECT_EQ(std::signbit(*value), std::signbit(*c.value)) << c.text;
    }
}

// Expected where the magnitude is too large for a double, as in 123456e308, which is 1.23456e313.
// The words "inf" and "-Infinity" are refused all the same, so an infinity comes only from digits.
const double kInf = std::numeric_limits<double>::infinity();
const double kLargest = std::numeric_limits<double>::max();
// The smallest positive double, about 4.94e-324, which "5e-324" rounds to. "0.0001e-320" is
// 1e-324, less than half of it, and so rounds to zero.
const double kSmallestDenormal = std::numeric_limits<double>::denorm_min();

// The long texts show that range is judged on the whole number, not on its digits or its exponent
// alone. 400 nines are about 1e400 and overflow, but with e-800 they come to about 1e-400 and give
// zero. A 1 after 400 zeros in the fraction is 1e-401, and e400 brings it back to 0.1. Likewise
// "0e99999" stays zero, and exponents too long for a long long still give an infinity or a zero.
// Blanks and tabs may surround a number but not stand inside it, and a line break is refused even
// at the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlainParsing,
    testing::Values(ParseCase{"whole", '.', "1200", 1200.0},
                    ParseCase{"decimal", '.', "12.5", 12.5},
                    ParseCase{"comma_locale", ',', "12,5", 12.5},
                    ParseCase{"point_in_comma_locale", ',', "12.5", std::nullopt},
                    ParseCase{"blanks_around", '.', "  84 ", 84.0},
                    ParseCase{"signs", '.', "-200", -200.0},
                    ParseCase{"plus_sign", '.', "+3", 3.0},
                    ParseCase{"negative_zero", '.', "-0", -0.0},
                    ParseCase{"leading_separator", '.', ".5", 0.5},
                    ParseCase{"trailing_separator", '.', "5.", 5.0},
                    ParseCase{"exponent", '.', "1e17", 1e17},
                    ParseCase{"negative_exponent", '.', "25E-1", 2.5},
                    ParseCase{"overflow_is_infinite", '.', "1e999", kInf},
                    ParseCase{"negative_overflow", '.', "-1e999", -kInf},
                    ParseCase{"long_mantissa_overflow", '.', "123456e308", kInf},
                    ParseCase{"underflow_is_zero", '.', "1e-999", 0.0},
                    ParseCase{"small_mantissa_underflow", '.', "0.0001e-320", 0.0},
                    ParseCase{"empty", '.', "", std::nullopt},
                    ParseCase{"blank", '.', "   ", std::nullopt},
                    ParseCase{"letters", '.', "abc", std::nullopt},
                    ParseCase{"trailing_letters", '.', "12abc", std::nullopt},
                    ParseCase{"lone_separator", '.', ".", std::nullopt},
                    ParseCase{"lone_sign", '.', "-", std::nullopt},
                    ParseCase{"two_separators", '.', "1.2.3", std::nullopt},
                    ParseCase{"bare_exponent", '.', "1e", std::nullopt},
                    ParseCase{"inner_blank", '.', "1 200", std::nullopt},
                    ParseCase{"nan", '.', "nan", std::nullopt},
                    ParseCase{"inf", '.', "inf", std::nullopt},
                    ParseCase{"infinity", '.', "-Infinity", std::nullopt},
                    ParseCase{"hexadecimal", '.', "0x10", std::nullopt},
                    // The edges of the grammar, each read as the command line
                    // has always read it.
                    ParseCase{"signed_leading_separator", '.', "+.5", 0.5},
                    ParseCase{"negative_leading_separator", '.', "-.5", -0.5},
                    ParseCase{"separator_then_exponent", '.', "5.e1", 50.0},
                    ParseCase{"leading_zeros", '.', "007.50", 7.5},
                    ParseCase{"tabs_around", '.', "\t7 \t", 7.0},
                    ParseCase{"exponent_with_plus", '.', "2E+2", 200.0},
                    ParseCase{"exponent_leading_zeros", '.', "1e0005", 1e5},
                    ParseCase{"largest", '.', "1.7976931348623157e308", kLargest},
                    ParseCase{"just_past_largest", '.', "1.8e308", kInf},
                    ParseCase{"smallest_denormal", '.', "5e-324", kSmallestDenormal},
                    ParseCase{"negative_underflow", '.', "-1e-999", -0.0},
                    ParseCase{"zero_huge_exponent", '.', "0e99999", 0.0},
                    ParseCase{"exponent_past_long_long", '.', "1e99999999999999999999", kInf},
                    ParseCase{"negative_exponent_past_long_long", '.', "1e-99999999999999999999",
                              0.0},
                    ParseCase{"digits_past_largest", '.', std::string(400, '9'), kInf},
                    ParseCase{"digits_past_largest_then_tiny_exponent", '.',
                              std::string(400, '9') + "e-800", 0.0},
                    ParseCase{"long_zero_fraction", '.', "0." + std::string(400, '0') + "1e400",
                              0.1},
                    ParseCase{"comma_exponent", ',', "2,5e1", 25.0},
                    ParseCase{"comma_leading_separator", ',', ",5", 0.5},
                    ParseCase{"comma_in_point_locale", '.', "1,5", std::nullopt},
                    ParseCase{"two_commas", ',', "1,2,3", std::nullopt},
                    ParseCase{"sign_after_sign", '.', "+-5", std::nullopt},
                    ParseCase{"two_minus_signs", '.', "--5", std::nullopt},
                    ParseCase{"blank_after_sign", '.', "- 5", std::nullopt},
                    ParseCase{"lone_sign_in_blanks", '.', " + ", std::nullopt},
                    ParseCase{"line_break_after", '.', "7\n", std::nullopt},
                    ParseCase{"exponent_sign_alone", '.', "1e-", std::nullopt},
                    ParseCase{"exponent_then_separator", '.', "1e5.5", std::nullopt},
                    ParseCase{"exponent_alone", '.', "e5", std::nullopt},
                    ParseCase{"separator_exponent", '.', ".e5", std::nullopt},
                    ParseCase{"blank_in_exponent", '.', "1e 5", std::nullopt},
                    ParseCase{"hexadecimal_float", '.', "0x1p3", std::nullopt},
                    ParseCase{"nan_with_payload", '.', "nan(1)", std::nullopt},
                    ParseCase{"signed_inf", '.', "+inf", std::nullopt},
                    ParseCase{"capital_inf", '.', "INF", std::nullopt},
                    ParseCase{"negative_nan", '.', "-nan", std::nullopt},
                    ParseCase{"digit_group_underscore", '.', "1_000", std::nullopt},
                    ParseCase{"arabic_digit", '.', "\u0661", std::nullopt},
                    ParseCase{"fullwidth_digit", '.', "\uff11", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
    const char* name;
    char separator;
    double value;
    const char* text;
};

class PlainFormatting : public testing::TestWithParam<FormatCase> {};

// Both checks use one locale object, so a text written with a comma is also read with a comma. The
// second check fails too if the parser refuses the text, since an empty optional never equals a
// number.
TEST_P(PlainFormatting, WritesTheShortestRoundTrip)
{
    const FormatCase& c = GetParam();
    const PlainNumberLocale locale(c.separator);
    EXPECT_EQ(locale.toText(c.value), c.text);
    EXPECT_EQ(locale.toNumber(locale.toText(c.value)), c.value);
}

// Kept apart from the table because the sign does not survive the trip: -0.0 is written as "0",
// although the parser reads "-0" as negative zero.
TEST(PlainFormatting, NegativeZeroWritesAsZero)
{
    EXPECT_EQ(PlainNumberLocale().toText(-0.0), "0");
}

// The cases pin where plain notation ends. 999999999999999 is written out but 1e15 becomes
// "1e+15"; 0.00001 is written out but 1.5e-7 becomes "1.5e-07", with at least two exponent digits.
// Digits are kept as far as the round trip needs them: 149.66666666666723 takes all seventeen.
INSTANTIATE_TEST_SUITE_P(
    Numbers, PlainFormatting,
    testing::Values(FormatCase{"whole", '.', 1200, "1200"},
                    FormatCase{"mean", '.', 137.5096153846154, "137.5096153846154"},
                    FormatCase{"mean_with_comma", ',', 137.5096153846154, "137,5096153846154"},
                    FormatCase{"repeated_addition", '.', 149.66666666666723, "149.66666666666723"},
                    FormatCase{"whole_with_zeros", '.', 100000, "100000"},
                    FormatCase{"largest_plain", '.', 999999999999999, "999999999999999"},
                    FormatCase{"large", '.', 1e15, "1e+15"},
                    FormatCase{"very_large", '.', 1e20, "1e+20"},
                    FormatCase{"small", '.', 0.0001, "0.0001"},
                    FormatCase{"smallest_plain", '.', 0.00001, "0.00001"},
                    FormatCase{"very_small", '.', 1.5e-7, "1.5e-07"},
                    FormatCase{"negative", ',', -12.5, "-12,5"},
                    FormatCase{"zero", '.', 0, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
