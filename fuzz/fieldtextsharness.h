#pragma once

#include "runoutcome.h"
#include "runparameters.h"

#include <array>
#include <string>
#include <string_view>

class NumberLocale;

// The eleven field texts, indexed by Parameter.
using FieldTexts = std::array<std::string, kParameterCount>;

// Arbitrary bytes as field texts: split at each newline into the texts of
// the fields in the order a run reads them (f1 first); the last field, pc,
// takes whatever is left, newlines included. Fields the bytes do not reach
// keep their default texts, so "1e999" alone is f1 = "1e999" and a
// trailing newline makes the next field empty.
FieldTexts fieldTextsFromBytes(std::string_view bytes);

// A run's work is its candidates times the neighbours each one is held
// against, and the texts alone can ask for years of it. When every text
// reads as a number, this lowers the steps per degree (when one element
// alone would need more than budget / 1000 candidates) and then Imax, so
// that the run evaluates at most `budget` clearances; it rewrites their
// texts in the locale. Returns whether it changed a text.
bool boundWork(FieldTexts& texts, const NumberLocale& locale, double budget);

struct HarnessReport {
    RunOutcome outcome;
    std::string problem; // what the run did that it must not; empty if nothing
};

// One drawing run on the texts with a fresh element table and a view that
// never closes, then checks of what it reported and drew: the outcome is
// completed or one of the five fault kinds with a message, every circle is
// finite, the counts of circles, yields and lines fit the outcome, the last
// progress line names its element and index 0 is untouched.
HarnessReport runFieldTexts(const FieldTexts& texts, const NumberLocale& locale);

// The locale's contract on one text: it reads as nothing, an infinity or a
// finite number, never a not-a-number, and a finite number writes as a
// text without blanks that reads back as the same number. Returns the
// problem, empty if none.
std::string checkConversion(std::string_view text, const NumberLocale& locale);

// Everything above for one input in one locale, with the budget the fuzzer
// uses. Returns the problems found, empty if none.
std::string checkInput(std::string_view bytes, const NumberLocale& locale);

// About as much as a default run; a run never takes long at that.
inline constexpr double kWorkBudget = 2e7;
