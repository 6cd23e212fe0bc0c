#pragma once

#include <array>

inline constexpr int kMaxElement = 2000;

// The canvas point where the pattern's centre is drawn, in pixels.
inline constexpr double kPatternCentre = 350;

// pi / 180 with pi taken as 4 * atan(1); a run computes it once at its start
// and every sine and cosine of the run uses it.
double computeDegToRad();

// The placed elements of the pattern, as five parallel arrays indexed 1 to
// kMaxElement; entry 0 exists and is never used. The table belongs to the
// window and is shared by every run, nested ones included: a run overwrites
// elements 1 to its last one and leaves the rest as an earlier run wrote
// them.
class ElementTable {
public:
    static constexpr int kSize = kMaxElement + 1;

    // Makes element i the element at `angle` degrees. Throws a RunFault
    // (index out of range) for an index outside 0..kMaxElement, before
    // touching anything.
    void placeElement(int i, double angle, double degToRad);

    // A run stores the seed angles as it reads them, before placing them.
    void setAngle(int i, double angle);

    double angle(int i) const { return angle_[static_cast<std::size_t>(i)]; }
    double distance(int i) const { return distance_[static_cast<std::size_t>(i)]; }
    double x(int i) const { return x_[static_cast<std::size_t>(i)]; }
    double y(int i) const { return y_[static_cast<std::size_t>(i)]; }
    double radius(int i) const { return radius_[static_cast<std::size_t>(i)]; }

    // The arrays themselves, for the search's scan over neighbours.
    const double* xData() const { return x_.data(); }
    const double* yData() const { return y_.data(); }
    const double* radiusData() const { return radius_.data(); }

private:
    static void checkIndex(int i);

    std::array<double, kSize> angle_{};
    std::array<double, kSize> distance_{};
    std::array<double, kSize> x_{};
    std::array<double, kSize> y_{};
    std::array<double, kSize> radius_{};
};
