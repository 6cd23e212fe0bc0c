#pragma once

// Ctrl-C and termination requests, turned into a flag that a run checks at
// each yield, so that it stops cleanly, says so, and discards its
// unfinished outputs. A second request ends the program at once.
class Interruption {
public:
    static void install();
    static bool requested();
};
