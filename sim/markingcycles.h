#pragma once

class DrawingSurface;
struct RunParameters;

// The three marking counters of a run. Every A-th, B-th and C-th grown
// element is filled red, green or blue; where several periods fall due at
// the same element the last one (C over B over A) sets the colour. Periods
// are compared with the counters for exact equality, so a period that is
// not a positive whole number never falls due.
class MarkingCycles {
public:
    explicit MarkingCycles(const RunParameters& parameters);

    // Counts one more grown element and sets the surface's fill for it:
    // transparent, then one solid fill per period that falls due.
    void markNext(DrawingSurface& surface);

private:
    double periodA_;
    double periodB_;
    double periodC_;
    int countA_ = 0;
    int countB_ = 0;
    int countC_ = 0;
};
