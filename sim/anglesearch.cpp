#include "anglesearch.h"

#include "runfault.h"
#include "runparameters.h"

#include <cmath>
#include <string>

int AngleSearch::firstNeighbour(int i, double pc)
{
    double first = std::floor(checkedResult(i * (pc / 100), "l'indice de début du voisinage")) - 1;
    if (first < 1)
        first = 1;
    if (first > i - 1)
        first = i - 1;
    return static_cast<int>(first);
}

AngleSearch::Zone AngleSearch::zone(double previousAngle, int i, const RunParameters& parameters)
{
    Zone zone{};
    zone.end = checkedResult(previousAngle + parameters.MM, "la fin de la zone de recherche");
    zone.start = checkedResult(previousAngle + parameters.M, "le début de la zone de recherche");
    if (parameters.stepsPerDegree == 0)
        throw RunFault(FaultKind::divisionByZero,
                       "Division par zéro : le pas des angles candidats est l'inverse du nombre "
                       "de pas par degré, qui vaut 0 (élément " + std::to_string(i) + ").");
    zone.step = checkedResult(1 / parameters.stepsPerDegree, "le pas des angles candidats");
    return zone;
}

void AngleSearch::raiseNegativeAngle(double candidateAngle, int i)
{
    throw RunFault(FaultKind::invalidArgument,
                   "Argument incorrect : racine carrée d'un angle candidat négatif ("
                       + shortestText(candidateAngle) + " degrés, élément " + std::to_string(i)
                       + ").");
}

double AngleSearch::nextCandidate(double candidateAngle, const Zone& zone, int i)
{
    const double next = checkedResult(candidateAngle + zone.step, "l'angle candidat");
    if (next == candidateAngle)
        throw RunFault(FaultKind::invalidArgument,
                       "Argument incorrect : le pas des angles candidats (l'inverse du "
                       "nombre de pas par degré) est trop petit pour faire avancer "
                       "l'angle candidat (élément " + std::to_string(i) + ").");
    return next;
}

void AngleSearch::win(double candidateAngle, double previousAngle)
{
    bestAngle_ = candidateAngle;
    divergence_ = checkedResult(candidateAngle - previousAngle, "la divergence");
}

void AngleSearch::askPoll()
{
    sincePoll_ = 0;
    if (poll_ && !poll_->keepSearching())
        throw SearchStopped();
}
