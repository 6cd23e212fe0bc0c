#pragma once

#include "sweeppoint.h"

#include <QString>

#include <memory>
#include <vector>

class QChart;

// A sweep as a bifurcation diagram: for each value, every divergence from
// element 161 on as a dot and the mean as a line, with the golden and the
// Lucas angles for reference. The points need their divergences kept.
class BifurcationChart {
public:
    static std::unique_ptr<QChart> create(const std::vector<SweepPoint>& points,
                                          const QString& parameterName);
};
