#pragma once

#include "sweeprunner.h"

#include <string>
#include <vector>

class NumberLocale;

// A sweep as CSV, one row per value in value order: the value (in a column
// named after the swept parameter), the mean divergence, empty for a run
// without a mean, and why it has none ("faulted", "empty zone" or "no
// mean"), the standard deviation of the divergences from element 161 on,
// the last divergence, and the fault's message when the run stopped
// (quoted as CSV wants). Numbers with the fewest digits that read back.
class SweepCsv {
public:
    static std::string write(const std::vector<SweepPoint>& points, Parameter swept,
                             const NumberLocale& locale);
};
