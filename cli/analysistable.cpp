/*
 * Lays out the analysis as text for a terminal. Each band becomes one row of padded columns,
 * followed by a line on the mean divergence and one that suggests marking periods. The suggestion
 * comes from a search that starts at the last band, and both it and the rows name a band's pair
 * through the same helper.
 */
#include "analysistable.h"

#include "referenceangles.h"

#include <cstdio>

namespace {

// The values go straight to snprintf, so they must be plain types that match the pattern: a
// std::string has to be passed as c_str(). Longer results are cut at 255 characters.
template <typename... Values>
std::string format(const char* pattern, Values... values)
{
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

// Rows and arms are tested before m, because such a band is named by its count, as in "1 row" or
// "3 arms". Other bands show "8/13", or "-" when they have no pair.
std::string pairText(const PatternAnalysis::Band& band)
{
    if (band.pairClass == PairClass::rows)
        return format("%d row%s", band.rows, band.rows == 1 ? "" : "s");
    if (band.pairClass == PairClass::arms)
        return format("%d arm%s", band.arms, band.arms == 1 ? "" : "s");
    if (band.m < 1)
        return "-";
    return format("%d/%d", band.m, band.n);
}

} // namespace

// Walks from the last band back to the first and stops at the first one with a marking. The result
// is empty when no band has one, or when there are no bands.
std::optional<std::pair<PatternAnalysis::Band, PatternAnalysis::Marking>>
AnalysisTable::outerMarking(const PatternAnalysis& analysis,
                            const std::vector<PatternAnalysis::Band>& bands)
{
    for (auto band = bands.rbegin(); band != bands.rend(); ++band)
        if (const std::optional<PatternAnalysis::Marking> marking = analysis.suggestMarking(*band))
            return std::pair(*band, *marking);
    return std::nullopt;
}

std::string AnalysisTable::write(const PatternAnalysis& analysis,
                                 const std::vector<PatternAnalysis::Band>& bands,
                                 const std::string& averageText, int meanFrom)
{
    std::string text = format("Parastichies of elements 1 to %d, in %zu band%s\n\n",
                              analysis.last(), bands.size(), bands.size() == 1 ? "" : "s");
    text += " band   elements     radius (px)    pair      class          share   mean divergence\n";
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const PatternAnalysis::Band& band = bands[b];
        const std::string elements = format("%d-%d", band.first, band.last);
        const std::string radius = format("%.2f-%.2f", band.innerRadius, band.outerRadius);
        // The share is a fraction: 0.873 is shown as " 87.3 %". The dash is padded to the same
        // seven characters, so the column stays aligned.
        const std::string share =
            band.contacts > 0 ? format("%5.1f %%", band.share * 100) : std::string("      -");
        const std::string divergence =
            band.meanDivergence ? format("%.4f", *band.meanDivergence) : std::string("-");
        // The widths are minimums: a longer text is not cut but pushes the rest of its row to the
        // right.
        text += format("%5zu  %-11s  %-14s  %-8s  %-12s  %7s   %s\n", b + 1, elements.c_str(),
                       radius.c_str(), pairText(band).c_str(),
                       std::string(pairClassName(band.pairClass)).c_str(), share.c_str(),
                       divergence.c_str());
    }
    // The run's mean starts at element meanFrom; a shorter run shows a
    // number that is no mean of anything.
    if (analysis.last() >= meanFrom)
        text += format("\nMean divergence from element %d on: ", meanFrom) + averageText + "\n";
    else
        text += format("\nNo mean divergence: the pattern ends before element %d.\n", meanFrom);
    // The band found need not be the last one, so the line names the elements that the marking is
    // for.
    if (const auto outer = outerMarking(analysis, bands)) {
        const auto& [band, marking] = *outer;
        text += format("Marking for the spirals of elements %d-%d (%s): --A %d --B %d --C %d\n",
                       band.first, band.last, pairText(band).c_str(), marking.a, marking.b,
                       marking.c);
    } else {
        text += "No marking to suggest: no band shows a clear pair of spirals.\n";
    }
    return text;
}
