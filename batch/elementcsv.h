#pragma once

#include "fillmode.h"

#include <string>

class CommandLineView;
class ElementTable;
class NumberLocale;

// The elements of a finished run as CSV, one row per element from 1 to the
// run's last: index, angle, divergence (empty for the seeds and while
// unset), distance, x, y, radius and fill (none, red, green or blue). Every
// number with the fewest digits that read back to the same double.
class ElementCsv {
public:
    static std::string write(const ElementTable& table, const CommandLineView& view,
                             const NumberLocale& locale);

    // "none" for a transparent fill, else the colour's name.
    static std::string fillName(const FillMode& fill);
};
