#pragma once

// What the plots draw for reference: the divergence angles of the two
// best-known spiral families, in degrees, and the first element that the
// run's average counts.
inline constexpr double kGoldenAngle = 137.5078;
inline constexpr double kLucasAngle = 99.5016;
inline constexpr int kFirstAveragedElement = 161;
