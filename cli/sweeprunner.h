#pragma once

#include "commandlineview.h"
#include "runoutcome.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class NumberLocale;

// One run of a sweep, reduced to what the sweep reports.
struct SweepPoint {
    double value = 0;
    RunOutcome outcome;
    std::optional<double> mean;           // the run's average line, when it completed
    std::vector<double> divergences;      // the set divergences of elements 161 on
    std::optional<double> lastDivergence; // of the run's last element, when set
    std::optional<double> deviation;      // population standard deviation of `divergences`
};

// Runs one drawing run per value of a parameter, the other parameters as
// given, on several threads at once. Every run owns its element table and
// view, and the results come back in value order, so they do not depend on
// the number of threads.
class SweepRunner {
public:
    SweepRunner(Parameter parameter, CommandLineView::Texts texts, const NumberLocale& locale);

    // The values FROM, FROM + STEP, … up to TO (a rounding's width past TO
    // still counts), or nothing when STEP cannot reach TO from FROM or
    // would make a million values or more. With `decimals` of 0 or more,
    // each value is the double nearest to itself rounded to that many
    // decimal places, so that 135 + 3 * 0.1 is 135.3 and not the double
    // next to it.
    static std::optional<std::vector<double>> values(double from, double to, double step,
                                                      int decimals = -1);

    // The digits after the decimal point of a plain number text; -1 for a
    // text with an exponent.
    static int decimalPlaces(std::string_view text);

    // Called on the calling thread, about ten times a second and at the
    // end, with the number of runs done.
    std::function<void(int done)> onProgress;
    // Checked at every yield of every run; true stops them all.
    std::function<bool()> stopRequested;

    std::vector<SweepPoint> run(const std::vector<double>& values, int jobs) const;

    // The first element whose divergence a sweep reports.
    static constexpr int kFirstReported = 161;

private:
    SweepPoint runOne(double value) const;

    Parameter parameter_;
    CommandLineView::Texts texts_;
    const NumberLocale& locale_;
};
