#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

// A one-line progress bar on standard error, for work that takes a while:
// drawn only when standard error is a terminal, not before the work has
// run for half a second, and redrawn at most ten times a second. Once the
// rate so far says something, it shows the time left. The line fits the
// terminal's width. finish() wipes it, leaving the terminal line as it was.
class ProgressBar {
public:
    using Clock = std::chrono::steady_clock;

    ProgressBar(const char* label, long total);
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(long done);
    void finish();

    // The time the rest of the work takes at the rate so far, in whole
    // seconds rounded up: nothing before a second has passed and a step is
    // done, nor once all is done.
    static std::optional<long> secondsLeft(Clock::duration elapsed, long done, long total);
    // "0:07", "12:34", "1:02:03".
    static std::string durationText(long seconds);
    // The bar's line, at most `width` characters: the label, the bar, the
    // count and the time left, the bar narrowed and then the rest dropped
    // from the right where the width is short.
    static std::string line(const std::string& label, long done, long total,
                            std::optional<long> secondsLeft, int width);

private:
    const char* label_;
    long total_;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};
