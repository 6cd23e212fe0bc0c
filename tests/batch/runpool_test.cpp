/*
 * Checks that RunPool spreads numbered runs over worker threads and hands their results, progress
 * reports and exceptions back to the calling thread. Each test sets onProgress, where it needs it,
 * before calling map or forEach, which return or throw only when the work is over. The runs
 * execute at the same time, so what they share is kept in atomics or behind a mutex, while the
 * progress callbacks that collect counts write plain variables. The failure tests count calls to
 * show that a throwing run, or a throwing progress report, keeps the remaining runs from starting.
 */
#include "runpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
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
    // The callback writes progress and progressOnCaller without a lock. That holds only while
    // reports come on the thread that called map, which is itself checked below.
    pool.onProgress = [&](int done) {
        progressOnCaller = progressOnCaller && std::this_thread::get_id() == caller;
        progress.push_back(done);
    };
    std::mutex mutex;
    std::set<std::thread::id> threads;
    const int count = 200;
    const std::vector<long> results = pool.map<long>(count, [&](int k) {
        {
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        // The values grow strictly with k, from -3 for k = 0 to 39598 for k = 199, so a result
        // stored in the wrong slot can't pass for the right one.
        return static_cast<long>(k) * k - 3;
    });

    ASSERT_EQ(results.size(), static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        EXPECT_EQ(results[static_cast<std::size_t>(k)], static_cast<long>(k) * k - 3) << k;
    // Only an upper bound can be asked: a quick worker may take several runs, and with 2000 jobs
    // the 200 runs can show at most 200 threads.
    EXPECT_LE(threads.size(), static_cast<std::size_t>(jobs));
    // Even a pool of one job runs its work off the calling thread.
    EXPECT_EQ(threads.count(caller), 0u);
    EXPECT_TRUE(progressOnCaller);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), count);
    // Equal neighbours count as sorted, so a count may be repeated or skipped, but it may never go
    // back.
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
    // Exactly one report, of 0, so a caller that waits for the count to reach the total is served
    // here too.
    EXPECT_EQ(progress, std::vector<int>{0});
}

struct FailureCase {
    const char* name;
    int jobs;
};

class RunPoolFailure : public testing::TestWithParam<FailureCase> {};

// The run that throws is the sixth of a million: its exception, memory
// running out here, reaches the caller once the runs under way have ended,
// and the runs still to come never start.
TEST_P(RunPoolFailure, TheExceptionOfARunReachesTheCallerAndStopsThePool)
{
    const int jobs = GetParam().jobs;
    RunPool pool(jobs);
    const int count = 1'000'000;
    const int failing = 5;
    std::atomic<int> calls{0};
    std::atomic<int> running{0};
    std::atomic<bool> calledTwice{false};
    // Sized once and never grown, as atomics can be neither copied nor moved.
    std::vector<std::atomic<bool>> called(static_cast<std::size_t>(count));
    // Stays -1 unless the handler runs, so the check for 0 also fails when nothing was caught.
    int runningWhenCaught = -1;
    try {
        pool.forEach(count, [&](int k) {
            ++running;
            ++calls;
            // exchange hands back the old value in one step, so two threads given the same k can't
            // both see false.
            if (called[static_cast<std::size_t>(k)].exchange(true))
                calledTwice = true;
            if (k == failing) {
                // Counted down before the throw, which skips the line at the end; otherwise
                // running would still be 1 in the handler.
                --running;
                throw std::bad_alloc();
            }
            --running;
        });
        ADD_FAILURE() << "no exception";
    } catch (const std::bad_alloc&) {
        runningWhenCaught = running;
    }
    EXPECT_EQ(runningWhenCaught, 0);
    EXPECT_FALSE(calledTwice);
    EXPECT_TRUE(called[failing]);
    // One worker takes the runs in order, 0 to 5, which makes six calls. Several workers may start
    // more before they notice the failure, so there only a loose bound of 500,000 holds.
    if (jobs == 1)
        EXPECT_EQ(calls.load(), failing + 1);
    else
        EXPECT_LT(calls.load(), count / 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunPoolFailure,
                         testing::Values(FailureCase{"oneThread", 1}, FailureCase{"fourThreads", 4},
                                         FailureCase{"moreThreadsThanCores", 64}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RunPoolTest, AnExceptionComesBackAsThrownWhateverItsType)
{
    RunPool pool(4);
    // The parameter's type is deduced, so one lambda throws a class object or a plain int, as a
    // copy made in the worker.
    const auto runThrowing = [&pool](auto exception) {
        return pool.map<int>(100, [&](int k) {
            if (k == 60)
                throw exception;
            return k;
        });
    };
    try {
        runThrowing(std::runtime_error("run 60 went wrong"));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "run 60 went wrong");
    }
    // An int has no base class, so a pool that passed on only what derives from std::exception
    // would fail here.
    EXPECT_THROW(runThrowing(42), int);
    // The pool is none the worse for it.
    EXPECT_EQ(pool.map<int>(3, [](int k) { return k * 2; }), (std::vector<int>{0, 2, 4}));
}

TEST(RunPoolTest, AProgressReportThatThrowsStopsTheWorkers)
{
    RunPool pool(2);
    std::atomic<int> calls{0};
    std::atomic<bool> reported{false};
    pool.onProgress = [&](int) {
        // Set before the throw: the runs block until it is true, and the pool could not end them
        // if the report left without waking them.
        reported = true;
        reported.notify_all();
        throw std::runtime_error("no more progress");
    };
    // No run ends before the first report, so that it comes while they are
    // under way; after it, the runs left take seconds, far longer than the
    // pool needs to stop them.
    EXPECT_THROW(pool.forEach(100'000,
                              [&](int) {
                                  ++calls;
                                  // Returns at once when reported is already true, so a run that
                                  // starts after the notification doesn't hang.
                                  reported.wait(false);
                                  std::this_thread::sleep_for(std::chrono::microseconds(100));
                              }),
                 std::runtime_error);
    EXPECT_LT(calls.load(), 100'000);
}

} // namespace
