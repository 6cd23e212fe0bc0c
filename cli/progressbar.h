#pragma once

#include <chrono>
#include <cstdio>

// A one-line progress bar on standard error, for work that takes a while:
// drawn only when standard error is a terminal, not before the work has
// run for half a second, and redrawn at most ten times a second. finish()
// wipes it, leaving the terminal line as it was.
class ProgressBar {
public:
    ProgressBar(const char* label, long total);
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(long done);
    void finish();

private:
    using Clock = std::chrono::steady_clock;

    const char* label_;
    long total_;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};
