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

// A field's text as a fault message quotes it. A text of up to
// kQuotedTextLimit characters (UTF-8 code points) is quoted whole; a longer
// one, a paste of a whole file say, keeps its first and last
// kQuotedTextEnds characters around "…" and says how many it has, so that
// the message stays readable and fits a screen.
inline constexpr int kQuotedTextLimit = 60;
inline constexpr int kQuotedTextEnds = 25;
std::string quotedFieldText(const std::string& text);
