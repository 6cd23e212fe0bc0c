#pragma once

#include <cstdint>

// The memory a sweep's or a map's results take, all told, from the C++
// runner's points to the arrays and strings the package keeps: what is
// checked against the room the process has before the runs start. An
// estimate on the high side: it assumes every run faulted, whose texts are
// the longest.
class BatchFootprint {
public:
    // `divergenceRows` per run when the sweep keeps its divergences.
    static std::uint64_t sweep(std::uint64_t runs, std::uint64_t divergenceRows = 0);
    static std::uint64_t map(std::uint64_t runs);
    // The divergences a sweep keeps of a run that ends at element `imax`.
    static std::uint64_t divergenceRows(double imax);
};
