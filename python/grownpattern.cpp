/*
 * Runs one pattern in the constructor and answers questions about it afterwards. The numbers first
 * become texts through textsOf(), the run reads them with the same locale, and the mean is
 * likewise parsed from the text the run's view gives. The outcome and the mean are set once;
 * divergence(), fill() and bands() read the kept run.
 */
#include "grownpattern.h"

#include "plainnumberlocale.h"

#include <cmath>
#include <stdexcept>

const NumberLocale& GrownPattern::locale()
{
    static const PlainNumberLocale plain;
    return plain;
}

CommandLineView::Texts GrownPattern::textsOf(const Values& values)
{
    CommandLineView::Texts texts;
    // The locale writes a zero of either sign as 0, as a field shows it;
    // a run is given -0 as the user would type it, so that the model's
    // arithmetic starts from the very value.
    for (std::size_t k = 0; k < kParameterCount; ++k)
        texts[k] = values[k] == 0 && std::signbit(values[k]) ? "-0" : locale().toText(values[k]);
    return texts;
}

GrownPattern::GrownPattern(const Values& values, const std::function<bool()>& stopRequested,
                           int meanFrom)
    : run_(textsOf(values), locale(), stopRequested)
{
    // Has to come before run(), as the mean is read right after it.
    run_.setMeanFrom(meanFrom);
    outcome_ = run_.run();
    if (outcome_.status == RunOutcome::Status::completed)
        mean_ = locale().toNumber(run_.view().averageText());
}

std::optional<double> GrownPattern::divergence(int i) const
{
    const auto& divergences = run_.view().divergences();
    // A negative i turns into a huge index and so gives nothing, as one past the end does.
    const auto k = static_cast<std::size_t>(i);
    return k < divergences.size() ? divergences[k] : std::nullopt;
}

const FillMode& GrownPattern::fill(int i) const
{
    // at() throws std::out_of_range for an element that has no fill.
    return run_.view().fills().at(static_cast<std::size_t>(i));
}

std::vector<GrownPattern::AnalysedBand> GrownPattern::bands(int count) const
{
    const int last = elements();
    if (count < 0 || count > last || last < 1)
        throw std::invalid_argument("no such count of bands");
    const PatternAnalysis analysis(table(), last, run_.view().divergences());
    std::vector<AnalysedBand> result;
    for (PatternAnalysis::Band& band : count == 0 ? analysis.bandsOfSize() : analysis.bands(count)) {
        // Suggested before the band is moved into the result, since a moved-from band can no
        // longer be analysed.
        auto marking = analysis.suggestMarking(band);
        result.push_back({std::move(band), marking});
    }
    return result;
}
