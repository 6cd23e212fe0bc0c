#include "interruption.h"

#include <atomic>
#include <csignal>

namespace {

// A signal handler can only reach state of static duration; a lock-free
// atomic is safe to set from it and to read from any thread.
std::atomic<bool> interruptRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onInterrupt(int)
{
    interruptRequested.store(true);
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
