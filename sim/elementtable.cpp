/*
 * Turns an element's index and angle into its stored position and size, checking the index before
 * each write.
 */
#include "elementtable.h"

#include "runfault.h"

#include <cmath>
#include <string>

double computeDegToRad()
{
    const double pi = 4 * std::atan(1.0);
    return pi / 180;
}

// Runs before the cast to size_t, which would turn -1 into a huge index.
void ElementTable::checkIndex(int i)
{
    if (i < 0 || i > kMaxElement)
        throw RunFault({.kind = FaultKind::indexOutOfRange,
                        .cause = FaultCause::elementPastLast,
                        .element = i});
}

// Only the direction depends on the angle: element 16 always lies 4 from the centre with radius 4
// / 3.2 = 1.25.
void ElementTable::placeElement(int i, double angle, double degToRad)
{
    checkIndex(i);
    const auto k = static_cast<std::size_t>(i);
    angle_[k] = angle;
    distance_[k] = i / 4.0;
    x_[k] = distance_[k] * std::cos(angle_[k] * degToRad);
    y_[k] = distance_[k] * std::sin(angle_[k] * degToRad);
    radius_[k] = std::sqrt(static_cast<double>(i)) / 3.2;
}

void ElementTable::setAngle(int i, double angle)
{
    checkIndex(i);
    angle_[static_cast<std::size_t>(i)] = angle;
}
