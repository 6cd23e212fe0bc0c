#pragma once

#include "sweeppoint.h"

#include <QString>

#include <memory>
#include <vector>

class BifurcationDots;
class QChart;

// A sweep as a bifurcation diagram: for each value, every divergence from
// element 161 on as a dot and the mean as a line, with the golden and the
// Lucas angles for reference. The divergence axis fits the divergences and
// means; a reference angle off it says so in the legend. The dots come
// binned from the runs, the means from the points.
class BifurcationChart {
public:
    static std::unique_ptr<QChart> create(const std::vector<SweepPoint>& points,
                                          const BifurcationDots& dots,
                                          const QString& parameterName);
};
