#pragma once

#include <cerrno>

// Ctrl-C and termination requests, turned into a flag that a run checks at
// each yield, so that it stops cleanly, says so, and discards its
// unfinished outputs. A second request ends the program at once.
//
// A request also breaks off a system call that waits in the main thread
// (opening a FIFO nobody reads, writing to a full pipe): it fails with
// EINTR, which the two helpers below sort out.
class Interruption {
public:
    static void install();
    static bool requested();

    // Runs `call`, a system call returning -1 and errno on failure, again
    // while a signal breaks it off: for calls that end soon whatever
    // happens (a rename, a sync), which a stop request must not leave half
    // done.
    template <typename Call>
    static auto restarted(Call call)
    {
        for (;;) {
            const auto result = call();
            if (result >= 0 || errno != EINTR)
                return result;
        }
    }

    // Runs `call`, a system call that may wait indefinitely, again while a
    // signal that is no stop request breaks it off; once a stop is
    // requested, before the call or during it, gives up: -1 with errno
    // EINTR then means the user's request, and only that.
    template <typename Call>
    static auto stoppable(Call call) -> decltype(call())
    {
        for (;;) {
            if (requested()) {
                errno = EINTR;
                return -1;
            }
            const auto result = call();
            if (result >= 0 || errno != EINTR)
                return result;
        }
    }
};
