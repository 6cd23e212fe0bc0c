#pragma once

#include <functional>
#include <stdexcept>
#include <system_error>
#include <vector>

// Independent runs spread over several threads: each thread takes the
// next index not yet taken, and every result lands at its own index, so
// the results do not depend on the number of threads or on which thread
// ran what.
class RunPool {
public:
    // At most `jobs` threads at once, and never more than there are runs.
    explicit RunPool(int jobs) : jobs_(jobs) {}

    // Called on the calling thread with the number of runs done: as runs
    // finish, at least ten times a second while they go on, and at the end.
    std::function<void(int done)> onProgress;

    // run(k) for every k from 0 to count - 1, results in index order. The
    // calls overlap: run must be safe to call from several threads at once.
    template <class Result>
    std::vector<Result> map(int count, const std::function<Result(int index)>& run) const
    {
        std::vector<Result> results(static_cast<std::size_t>(count > 0 ? count : 0));
        forEach(count, [&](int k) { results[static_cast<std::size_t>(k)] = run(k); });
        return results;
    }

    // work(k) for every k from 0 to count - 1; returns once all are done.
    // The first exception that work throws, on whichever thread, is thrown
    // again here on the calling thread, once the runs under way have ended;
    // no run starts after it. A thread that cannot be started throws a
    // ThreadFailure the same way.
    void forEach(int count, const std::function<void(int index)>& work) const;

    // A thread of the pool that could not start: which one, and why. Short
    // of memory for its stack or over the limit on threads (EAGAIN), it
    // says that fewer would do, in words that fit every front end's jobs.
    class ThreadFailure : public std::system_error {
    public:
        ThreadFailure(std::error_code code, int thread, int threads);
        const char* what() const noexcept override { return text_.what(); }

    private:
        // Copied without a throw, as an exception's text must be.
        std::runtime_error text_;
    };

private:
    int jobs_;
};
