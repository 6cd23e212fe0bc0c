/*
 * Writes a map's grid as CSV text, the x values in the outer loop and the y values in the inner
 * one. The header and each row add their last column under the same test, wasRun not being empty,
 * so their column counts stay equal. A value that a point lacks leaves its cell empty, but the
 * comma is still written, which keeps the later columns in place.
 */
#include "mapcsv.h"

#include "csvtext.h"
#include "numberlocale.h"
#include "faultmessage.h"

std::string MapCsv::write(const MapGrid& grid, const NumberLocale& locale)
{
    std::string csv = std::string(parameterName(grid.xParameter)) + ','
                      + std::string(parameterName(grid.yParameter))
                      + ",mean,noMean,m,n,class,rows,arms,share,neighbourShare,fault"
                      + (grid.wasRun.empty() ? "\n" : ",run\n");
    for (std::size_t i = 0; i < grid.xs.size(); ++i) {
        for (std::size_t j = 0; j < grid.ys.size(); ++j) {
            const MapPoint& point = grid.at(i, j);
            const bool completed = point.outcome.status == RunOutcome::Status::completed;
            csv += locale.toText(grid.xs[i]) + ',' + locale.toText(grid.ys[j]) + ',';
            if (const std::optional<double> mean = point.shownMean())
                csv += locale.toText(*mean);
            csv += ',';
            if (point.noMean)
                csv += MeanAbsence::nameOf(*point.noMean);
            csv += ',' + CsvText::pairCells(completed, point.m, point.n, point.pairClass, locale);
            csv += ',';
            // Rows and arms are plain numbers with no absent state of their own, so the run's
            // status decides whether they show; the shares below are optional and decide for
            // themselves.
            if (completed)
                csv += std::to_string(point.rows);
            csv += ',';
            if (completed)
                csv += std::to_string(point.arms);
            csv += ',';
            if (point.share)
                csv += locale.toText(*point.share);
            csv += ',';
            if (point.neighbourShare)
                csv += locale.toText(*point.neighbourShare);
            csv += ',';
            if (point.outcome.status == RunOutcome::Status::faulted)
                csv += CsvText::quoted(FaultMessage::of(point.outcome.fault));
            // The same index as the points use: x index times the count of y values, plus the y
            // index.
            if (!grid.wasRun.empty())
                csv += grid.wasRun[i * grid.ys.size() + j] != 0 ? ",1" : ",0";
            csv += '\n';
        }
    }
    return csv;
}
