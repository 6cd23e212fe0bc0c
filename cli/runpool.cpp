/*
 * Hands the indices below count to worker threads, each taking the next from a shared counter,
 * while the calling thread waits and reports progress; work must therefore bear concurrent calls.
 */
#include "runpool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

void RunPool::forEach(int count, const std::function<void(int index)>& work) const
{
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;

    const auto worker = [&] {
        for (int k = next++; k < count; k = next++) {
            work(k);
            const std::lock_guard lock(mutex);
            ++done;
            finished.notify_one();
        }
    };

    // 8 jobs for 3 items start 3 threads; zero items still start one, which finds nothing to do.
    const int threads = std::clamp(jobs_, 1, std::max(count, 1));
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(worker);
    {
        std::unique_lock lock(mutex);
        while (done < count) {
            finished.wait_for(lock, std::chrono::milliseconds(100));
            if (onProgress) {
                const int soFar = done;
                // Unlocked, so that a slow callback does not hold up workers counting their items.
                lock.unlock();
                onProgress(soFar);
                lock.lock();
            }
        }
    }
    // Joining the workers makes everything they wrote visible here.
    workers.clear();
    if (onProgress)
        onProgress(std::max(count, 0));
}
