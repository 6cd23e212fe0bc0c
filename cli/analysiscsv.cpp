/*
 * Builds the CSV text in memory, a header and then one row per band, for the caller to write.
 * Cells are not quoted, so the locale must not write a decimal comma, which would split a number
 * in two.
 */
#include "analysiscsv.h"

#include "numberlocale.h"

std::string AnalysisCsv::write(const PatternAnalysis& analysis,
                               const std::vector<PatternAnalysis::Band>& bands,
                               const NumberLocale& locale)
{
    std::string csv =
        "band,first,last,innerRadius,outerRadius,m,n,class,rows,arms,share,neighbourShare,contacts,"
        "mean,A,B,C\n";
    // Bands are numbered from 1 in the file.
    for (std::size_t b = 0; b < bands.size(); ++b) {
        const PatternAnalysis::Band& band = bands[b];
        // A band without a pair still needs its two cells: the lone comma below leaves m and n
        // empty and keeps the class in its column.
        const bool paired = band.m >= 1;
        csv += std::to_string(b + 1) + ',' + std::to_string(band.first) + ','
               + std::to_string(band.last) + ',' + locale.toText(band.innerRadius) + ','
               + locale.toText(band.outerRadius) + ',';
        csv += paired ? std::to_string(band.m) + ',' + std::to_string(band.n) : std::string(",");
        csv += ',' + std::string(pairClassName(band.pairClass)) + ',' + std::to_string(band.rows) + ','
               + std::to_string(band.arms) + ',';
        // With no contacts a share has no meaning, so the cell is left empty rather than 0.
        csv += band.contacts > 0 ? locale.toText(band.share) : std::string();
        csv += ',';
        csv += band.neighbourShare ? locale.toText(*band.neighbourShare) : std::string();
        csv += ',' + std::to_string(band.contacts) + ',';
        csv += band.meanDivergence ? locale.toText(*band.meanDivergence) : std::string();
        // Either branch adds three cells, so each row has the header's 17.
        if (const auto marking = analysis.suggestMarking(band))
            csv += ',' + std::to_string(marking->a) + ',' + std::to_string(marking->b) + ','
                   + std::to_string(marking->c) + '\n';
        else
            csv += ",,,\n";
    }
    return csv;
}
