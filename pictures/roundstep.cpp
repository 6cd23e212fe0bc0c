/*
 * Tries round factors on the power of ten at or below `rough`: 0.03 gives 0.05.
 */
#include "roundstep.h"

#include <cmath>
#include <initializer_list>

double RoundStep::atLeast(double rough)
{
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0})
        if (factor * power >= rough)
            return factor * power;
    // Above five times the power, as 70 is, the next power serves: 100.
    return 10 * power;
}
