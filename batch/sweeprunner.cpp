#include "sweeprunner.h"

#include "isolatedrun.h"
#include "numberlocale.h"
#include "patternanalysis.h"
#include "patternrecording.h"
#include "referenceangles.h"
#include "runpool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

SweepRunner::SweepRunner(Parameter parameter, CommandLineView::Texts texts,
                         const NumberLocale& locale)
    : parameter_(parameter), texts_(std::move(texts)), locale_(locale)
{
}

int SweepRunner::decimalPlaces(std::string_view text)
{
    if (text.find_first_of("eE") != std::string_view::npos)
        return -1;
    const std::size_t point = text.find_first_of(".,");
    if (point == std::string_view::npos)
        return 0;
    int digits = 0;
    for (std::size_t k = point + 1; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        ++digits;
    return digits;
}

int SweepRunner::roundingDecimals(std::string_view fromText, std::string_view stepText)
{
    const int from = decimalPlaces(fromText);
    const int step = decimalPlaces(stepText);
    return from < 0 || step < 0 ? -1 : std::max(from, step);
}

std::optional<std::vector<double>> SweepRunner::values(double from, double to, double step,
                                                       int decimals)
{
    const std::optional<long> count = valueCount(from, to, step);
    if (!count)
        return std::nullopt;
    std::vector<double> result;
    result.reserve(static_cast<std::size_t>(*count));
    for (long k = 0; k < *count; ++k)
        result.push_back(valueAt(from, to, step, decimals, k));
    return result;
}

std::optional<long> SweepRunner::valueCount(double from, double to, double step)
{
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step))
        return std::nullopt;
    if (from == to)
        return 1;
    if (step == 0 || (to - from) / step < 0)
        return std::nullopt;
    // Each value is computed from FROM, so that no rounding piles up, and
    // a count like (180 - 135) / 0.1 that rounds just below a whole number
    // still reaches TO.
    const double span = (to - from) / step;
    constexpr double kMaxValues = 1e6;
    if (!(span < kMaxValues))
        return std::nullopt;
    const auto last = static_cast<long>(std::floor(span + 1e-9));
    // Values 0 to last: a span just under a million is a million of them.
    if (static_cast<double>(last) + 1 >= kMaxValues)
        return std::nullopt;
    return last + 1;
}

double SweepRunner::valueAt(double from, double to, double step, int decimals, long k)
{
    // FROM itself, its sign of zero included, when it is the only value.
    if (from == to)
        return from;
    double value = from + static_cast<double>(k) * step;
    // Only the value a rounding's width past TO can overflow, at the end of
    // the doubles' range: it is TO.
    if (!std::isfinite(value))
        value = to;
    // Dividing a whole number by an exact power of ten rounds once, to the
    // double nearest the decimal value.
    const double scale = decimals >= 0 && decimals <= 15 ? std::pow(10.0, decimals) : 0;
    if (scale != 0 && std::abs(value * scale) < 0x1p53)
        value = std::round(value * scale) / scale;
    return value;
}

SweepPoint SweepRunner::runOne(std::size_t index, double value) const
{
    SweepPoint point;
    point.value = value;
    // Once stopped, the values left are not even started: a sweep of 10^5
    // values would otherwise take each as far as its first poll.
    const auto lost = [&] {
        if (onPattern && onPatternLost)
            onPatternLost(index);
    };
    if (stopRequested && stopRequested()) {
        lost();
        point.outcome = RunOutcome::closing();
        return point;
    }
    CommandLineView::Texts texts = texts_;
    texts[static_cast<std::size_t>(parameter_)] = locale_.toText(value);
    IsolatedRun run(std::move(texts), locale_, stopRequested);
    run.setMeanFrom(meanFrom);
    PatternRecording pattern;
    if (onPattern)
        run.addPicture(pattern);
    try {
        point.outcome = run.run();
    } catch (...) {
        lost();
        throw;
    }
    const CommandLineView& view = run.view();
    if (point.outcome.status == RunOutcome::Status::closing) {
        lost();
        return point;
    }
    if (onPattern)
        onPattern(index, pattern, point.outcome);
    if (point.outcome.status == RunOutcome::Status::completed)
        point.mean = locale_.toNumber(view.averageText());
    point.noMean = MeanAbsence::of(point.outcome, view, locale_, meanFrom);

    const auto& divergences = view.divergences();
    const int last = view.elementsDrawn();
    if (last >= 1)
        point.lastDivergence = divergences[static_cast<std::size_t>(last)];
    // The deviation is of the divergences the mean counts.
    std::vector<double> counted;
    for (int i = std::max(meanFrom, 1); i <= last; ++i)
        if (const auto d = divergences[static_cast<std::size_t>(i)])
            counted.push_back(*d);
    if (!counted.empty()) {
        double sum = 0;
        for (const double d : counted)
            sum += d;
        const double centre = sum / static_cast<double>(counted.size());
        double squares = 0;
        for (const double d : counted)
            squares += (d - centre) * (d - centre);
        point.deviation = std::sqrt(squares / static_cast<double>(counted.size()));
    }
    // The band is read as a map reads it: of a completed run only.
    if (point.outcome.status == RunOutcome::Status::completed && last >= 1)
        if (const std::optional<PatternAnalysis::Band> band =
                PatternAnalysis::outermostBand(run.table(), last, divergences)) {
            point.m = band->m;
            point.n = band->n;
            point.pairClass = band->pairClass;
            if (band->contacts > 0)
                point.share = band->share;
        }
    if (onDivergences) {
        // The bifurcation diagram's divergences start where the plots say,
        // whatever the mean counts.
        std::vector<double> reported;
        for (int i = kFirstAveragedElement; i <= last; ++i)
            if (const auto d = divergences[static_cast<std::size_t>(i)])
                reported.push_back(*d);
        onDivergences(index, reported);
    }
    if (onElementDivergences)
        onElementDivergences(index, divergences, last);
    return point;
}

std::vector<SweepPoint> SweepRunner::run(const std::vector<double>& values, int jobs) const
{
    // The pool counts runs in an int.
    if (values.size() > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("a sweep of more than " + std::to_string(INT_MAX) + " runs");
    RunPool pool(jobs);
    pool.onProgress = onProgress;
    return pool.map<SweepPoint>(static_cast<int>(values.size()), [&](int k) {
        const auto index = static_cast<std::size_t>(k);
        return runOne(index, values[index]);
    });
}
