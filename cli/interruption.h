#pragma once

// Ctrl-C and termination requests, turned into a flag that a run checks at
// each yield, so that it stops cleanly and its unfinished outputs are
// discarded instead of leaving temporary files behind.
class Interruption {
public:
    static void install();
    static bool requested();
};
