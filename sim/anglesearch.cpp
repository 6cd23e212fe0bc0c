/*
 * Works out which neighbours and which candidate angles a search covers, records its winners and
 * asks whether to go on. Sums and quotients go through checkedResult(), and the order of those
 * checks decides which fault a run reports.
 */
#include "anglesearch.h"

#include "runfault.h"
#include "runparameters.h"

#include <cmath>
#include <string>

int AngleSearch::firstNeighbour(int i, double pc)
{
    // For i = 200 and pc = 50 this is floor(100) - 1 = 99. The limits are applied while the value
    // is still a double, so the cast to int cannot overflow.
    double first = std::floor(checkedResult(i * (pc / 100), FaultQuantity::neighbourStart)) - 1;
    if (first < 1)
        first = 1;
    if (first > i - 1)
        first = i - 1;
    return static_cast<int>(first);
}

AngleSearch::Zone AngleSearch::zone(double previousAngle, int i, const RunParameters& parameters)
{
    Zone zone{};
    zone.end = checkedResult(previousAngle + parameters.MM, FaultQuantity::zoneEnd);
    zone.start = checkedResult(previousAngle + parameters.M, FaultQuantity::zoneStart);
    if (parameters.stepsPerDegree == 0)
        throw RunFault({.kind = FaultKind::divisionByZero,
                        .cause = FaultCause::noStepsPerDegree,
                        .element = i});
    zone.step = checkedResult(1 / parameters.stepsPerDegree, FaultQuantity::candidateStep);
    return zone;
}

void AngleSearch::raiseNegativeAngle(double candidateAngle, int i)
{
    throw RunFault({.kind = FaultKind::invalidArgument,
                    .cause = FaultCause::negativeCandidate,
                    .element = i,
                    .value = candidateAngle});
}

double AngleSearch::nextCandidate(double candidateAngle, const Zone& zone, int i)
{
    const double next = checkedResult(candidateAngle + zone.step, FaultQuantity::candidateAngle);
    // Near 1e17 neighbouring doubles are 16 apart, so a step of 1 rounds back to the same angle.
    if (next == candidateAngle)
        throw RunFault({.kind = FaultKind::invalidArgument,
                        .cause = FaultCause::stepTooSmall,
                        .element = i});
    return next;
}

void AngleSearch::win(double candidateAngle, double previousAngle)
{
    bestAngle_ = candidateAngle;
    divergence_ = checkedResult(candidateAngle - previousAngle, FaultQuantity::divergence);
}

void AngleSearch::askPoll()
{
    // Reset before asking, so the next poll comes only after another full count of candidates.
    sincePoll_ = 0;
    if (poll_ && !poll_->keepSearching())
        throw SearchStopped();
}
