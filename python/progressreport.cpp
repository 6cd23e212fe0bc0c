/*
 * Passes run counts to a Python callable and parks its first exception for a later rethrow.
 */
#include "progressreport.h"

#include <utility>

ProgressReport::ProgressReport(pybind11::object callback, int total)
    : callback_(std::move(callback)), enabled_(!callback_.is_none()), total_(total)
{
}

void ProgressReport::report(int done)
{
    if (!enabled_ || failed_ || done == last_)
        return;
    last_ = done;
    // Declared outside the try, so the GIL is still held while the handler moves the error.
    pybind11::gil_scoped_acquire gil;
    try {
        callback_(done, total_);
    } catch (pybind11::error_already_set& error) {
        failure_.emplace(std::move(error));
        failed_ = true;
    }
}

void ProgressReport::raisePending()
{
    if (!failure_)
        return;
    pybind11::error_already_set error = std::move(*failure_);
    // Emptied before the throw, so a second call throws nothing.
    failure_.reset();
    throw error;
}
