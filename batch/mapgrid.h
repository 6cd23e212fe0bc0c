#pragma once

#include "mappoint.h"
#include "runparameters.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The runs of a map: the values of one parameter along x, of another along
// y, both in increasing order, and a point for each pair of values, x value
// after x value and, within one, y value after y value.
struct MapGrid {
    Parameter xParameter = Parameter::M;
    Parameter yParameter = Parameter::MM;
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<MapPoint> points;
    // A refined map's record, in the points' order: 1 where the cell was
    // run, 0 where it shows a run nearby (see MapRefinement). Empty for a
    // map that ran every cell.
    std::vector<std::uint8_t> wasRun;

    const MapPoint& at(std::size_t i, std::size_t j) const { return points[i * ys.size() + j]; }
};
