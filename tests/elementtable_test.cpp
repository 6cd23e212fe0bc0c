/*
 * Checks ElementTable's geometry against worked values. Each case places an element by index and
 * angle, then reads its entry back through the accessors; in the cases the distance is a quarter
 * of the index and the radius 0.3125 times the index's square root. The remaining tests cover
 * rounding at whole turns, angles beyond one turn, and the refusal of indices outside the table.
 */
#include "elementtable.h"
#include "runfault.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DegToRad, IsPiOver180WithPiFromArctangent)
{
    EXPECT_EQ(computeDegToRad(), 0.017453292519943295);
    EXPECT_EQ(4 * std::atan(1.0), 3.141592653589793);
}

struct GeometryCase {
    const char* name;
    int index;
    double angle;
    double distance;
    double x;
    double y;
    double radius;
    // Absolute, and set per case: expected values written to seven or eight digits need about
    // 5e-8, while first_seed only absorbs the rounding of sin(2π).
    double tolerance;
};

class ElementGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(ElementGeometry, PlacesTheElementAtItsAngle)
{
    const GeometryCase& c = GetParam();
    ElementTable table;
    // For second_seed, 840 degrees is two turns plus 120, so x = 0.5 * cos(120°) = -0.25 and y =
    // 0.5 * sin(120°) = 0.4330127.
    table.placeElement(c.index, c.angle, computeDegToRad());
    EXPECT_EQ(table.angle(c.index), c.angle);
    EXPECT_EQ(table.distance(c.index), c.distance);
    EXPECT_NEAR(table.x(c.index), c.x, c.tolerance);
    EXPECT_NEAR(table.y(c.index), c.y, c.tolerance);
    EXPECT_NEAR(table.radius(c.index), c.radius, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, ElementGeometry,
    testing::Values(GeometryCase{"first_seed", 1, 360, 0.25, 0.25, 0, 0.3125, 1e-16},
                    GeometryCase{"second_seed", 2, 840, 0.5, -0.25, 0.4330127, 0.44194174, 5e-8},
                    GeometryCase{"third_seed", 3, 1440, 0.75, 0.75, 0, 0.54126588, 5e-9},
                    GeometryCase{"element_1200", 1200, 0, 300, 300, 0, 10.8253175, 5e-8},
                    GeometryCase{"last_element", 2000, 90, 500, 0, 500, 13.9754249, 5e-8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElementTable, ThirdSeedLiesExactlyOnTheAxisUpToRounding)
{
    ElementTable table;
    table.placeElement(3, 1440, computeDegToRad());
    EXPECT_LT(std::abs(table.y(3)), 1e-15);
}

TEST(ElementTable, AnglesAreNeverReducedToOneTurn)
{
    ElementTable table;
    const double degToRad = computeDegToRad();
    table.placeElement(5, 1440, degToRad);
    // Copied out now, because the second placement overwrites entry 5.
    const double x = table.x(5);
    const double y = table.y(5);
    EXPECT_EQ(table.angle(5), 1440);
    table.placeElement(5, 0, degToRad);
    EXPECT_NEAR(x, table.x(5), 1e-14);
    EXPECT_NEAR(y, table.y(5), 1e-14);
}

TEST(ElementTable, RefusesIndicesOutsideTheTableBeforeWriting)
{
    ElementTable table;
    table.placeElement(2000, 10, computeDegToRad());
    const double x2000 = table.x(2000);
    try {
        table.placeElement(2001, 20, computeDegToRad());
        // FAIL also leaves the test, so the checks below run only after a refusal.
        FAIL() << "index 2001 was accepted";
    } catch (const RunFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::indexOutOfRange);
        EXPECT_EQ(fault.facts().cause, FaultCause::elementPastLast);
        EXPECT_EQ(fault.facts().element, 2001);
    }
    EXPECT_THROW(table.placeElement(-1, 10, computeDegToRad()), RunFault);
    EXPECT_THROW(table.setAngle(2001, 20), RunFault);
    EXPECT_EQ(table.angle(2000), 10);
    EXPECT_EQ(table.x(2000), x2000);
}

} // namespace
