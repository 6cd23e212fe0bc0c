#include "sweepcsv.h"

#include "commandlineview.h"
#include "plainnumberlocale.h"
#include "sweeprunner.h"

#include <gtest/gtest.h>

namespace {

TEST(SweepCsvTest, AFaultedRowKeepsWhatItGrew)
{
    const PlainNumberLocale locale;
    SweepRunner runner(Parameter::Imax, CommandLineView::defaultTexts(), locale);
    const std::string csv = SweepCsv::write(runner.run({159, 160, 200}, 2), Parameter::Imax, locale);
    // The faulted run still reports the last divergence it grew.
    EXPECT_NE(csv.find("\n160,,,136,\"division by zero: the mean divides by Imax - 160, which is "
                       "0\"\n"),
              std::string::npos)
        << csv;
    // The values' column is named after the parameter swept, as a map's are.
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "Imax,mean,deviation,last,fault");
}

} // namespace
