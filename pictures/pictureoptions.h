#pragma once

#include "referenceangles.h"

#include <optional>
#include <string>

// How the tool's pictures are drawn and what they say of themselves: read
// from the command line once, handed to every picture a command writes
// (patterns, charts, maps, videos).
struct PictureOptions {
    enum class Background { white, transparent };

    // The side a pattern picture has by default: the window's canvas.
    static constexpr int kDefaultSide = 702;
    static constexpr int kMaxSide = 16384;

    // --size N, when given; each kind of picture has its own default size
    // without it (a pattern the canvas's side, a chart or a map its own).
    std::optional<int> size;
    // --fit: a pattern is scaled to fill its picture, whatever its extent.
    bool fit = false;
    Background background = Background::white;
    // --dpi N: the resolution a PNG declares, for print.
    std::optional<int> dpi;
    // Whether the circles are filled as the marking periods A, B and C say.
    // Without a choice each picture keeps its own: a run's pattern shows
    // the marking, as the canvas does; an analysis leaves it out, its lines
    // being the marking.
    std::optional<bool> marking;
    // A video's pace: --fps, frames a second, and for a run's growth
    // --seconds, how long it grows; each video has its defaults without
    // them.
    std::optional<int> fps;
    std::optional<double> seconds;

    // What the picture records of how it was made: the tool and its version
    // ("orbelle-cli 0.5.0") and the orbelle-cli command line that makes it
    // again, every one of the eleven parameters spelled out.
    std::string software;
    std::string command;
    // The parameters that differ from the defaults, those a sweep or a map
    // varies aside ("stepsPerDegree 20, Imax 600"), for a chart to say
    // under its title; empty when none does.
    std::string changed;
    // --mean-from: the first element the run's mean counts, where a
    // divergence chart's running mean starts.
    int meanFrom = kFirstAveragedElement;
    // --show-runs: a refined map veils its cells that were filled, not run.
    bool showRuns = false;
};
