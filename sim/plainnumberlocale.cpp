#include "plainnumberlocale.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

PlainNumberLocale::PlainNumberLocale(char decimalSeparator) : decimalSeparator_(decimalSeparator)
{
}

std::optional<double> PlainNumberLocale::toNumber(std::string_view text) const
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;

    // Rewrite the number in the form from_chars reads, checking its shape on
    // the way. `magnitude` is the power of ten of its leading digit, enough to
    // tell an overflow from an underflow.
    std::string plain;
    std::size_t p = begin;
    bool negative = false;
    if (p < end && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    bool anyDigit = false;
    bool nonZeroSeen = false;
    long long magnitude = 0;
    while (p < end && isDigit(text[p])) {
        if (text[p] != '0')
            nonZeroSeen = true;
        if (nonZeroSeen)
            ++magnitude;
        plain += text[p++];
        anyDigit = true;
    }
    if (p < end && text[p] == decimalSeparator_) {
        plain += '.';
        ++p;
        while (p < end && isDigit(text[p])) {
            if (!nonZeroSeen) {
                if (text[p] == '0')
                    --magnitude;
                else
                    nonZeroSeen = true;
            }
            plain += text[p++];
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    long long exponent = 0;
    if (p < end && (text[p] == 'e' || text[p] == 'E')) {
        plain += 'e';
        ++p;
        bool negativeExponent = false;
        if (p < end && (text[p] == '+' || text[p] == '-')) {
            negativeExponent = text[p] == '-';
            plain += text[p++];
        }
        if (p == end || !isDigit(text[p]))
            return std::nullopt;
        while (p < end && isDigit(text[p])) {
            if (exponent < 100000)
                exponent = exponent * 10 + (text[p] - '0');
            plain += text[p++];
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (p != end)
        return std::nullopt;

    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        const bool tooLarge = nonZeroSeen && magnitude + exponent > 0;
        value = tooLarge ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) {
        return std::nullopt;
    }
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
