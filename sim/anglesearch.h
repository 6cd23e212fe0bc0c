#pragma once

#include "searchpoll.h"

#include <cmath>
#include <optional>

class ElementTable;
struct RunParameters;

// What a drawing run asks of a divergence search: for each grown element,
// among the candidate angles of its search zone, the one whose circle keeps
// the largest smallest clearance to the recent elements wins. One search per
// run; it carries its winner from one element to the next.
//
// The fast search and the plain reference scan both derive from this class
// and must give the same results to the last bit; the zone, the steps and
// the faults are worked out here, once, for both.
class AngleSearch {
public:
    // What the last chooseAngle() did, for tests and measurements. After a
    // fault it tells the candidates scored before it, and bestClearance
    // stays 0.
    struct Trace {
        int candidates = 0;          // candidate angles tried
        double lastCandidate = 0;    // the last one tried
        double bestClearance = 0;    // the element's best smallest clearance
        int firstNeighbour = 0;      // lowest index scanned (0: no candidate)
    };

    virtual ~AngleSearch() = default;

    // The lowest neighbour index scanned for element i:
    // floor(i * (pc / 100)) - 1, kept within 1 .. i - 1.
    static int firstNeighbour(int i, double pc);

    // Searches element i (4 or more) against elements 1 to i - 1 of the
    // table. On return bestAngle() and divergence() hold this element's
    // winner, or what they held before when no candidate won. Throws a
    // RunFault where the arithmetic faults.
    virtual void chooseAngle(const ElementTable& table, int i, const RunParameters& parameters,
                             double degToRad) = 0;

    // Asked to go on every SearchPoll::kCandidatesBetweenPolls candidates
    // of one element's search; none by default. It must outlive the search.
    void setPoll(SearchPoll* poll) { poll_ = poll; }

    // Unset until the first win of the run.
    std::optional<double> bestAngle() const { return bestAngle_; }
    std::optional<double> divergence() const { return divergence_; }

    const Trace& lastTrace() const { return trace_; }

protected:
    // The ends of element i's zone and its step, computed in that order;
    // a step of 1 / 0 or one beyond the doubles faults here.
    struct Zone {
        double end;
        double start;
        double step;
    };
    static Zone zone(double previousAngle, int i, const RunParameters& parameters);

    // Both ends of the zone are candidates; the sign of the step alone sets
    // the direction.
    static bool inZone(double candidateAngle, const Zone& zone)
    {
        return zone.step > 0 ? candidateAngle <= zone.end : candidateAngle >= zone.end;
    }

    // sqrt(candidateAngle) / 3.2; a negative angle faults.
    static double candidateRadius(double candidateAngle, int i)
    {
        if (candidateAngle < 0) [[unlikely]]
            raiseNegativeAngle(candidateAngle, i);
        return std::sqrt(candidateAngle) / 3.2;
    }

    // The next candidate by repeated addition; a step too small to move the
    // angle would never leave the zone, and faults.
    static double nextCandidate(double candidateAngle, const Zone& zone, int i);

    // A candidate with a strictly greater smallest clearance than the
    // element's best so far takes the win.
    void win(double candidateAngle, double previousAngle);

    // Counts candidates scored in this element's search and asks the poll
    // once enough have gone by; throws SearchStopped when told to stop.
    void countTowardsPoll(int candidates)
    {
        sincePoll_ += candidates;
        if (sincePoll_ >= SearchPoll::kCandidatesBetweenPolls) [[unlikely]]
            askPoll();
    }
    // Every element's search counts from zero.
    void startCounting() { sincePoll_ = 0; }

    Trace trace_;

private:
    [[noreturn]] static void raiseNegativeAngle(double candidateAngle, int i);
    void askPoll();

    SearchPoll* poll_ = nullptr;
    int sincePoll_ = 0;

    std::optional<double> bestAngle_;
    std::optional<double> divergence_;
};
