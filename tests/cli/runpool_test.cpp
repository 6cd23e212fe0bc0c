/*
 * Checks that RunPool::map() returns results in index order for few and for many threads, runs the
 * jobs away from the calling thread on no more threads than asked, and reports progress on the
 * calling thread. A second test covers a count of zero.
 */
#include "runpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>

namespace {

class RunPoolJobs : public testing::TestWithParam<int> {};

TEST_P(RunPoolJobs, ResultsComeInIndexOrderOnAtMostTheThreadsAsked)
{
    const int jobs = GetParam();
    RunPool pool(jobs);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> progress;
    bool progressOnCaller = true;
    // The vector and the flag have no lock: the callback is expected on the calling thread, which
    // reads them after map() has returned.
    pool.onProgress = [&](int done) {
        progressOnCaller = progressOnCaller && std::this_thread::get_id() == caller;
        progress.push_back(done);
    };
    std::mutex mutex;
    // The jobs share this set, so they insert under the mutex.
    std::set<std::thread::id> threads;
    const int count = 200;
    const std::vector<long> results = pool.map<long>(count, [&](int k) {
        {
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        // The values are -3, -2, 1, 6 and so on: no two indexes share one and none gives 0, so a
        // swapped or unfilled slot shows.
        return static_cast<long>(k) * k - 3;
    });

    ASSERT_EQ(results.size(), static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        EXPECT_EQ(results[static_cast<std::size_t>(k)], static_cast<long>(k) * k - 3) << k;
    // This is an upper bound: 2000 threads may be asked for 200 jobs.
    EXPECT_LE(threads.size(), static_cast<std::size_t>(jobs));
    EXPECT_EQ(threads.count(caller), 0u);
    EXPECT_TRUE(progressOnCaller);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), count);
    // Sorted allows repeated and skipped counts; what is fixed is that the last one is 200.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

INSTANTIATE_TEST_SUITE_P(Jobs, RunPoolJobs, testing::Values(1, 3, 16, 2000),
                         [](const testing::TestParamInfo<int>& info) {
                             return "jobs" + std::to_string(info.param);
                         });

TEST(RunPoolTest, NoRunsIsAnEmptyResultAndOneLastProgress)
{
    RunPool pool(4);
    std::vector<int> progress;
    pool.onProgress = [&](int done) { progress.push_back(done); };
    int calls = 0;
    EXPECT_TRUE(pool.map<int>(0, [&](int) { return ++calls; }).empty());
    EXPECT_EQ(calls, 0);
    // With nothing to run, progress is still reported once, as 0.
    EXPECT_EQ(progress, std::vector<int>{0});
}

} // namespace
