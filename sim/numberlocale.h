#pragma once

#include <optional>
#include <string>
#include <string_view>

// The user's conversions between texts and numbers. The simulation knows
// nothing of toolkits or locales; the program hands it one of these.
//
// Contract:
// - toNumber() returns the double a text stands for in this locale. It
//   returns nothing for a text that is not a number, the empty text and any
//   spelling of infinity or not-a-number included. A well-formed number too
//   large for a double comes back as an infinity of its sign, so that the
//   caller can report an overflow rather than a malformed text.
// - toText() writes a finite double with the locale's decimal separator and
//   no group separators, with the fewest digits that convert back to the
//   same double: in plain decimal notation from 1e-5 up to 1e15 (so whole
//   numbers have no decimal part and no exponent), with an exponent beyond.
//   A zero of either sign writes as 0.
//   useFixedNotation() draws that line.
class NumberLocale {
public:
    virtual ~NumberLocale() = default;

    virtual std::optional<double> toNumber(std::string_view text) const = 0;
    virtual std::string toText(double value) const = 0;

    static bool useFixedNotation(double value)
    {
        const double magnitude = value < 0 ? -value : value;
        return magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15);
    }
};
