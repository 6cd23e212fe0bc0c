#pragma once

#include "commandlineview.h"
#include "referenceangles.h"
#include "sweeppoint.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class NumberLocale;
class PatternRecording;

// Runs one drawing run per value of a parameter, the other parameters as
// given, on several threads at once. Every run owns its element table and
// view, and the results come back in value order, so they do not depend on
// the number of threads.
class SweepRunner {
public:
    SweepRunner(Parameter parameter, CommandLineView::Texts texts, const NumberLocale& locale);

    // The values FROM, FROM + STEP, … as long as they do not pass TO (a
    // rounding's width past TO still counts); nothing when STEP is zero or
    // points away from TO, or the values would number a million or more. With `decimals` of 0 or more,
    // each value is the double nearest to itself rounded to that many
    // decimal places, so that 135 + 3 * 0.1 is 135.3 and not the double
    // next to it.
    static std::optional<std::vector<double>> values(double from, double to, double step,
                                                      int decimals = -1);
    // How many values values() makes, alone; nothing where it makes none.
    static std::optional<long> valueCount(double from, double to, double step);
    // Value k of values(from, to, step, decimals), alone: a caller can
    // fill its own storage without a second copy.
    static double valueAt(double from, double to, double step, int decimals, long k);

    // The digits after the decimal point of a plain number text; -1 for a
    // text with an exponent.
    static int decimalPlaces(std::string_view text);

    // The `decimals` for values() of a sweep whose FROM and STEP are
    // written so: the more decimal places of the two, or -1 (no rounding)
    // when either has an exponent.
    static int roundingDecimals(std::string_view fromText, std::string_view stepText);

    // Called on the calling thread with the number of runs done: as runs
    // finish, at least ten times a second while they go on, and at the end.
    std::function<void(int done)> onProgress;
    // Called as each run ends, on the thread that ran it, with the index of
    // its value and its set divergences from element 161 on; calls from
    // several threads overlap. The points keep none of them, so that a
    // sweep's memory does not grow with the divergences it computes.
    std::function<void(std::size_t index, const std::vector<double>& divergences)> onDivergences;
    // Called likewise with the divergences of the run by element, entry i
    // element i's (unset for the seeds and where none was found), up to
    // its last element grown, `last`.
    std::function<void(std::size_t index, const std::vector<std::optional<double>>& divergences,
                       int last)>
        onElementDivergences;
    // Called as each run that was not stopped ends, on the thread that ran
    // it, with the index of its value, its drawing and how it ended; calls
    // from several threads overlap. Without it nothing is recorded.
    std::function<void(std::size_t index, const PatternRecording& pattern,
                       const RunOutcome& outcome)>
        onPattern;
    // Called instead, on the thread that took it, for a value whose run
    // gives no pattern: stopped before or during it, or ended by an
    // exception (called before the exception goes on), so that whoever
    // awaits the patterns in order knows that this one will not come.
    std::function<void(std::size_t index)> onPatternLost;
    // Checked before each run starts, at every yield and now and then inside
    // every long element search; true stops them all.
    std::function<bool()> stopRequested;
    // The first element each run's mean and deviation count.
    int meanFrom = kFirstAveragedElement;

    // Throws std::length_error, before any run, for more runs than an int
    // counts.
    std::vector<SweepPoint> run(const std::vector<double>& values, int jobs) const;

private:
    SweepPoint runOne(std::size_t index, double value) const;

    Parameter parameter_;
    CommandLineView::Texts texts_;
    const NumberLocale& locale_;
};
