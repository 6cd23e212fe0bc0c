/*
 * Reads a decimal int strictly: blanks are trimmed, one sign is taken off, and then only digits
 * may remain, so "- 5" and "+-5" give nothing.
 */
#include "wholenumber.h"

std::optional<int> WholeNumber::read(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // One past INT_MAX still fits once negated; stop before overflowing.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    value = negative ? -value : value;
    // The loop lets 2147483648 through for the negative side: with a minus it is returned as
    // -2147483648, without one it is refused here.
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(value);
}
