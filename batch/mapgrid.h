#pragma once

#include "mappoint.h"
#include "runparameters.h"

#include <cstddef>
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

    const MapPoint& at(std::size_t i, std::size_t j) const { return points[i * ys.size() + j]; }
};
