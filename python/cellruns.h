#pragma once

#include "mappoint.h"

#include <pybind11/pybind11.h>

#include <vector>

// The runs of some cells of a refined map, as the core made them: what a
// refinement weighs to plan its next level and fills its grid from. A Dask
// task sends them back pickled, every field whole, so that a refinement
// spread over a cluster weighs the very runs a local one does.
struct CellRuns {
    std::vector<MapPoint> points;

    // The fields as a tuple of numbers and texts, and back; a state that
    // names no known enumerator is a ValueError.
    static pybind11::tuple stateOf(const CellRuns& runs);
    static CellRuns fromState(const pybind11::tuple& state);
};
