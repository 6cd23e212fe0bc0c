#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <optional>

// A batch's progress handed to a Python callable, progress(done, total),
// on the thread that waits for the runs: the caller's, where the run pool
// reports its count of runs done. The GIL is taken for each call, made
// only when the count has moved on, so the callable runs as any Python
// code on the caller's thread would. What it raises stops the runs and
// waits, as a signal's exception does, until raisePending().
class ProgressReport {
public:
    // With the GIL held; a callback of None reports nothing.
    ProgressReport(pybind11::object callback, int total);
    ProgressReport(const ProgressReport&) = delete;
    ProgressReport& operator=(const ProgressReport&) = delete;

    // Without the GIL, on the calling thread.
    void report(int done);
    // From any thread: true once the callable raised.
    bool failed() const { return failed_; }

    // With the GIL held: throws what the callable raised, if it did.
    void raisePending();

private:
    pybind11::object callback_;
    const bool enabled_;
    const int total_;
    int last_ = -1;
    std::atomic<bool> failed_{false};
    std::optional<pybind11::error_already_set> failure_;
};
