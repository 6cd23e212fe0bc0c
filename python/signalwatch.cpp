/*
 * Polls for signals at a limited rate and carries a handler's exception over the stretch without
 * the GIL, as owned references that pass from check() to raisePending() or, failing that, to the
 * destructor.
 */
#include "signalwatch.h"

#include <pybind11/pybind11.h>

SignalWatch::~SignalWatch()
{
    if (type_ || value_ || traceback_) {
        pybind11::gil_scoped_acquire gil;
        Py_XDECREF(type_);
        Py_XDECREF(value_);
        Py_XDECREF(traceback_);
    }
}

bool SignalWatch::check()
{
    if (raised_ || std::this_thread::get_id() != owner_)
        return raised_;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kInterval)
        return false;
    last_ = now;
    pybind11::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0) {
        PyErr_Fetch(&type_, &value_, &traceback_);
        raised_ = true;
    }
    return raised_;
}

void SignalWatch::raisePending()
{
    if (!raised_ || !type_)
        return;
    PyErr_Restore(type_, value_, traceback_);
    // PyErr_Restore took over the references, so they are cleared to keep the destructor from
    // releasing them again.
    type_ = value_ = traceback_ = nullptr;
    throw pybind11::error_already_set();
}
