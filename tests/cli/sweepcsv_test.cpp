#include "sweepcsv.h"

#include "commandlineview.h"
#include "plainnumberlocale.h"
#include "sweeprunner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(SweepCsvTest, AFaultedRowKeepsWhatItGrew)
{
    const PlainNumberLocale locale;
    SweepRunner runner(Parameter::Imax, CommandLineView::defaultTexts(), locale);
    const std::string csv = SweepCsv::write(runner.run({159, 160, 200}, 2), Parameter::Imax, locale);
    // The faulted run still reports the last divergence it grew.
    EXPECT_NE(csv.find("\n160,,faulted,,136,,,faulted,,\"division by zero: the mean divides by "
                       "Imax - 160, which is 0\"\n"),
              std::string::npos)
        << csv;
    // The values' column is named after the parameter swept, as a map's are.
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "Imax,mean,noMean,deviation,last,m,n,class,share,fault");
}

// A run without a mean leaves its mean empty and says why, whatever the
// model computed; a run with one has it, and an empty reason.
struct NoMeanCase {
    const char* name;
    Parameter swept;
    double value;
    const char* mean;   // the mean's cell
    const char* reason; // the noMean cell
};

class SweepCsvNoMeanTest : public testing::TestWithParam<NoMeanCase> {};

TEST_P(SweepCsvNoMeanTest, TheMeanCellAndItsReason)
{
    const NoMeanCase& c = GetParam();
    const PlainNumberLocale locale;
    SweepRunner runner(c.swept, CommandLineView::defaultTexts(), locale);
    const std::vector<SweepPoint> points = runner.run({c.value}, 1);
    std::istringstream csv(SweepCsv::write(points, c.swept, locale));
    std::string header;
    std::string row;
    std::getline(csv, header);
    std::getline(csv, row);
    std::vector<std::string> cells;
    std::stringstream fields(row);
    for (std::string cell; std::getline(fields, cell, ',');)
        cells.push_back(cell);
    ASSERT_GE(cells.size(), 3u) << row;
    EXPECT_EQ(cells[1], c.mean) << row;
    EXPECT_EQ(cells[2], c.reason) << row;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SweepCsvNoMeanTest,
    testing::Values(
        // MM below M: no candidate, though the model averages to 0.
        NoMeanCase{"EmptyZone", Parameter::MM, 120, "", "empty zone"},
        // No element from 161 on: nothing entered the mean.
        NoMeanCase{"NoDivergence", Parameter::Imax, 150, "", "no mean"},
        NoMeanCase{"Faulted", Parameter::Imax, 160, "", "faulted"},
        NoMeanCase{"ZoneOfOneAngle", Parameter::MM, 130, "130", ""},
        NoMeanCase{"Default", Parameter::Imax, 1200, "137.5096153846154", ""}),
    [](const testing::TestParamInfo<NoMeanCase>& info) { return info.param.name; });

} // namespace
