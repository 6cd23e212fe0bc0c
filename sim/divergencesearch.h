#pragma once

#include <optional>

class ElementTable;
struct RunParameters;

// Chooses the angle of each grown element: among the candidate angles of
// the element's search zone, the one whose circle keeps the largest
// smallest clearance to the recent elements wins. One search per run; it
// carries its winner from one element to the next.
class DivergenceSearch {
public:
    // What the last chooseAngle() did, for tests and measurements.
    struct Trace {
        int candidates = 0;          // candidate angles tried
        double lastCandidate = 0;    // the last one tried
        double bestClearance = 0;    // the element's best smallest clearance
        int firstNeighbour = 0;      // lowest index scanned (0: no candidate)
    };

    // The lowest neighbour index scanned for element i:
    // floor(i * (pc / 100)) - 1, kept within 1 .. i - 1.
    static int firstNeighbour(int i, double pc);

    // Searches element i (4 or more) against elements 1 to i - 1 of the
    // table. On return bestAngle() and divergence() hold this element's
    // winner, or what they held before when no candidate won. Throws a
    // RunFault where the arithmetic faults.
    void chooseAngle(const ElementTable& table, int i, const RunParameters& parameters,
                     double degToRad);

    // Unset until the first win of the run.
    std::optional<double> bestAngle() const { return bestAngle_; }
    std::optional<double> divergence() const { return divergence_; }

    const Trace& lastTrace() const { return trace_; }

private:
    Trace trace_;
    std::optional<double> bestAngle_;
    std::optional<double> divergence_;
};
