// A pool's thread that cannot start, in a child process allowed little
// more address space than it holds: the pool throws RunPool::ThreadFailure,
// which says which thread, the system's reason and, the reason being a
// shortage, that fewer jobs would do. orbelle-cli and the Python module
// both say its words.
#include "addresssanitizer.h"
#include "runpool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The address space the process holds now, in bytes.
rlim_t addressSpace()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// The stack a new thread gets, as the stack limit the process started
// with says.
rlim_t threadStack()
{
    pthread_attr_t attributes;
    std::size_t size = 0;
    if (pthread_getattr_default_np(&attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return size;
}

// In the child: room for an eighth of 1024 threads' stacks and a little
// more. The failure's words go to standard error; the exit status says
// whether its code is EAGAIN.
[[noreturn]] void startTooManyThreads()
{
    const rlim_t space = addressSpace() + (rlim_t{16} << 20) + 128 * threadStack();
    const rlimit limit{space, space};
    setrlimit(RLIMIT_AS, &limit);
    try {
        RunPool(1024).forEach(1024, [](int) {});
    } catch (const RunPool::ThreadFailure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        std::_Exit(failure.code() == std::errc::resource_unavailable_try_again ? 0 : 2);
    }
    std::_Exit(1);
}

TEST(RunPoolThreadFailure, NamesTheThreadAndSuggestsFewerJobs)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit set here";
    EXPECT_EXIT(startTooManyThreads(), testing::ExitedWithCode(0),
                "^cannot start thread [1-9][0-9]* of 1024: Resource temporarily unavailable; "
                "try fewer jobs\n$");
}

} // namespace
