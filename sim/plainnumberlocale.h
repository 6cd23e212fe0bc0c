#pragma once

#include "numberlocale.h"

// Number conversions with a fixed decimal separator and the standard
// library's shortest round-trip formatting: the command line's point
// notation, and a locale that behaves the same on every machine.
//
// Accepted: optional blanks around the number, an optional sign, digits with
// at most one decimal separator (at least one digit in all), and an optional
// exponent (e or E, optional sign, digits). Nothing else: no group
// separators, no hexadecimal, no spellings of infinity or not-a-number.
// A number too small for a double reads as a zero of its sign.
class PlainNumberLocale : public NumberLocale {
public:
    explicit PlainNumberLocale(char decimalSeparator = '.');

    std::optional<double> toNumber(std::string_view text) const override;
    std::string toText(double value) const override;

private:
    char decimalSeparator_;
};
