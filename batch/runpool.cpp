#include "runpool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace {

// Raises the flag when it goes out of scope, however the scope is left.
class StopOnExit {
public:
    explicit StopOnExit(std::atomic<bool>& flag) : flag_(flag) {}
    ~StopOnExit() { flag_ = true; }
    StopOnExit(const StopOnExit&) = delete;
    StopOnExit& operator=(const StopOnExit&) = delete;

private:
    std::atomic<bool>& flag_;
};

std::string threadFailureText(std::error_code code, int thread, int threads)
{
    std::string text = "cannot start thread " + std::to_string(thread) + " of "
                       + std::to_string(threads) + ": " + code.message();
    if (code == std::errc::resource_unavailable_try_again)
        text += "; try fewer jobs";
    return text;
}

} // namespace

RunPool::ThreadFailure::ThreadFailure(std::error_code code, int thread, int threads)
    : std::system_error(code, "cannot start a thread"),
      text_(threadFailureText(code, thread, threads))
{
}

void RunPool::forEach(int count, const std::function<void(int index)>& work) const
{
    std::atomic<int> next{0};
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
    std::exception_ptr failure;

    // An exception must not leave a worker, where it would end the
    // program: the first one is kept for the calling thread, and the others
    // take no more work.
    const auto worker = [&] {
        try {
            for (int k = next++; k < count && !stopping; k = next++) {
                work(k);
                const std::lock_guard lock(mutex);
                ++done;
                finished.notify_one();
            }
        } catch (...) {
            stopping = true;
            const std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
            finished.notify_one();
        }
    };

    const int threads = std::clamp(jobs_, 1, std::max(count, 1));
    std::vector<std::jthread> workers;
    // Declared after the workers, so destroyed before them: whatever ends
    // this call early, the workers stop taking work before they are joined.
    const StopOnExit stopOnExit(stopping);
    workers.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        try {
            workers.emplace_back(worker);
        } catch (const std::system_error& error) {
            throw ThreadFailure(error.code(), t + 1, threads);
        }
    }
    {
        std::unique_lock lock(mutex);
        while (done < count && !failure) {
            finished.wait_for(lock, std::chrono::milliseconds(100));
            if (onProgress && !failure) {
                const int soFar = done;
                lock.unlock();
                onProgress(soFar);
                lock.lock();
            }
        }
    }
    // Joining the workers makes everything they wrote visible here, and
    // ends the runs under way before their caller's data goes.
    workers.clear();
    if (failure)
        std::rethrow_exception(failure);
    if (onProgress)
        onProgress(std::max(count, 0));
}
