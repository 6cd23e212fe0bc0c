#include "interruption.h"

#include <atomic>
#include <csignal>

namespace {

// A signal handler can only reach state of static duration; a lock-free
// atomic is safe to set from it and to read from any thread.
std::atomic<bool> interruptRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int kRequests[] = {SIGINT, SIGTERM};

// The first request stops the work at its next yield; a second one, of
// either kind, for an element that takes too long to reach it, ends the
// program at once. No target is ever half-written: each is replaced only
// by a finished file.
extern "C" void onInterrupt(int)
{
    interruptRequested.store(true);
    struct sigaction fatal {};
    fatal.sa_handler = SIG_DFL;
    sigemptyset(&fatal.sa_mask);
    for (const int request : kRequests)
        sigaction(request, &fatal, nullptr);
}

} // namespace

void Interruption::install()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (const int request : kRequests)
        sigaddset(&action.sa_mask, request);
    // Without SA_RESTART: a call waiting on a pipe returns EINTR instead of
    // going on waiting once the request is taken, which only the arrival of
    // a reader would end.
    action.sa_flags = 0;
    for (const int request : kRequests)
        sigaction(request, &action, nullptr);
}

bool Interruption::requested()
{
    return interruptRequested.load();
}
