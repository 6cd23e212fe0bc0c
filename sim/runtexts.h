#pragma once

#include <optional>
#include <string>

class NumberLocale;

// The progress line of element i: its index, three spaces, its divergence
// (nothing for an unset one).
std::string progressText(int i, std::optional<double> divergence, const NumberLocale& locale);

// The average line: the mean divergence as text. A zero average reads "0",
// also when it was computed with a negative divisor (the locale writes -0
// as 0).
std::string averageText(double average, const NumberLocale& locale);
