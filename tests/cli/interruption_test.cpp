// How the tool takes stop requests, in this process: a first request is a
// flag and breaks off a waiting system call, a second one is fatal.

#include "interruption.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct sigaction actionFor(int signal)
{
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    return action;
}

TEST(Interruption, TheFirstRequestBreaksOffWaitsAndTheSecondIsFatal)
{
    ASSERT_FALSE(Interruption::requested());
    Interruption::install();
    for (const int signal : {SIGINT, SIGTERM}) {
        const struct sigaction action = actionFor(signal);
        EXPECT_NE(action.sa_handler, SIG_DFL) << signal;
        EXPECT_NE(action.sa_handler, SIG_IGN) << signal;
        // A call restarted after the handler would go on waiting.
        EXPECT_EQ(action.sa_flags & SA_RESTART, 0) << signal;
    }
    std::raise(SIGINT);
    EXPECT_TRUE(Interruption::requested());
    // Either kind of request, the second time, ends the program.
    for (const int signal : {SIGINT, SIGTERM})
        EXPECT_EQ(actionFor(signal).sa_handler, SIG_DFL) << signal;
}

} // namespace
