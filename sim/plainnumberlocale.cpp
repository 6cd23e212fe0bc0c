#include "plainnumberlocale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view kBlanks = " \t";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a well-formed unsigned number, with a point, that a double cannot
// hold is too large for one rather than too small: whether its leading
// digit's power of ten, exponent included, is positive.
bool tooLarge(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    const std::string_view digits = number.substr(0, e);
    const std::size_t leading = digits.find_first_of("123456789");
    if (leading == std::string_view::npos)
        return false;
    const std::size_t point = std::min(digits.find('.'), digits.size());
    const long long power = leading < point ? static_cast<long long>(point - leading - 1)
                                            : -static_cast<long long>(leading - point);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view text = number.substr(e + 1);
        if (text.front() == '+')
            text.remove_prefix(1);
        // An exponent past a long long's range is as far off as one can be.
        constexpr long long kFarthest = std::numeric_limits<long long>::max() / 2;
        if (std::from_chars(text.data(), text.data() + text.size(), exponent).ec
            == std::errc::result_out_of_range)
            exponent = text.front() == '-' ? -kFarthest : kFarthest;
    }
    return power + exponent > 0;
}

} // namespace

PlainNumberLocale::PlainNumberLocale(char decimalSeparator) : decimalSeparator_(decimalSeparator)
{
}

std::optional<double> PlainNumberLocale::toNumber(std::string_view text) const
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);

    // One sign at most, read here: from_chars takes no plus, and would read
    // "inf" and "nan". After it, a number starts with a digit or the
    // separator.
    const bool negative = text.front() == '-';
    if (text.front() == '+' || negative)
        text.remove_prefix(1);
    if (text.empty() || !(isDigit(text.front()) || text.front() == decimalSeparator_))
        return std::nullopt;

    // from_chars knows only the point.
    std::string withPoint;
    if (decimalSeparator_ != '.') {
        if (text.find('.') != std::string_view::npos)
            return std::nullopt;
        withPoint.assign(text);
        std::replace(withPoint.begin(), withPoint.end(), decimalSeparator_, '.');
        text = withPoint;
    }

    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        value = tooLarge(text) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (error != std::errc())
        return std::nullopt;
    return negative ? -value : value;
}

std::string PlainNumberLocale::toText(double value) const
{
    char buffer[40]; // fixed notation stops at 1e-5, so at most 25 characters
    // Adding +0 turns -0 into 0 and leaves every other value alone.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0,
                                      useFixedNotation(value) ? std::chars_format::fixed
                                                              : std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    for (char& c : text)
        if (c == '.')
            c = decimalSeparator_;
    return text;
}
