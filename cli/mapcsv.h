#pragma once

#include "mapgrid.h"

#include <string>

class NumberLocale;

// A map as CSV, one row per point in the grid's order (by x value, then y
// value): the two values, the mean divergence or, in `noMean`, why the run
// has none to show ("faulted", "empty zone", "no mean"), the outermost
// band's pair and its class, its straight rows and spiral arms (0 for a
// pair), the share of its contacts that the pair explains, that of the
// band inside it where that band continues its pair (neighbourShare), and
// the fault's message when the run stopped. A faulted run has no pair, and the class "faulted"; a run
// without contacts has no pair, no share and the class "none". A refined
// map ends each row with `run`: 1 for a cell run, 0 for one filled from a
// run nearby. Numbers with the fewest digits that read back.
class MapCsv {
public:
    static std::string write(const MapGrid& grid, const NumberLocale& locale);
};
