#pragma once

// The step of an axis's ticks: the smallest round step (1, 2, 2.5 or 5
// times a power of ten) no shorter than `rough`, which must be finite and
// above zero.
class RoundStep {
public:
    static double atLeast(double rough);
};
