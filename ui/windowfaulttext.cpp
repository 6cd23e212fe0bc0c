/*
 * Turns the facts of a run's fault into one message. The cause picks the sentence, and the facts
 * it needs are set into it: a field's caption and quoted text, a quantity, an element number or a
 * candidate angle. Operation failures, and any cause the switch does not know, end at the general
 * text after it, which adds the detail when there is one.
 */
#include "windowfaulttext.h"

#include "elementtable.h"
#include "runfault.h"
#include "runtexts.h"

namespace {

std::string quantityText(FaultQuantity quantity)
{
    switch (quantity) {
    case FaultQuantity::neighbourStart: return "l'indice de début du voisinage";
    case FaultQuantity::zoneEnd: return "la fin de la zone de recherche";
    case FaultQuantity::zoneStart: return "le début de la zone de recherche";
    case FaultQuantity::candidateStep: return "le pas des angles candidats";
    case FaultQuantity::candidateAngle: return "l'angle candidat";
    case FaultQuantity::divergence: return "la divergence";
    case FaultQuantity::divergenceSum: return "la somme des divergences";
    case FaultQuantity::mean: return "la moyenne des divergences";
    }
    // Reached only by a value outside the cases above; with no default, compilers can warn about
    // an enumerator left out.
    return "un calcul";
}

std::string elementText(int i)
{
    return "élément " + std::to_string(i);
}

} // namespace

std::string WindowFaultText::of(const FaultFacts& fault)
{
    // Built before the cause is known, so fault.field must be a value fieldCaption accepts even
    // for faults that concern no field.
    const std::string field = "le champ « " + std::string(fieldCaption(fault.field)) + " »";
    switch (fault.cause) {
    case FaultCause::fieldNotANumber:
        return "Type incompatible : " + field + " contient " + quotedFieldText(fault.text)
               + ", qui n'est pas un nombre.";
    case FaultCause::fieldTooLarge:
        return "Dépassement de capacité : " + field + " contient " + quotedFieldText(fault.text)
               + ", un nombre trop grand.";
    case FaultCause::nonFiniteResult:
        // One cause has two texts: overflow says the quantity left the representable range, and
        // every other kind says it gives no number.
        if (fault.kind == FaultKind::overflow)
            return "Dépassement de capacité : " + quantityText(fault.quantity)
                   + " sort des nombres représentables.";
        return "Argument incorrect : " + quantityText(fault.quantity) + " ne donne aucun nombre.";
    case FaultCause::noStepsPerDegree:
        return "Division par zéro : le pas des angles candidats est l'inverse du nombre de pas "
               "par degré, qui vaut 0 ("
               + elementText(fault.element) + ").";
    case FaultCause::negativeCandidate:
        return "Argument incorrect : racine carrée d'un angle candidat négatif ("
               + shortestText(fault.value) + " degrés, " + elementText(fault.element) + ").";
    case FaultCause::stepTooSmall:
        // For example, 1e20 steps per degree give a step of 1e-20, and adding that to 100 leaves
        // 100 in floating point.
        return "Argument incorrect : le pas des angles candidats (l'inverse du nombre de pas par "
               "degré) est trop petit pour faire avancer l'angle candidat ("
               + elementText(fault.element) + ").";
    case FaultCause::elementPastLast:
        return "Indice hors limites : l'élément " + std::to_string(fault.element)
               + " dépasse le dernier élément possible (" + std::to_string(kMaxElement) + ").";
    case FaultCause::meanDivisorZero:
        return "Division par zéro : la moyenne divise par Imax - 160, qui vaut 0.";
    case FaultCause::outOfMemory:
        return "Mémoire insuffisante.";
    case FaultCause::operationFailed:
        break;
    }
    if (fault.detail.empty())
        return "Opération impossible.";
    return "Opération impossible : " + fault.detail;
}
