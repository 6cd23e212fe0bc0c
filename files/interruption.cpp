#include "interruption.h"

#include <atomic>
#include <csignal>

namespace {

// A signal handler can only reach state of static duration; a lock-free
// atomic is safe to set from it and to read from any thread.
std::atomic<bool> interruptRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The first request stops the work at its next yield; a second one, for
// an element that takes too long to reach it, ends the program at once.
// No target is ever half-written: each is replaced only by a finished file.
extern "C" void onInterrupt(int signal)
{
    interruptRequested.store(true);
    std::signal(signal, SIG_DFL);
}

} // namespace

void Interruption::install()
{
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

bool Interruption::requested()
{
    return interruptRequested.load();
}
