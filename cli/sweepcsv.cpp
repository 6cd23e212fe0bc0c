/*
 * Builds a sweep's CSV in memory as one string, a header and then one row per point in the order
 * given, and leaves writing it to the caller. Header and cells are matched by position alone, so a
 * column added to one needs its place in the other.
 */
#include "sweepcsv.h"

#include "csvtext.h"
#include "numberlocale.h"
#include "faultmessage.h"

std::string SweepCsv::write(const std::vector<SweepPoint>& points, Parameter swept,
                            const NumberLocale& locale)
{
    // A missing value becomes an empty cell; its comma stays, so later columns keep their place.
    const auto number = [&locale](const std::optional<double>& value) {
        return value ? locale.toText(*value) : std::string();
    };
    std::string csv = std::string(parameterName(swept)) + ",mean,noMean,deviation,last,m,n,class,share,fault\n";
    for (const SweepPoint& point : points) {
        csv += locale.toText(point.value);
        csv += ',' + number(point.shownMean());
        csv += ',';
        if (point.noMean)
            csv += MeanAbsence::nameOf(*point.noMean);
        csv += ',' + number(point.deviation);
        csv += ',' + number(point.lastDivergence);
        // The outermost band's pair, class and share, as a map's CSV has them.
        const bool completed = point.outcome.status == RunOutcome::Status::completed;
        // One call has to supply three cells, m, n and class, for the row to match the header.
        csv += ',' + CsvText::pairCells(completed, point.m, point.n, point.pairClass, locale);
        csv += ',' + number(point.share);
        csv += ',';
        if (point.outcome.status == RunOutcome::Status::faulted)
            csv += CsvText::quoted(FaultMessage::of(point.outcome.fault));
        csv += '\n';
    }
    return csv;
}
