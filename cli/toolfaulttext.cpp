/*
 * A fault's cause picks the sentence, and only the facts that sentence needs are put into it. Text
 * that comes from outside, the parameter's text and the failure's detail, passes through
 * LineVerdict::oneLine(); the rest is fixed wording, names and numbers. A cause with no sentence
 * of its own ends in the general "operation failed".
 */
#include "toolfaulttext.h"

#include "elementtable.h"
#include "lineverdict.h"
#include "runfault.h"

namespace {

QString quantityText(FaultQuantity quantity)
{
    switch (quantity) {
    case FaultQuantity::neighbourStart: return QStringLiteral("the index the neighbour scan starts at");
    case FaultQuantity::zoneEnd: return QStringLiteral("the end of the search zone");
    case FaultQuantity::zoneStart: return QStringLiteral("the start of the search zone");
    case FaultQuantity::candidateStep: return QStringLiteral("the step between candidate angles");
    case FaultQuantity::candidateAngle: return QStringLiteral("the candidate angle");
    case FaultQuantity::divergence: return QStringLiteral("the divergence");
    case FaultQuantity::divergenceSum: return QStringLiteral("the sum of the divergences");
    case FaultQuantity::mean: return QStringLiteral("the mean divergence");
    }
    // Reached only by a value that is none of the enumerators; without a default label a compiler
    // can warn when a new one has no case.
    return QStringLiteral("a result");
}

QString elementText(int i)
{
    return QStringLiteral("element %1").arg(i);
}

} // namespace

QString ToolFaultText::of(const FaultFacts& fault)
{
    // The length goes along with the pointer, so the name need not end in a null byte. This and
    // the quoted text are made for every cause, though only the first two use them.
    const QString field = QStringLiteral("--%1").arg(
        QString::fromUtf8(parameterName(fault.field).data(),
                          static_cast<qsizetype>(parameterName(fault.field).size())));
    const QString text =
        LineVerdict::oneLine(LineVerdict::quoted(QString::fromStdString(fault.text)));
    switch (fault.cause) {
    case FaultCause::fieldNotANumber:
        return QStringLiteral("%1: %2 is not a number").arg(field, text);
    case FaultCause::fieldTooLarge:
        return QStringLiteral("%1: %2 is too large a number").arg(field, text);
    case FaultCause::nonFiniteResult:
        // One cause covers two outcomes: `kind` tells a result too large for a double from one
        // that is no number at all.
        if (fault.kind == FaultKind::overflow)
            return QStringLiteral("overflow: %1 is beyond the range of a double")
                .arg(quantityText(fault.quantity));
        return QStringLiteral("invalid argument: %1 gives no number").arg(quantityText(fault.quantity));
    case FaultCause::noStepsPerDegree:
        return QStringLiteral("division by zero: the step between candidate angles is "
                              "1 / stepsPerDegree, and stepsPerDegree is 0 (%1)")
            .arg(elementText(fault.element));
    case FaultCause::negativeCandidate:
        // Both strings go into one arg() call, which fills %1 and %2 in a single pass, so nothing
        // in the first can be taken for a marker.
        return QStringLiteral("invalid argument: square root of a negative candidate angle "
                              "(%1 degrees, %2)")
            .arg(QString::fromStdString(shortestText(fault.value)), elementText(fault.element));
    case FaultCause::stepTooSmall:
        return QStringLiteral("invalid argument: the step between candidate angles "
                              "(1 / stepsPerDegree) is too small to move the candidate angle on "
                              "(%1)")
            .arg(elementText(fault.element));
    case FaultCause::elementPastLast:
        // Each arg() fills the lowest marker left, so the element must come before kMaxElement.
        return QStringLiteral("index out of range: element %1 is past the last possible "
                              "element (%2)")
            .arg(fault.element)
            .arg(kMaxElement);
    case FaultCause::meanDivisorZero:
        return QStringLiteral("division by zero: the mean divides by Imax - 160, which is 0");
    case FaultCause::outOfMemory:
        return QStringLiteral("out of memory");
    case FaultCause::operationFailed:
        // Leaves the switch for the general text below, as a value outside the enumerators would.
        break;
    }
    // Without a detail the sentence ends here, rather than with a colon and nothing after it.
    if (fault.detail.empty())
        return QStringLiteral("operation failed");
    return QStringLiteral("operation failed: %1")
        .arg(LineVerdict::oneLine(QString::fromStdString(fault.detail)));
}
