#pragma once

#include <Python.h>

#include <atomic>
#include <chrono>
#include <thread>

// Lets Ctrl-C reach the interpreter while C++ runs with the GIL released.
// Python's own handler only notes a signal; the exception is raised when
// the interpreter checks. check() does that check, at most every
// kInterval, taking the GIL for it; once a handler raised, every run is
// asked to stop and the exception waits, taken out of the thread that
// raised it, until raisePending() puts it back on the calling thread.
class SignalWatch {
public:
    static constexpr std::chrono::milliseconds kInterval{20};

    SignalWatch() = default;
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Without the GIL. On the thread that made the watch it asks the
    // interpreter (which sees signals on its main thread only); on any
    // other it only reads whether a handler raised, so that workers never
    // contend for the GIL. True once a handler raised.
    bool check();
    bool raised() const { return raised_; }

    // With the GIL held: throws the handler's exception, if one was raised.
    void raisePending();

private:
    const std::thread::id owner_ = std::this_thread::get_id();
    std::atomic<bool> raised_{false};
    std::chrono::steady_clock::time_point last_{};
    PyObject* type_ = nullptr;
    PyObject* value_ = nullptr;
    PyObject* traceback_ = nullptr;
};
