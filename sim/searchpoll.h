#pragma once

// What a long element search asks, now and then, of whoever runs it:
// whether to go on. One element's search can take minutes (a zone of 10^12
// candidates, a million steps per degree), far past the yield that follows
// its element, so a program that must stop (a close request, Ctrl-C) gets
// its say inside the search too.
//
// Contract:
// - keepSearching() is called from inside a search, on the search's own
//   thread, after every kCandidatesBetweenPolls candidates it scores (never
//   in a search of fewer). It must be cheap and must not touch the run's
//   element table or surface.
// - Returning false stops the search at once: it throws SearchStopped, and
//   the drawing run ends as it does at a yield in a closing program, with
//   nothing more drawn or shown. Returning true changes nothing: the search
//   gives the same results to the last bit whether it is polled or not.
class SearchPoll {
public:
    static constexpr int kCandidatesBetweenPolls = 4096;

    virtual ~SearchPoll() = default;

    virtual bool keepSearching() = 0;
};

// Thrown by a search whose poll said stop. Not a fault: it derives from no
// standard exception, so that nothing meant for faults catches it.
struct SearchStopped {};
