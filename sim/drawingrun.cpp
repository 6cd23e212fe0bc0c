/*
 * Turns the field texts of a view into a drawn pattern and a mean divergence. run() wraps
 * execute() and maps whatever is thrown below it to an outcome. execute() has readParameters()
 * fill the parameters and the seed angles, then grows the pattern element by element. The element
 * table carries the state from one step to the next: each element must be placed there before it
 * is drawn and before the search for the following one.
 */
#include "drawingrun.h"

#include "divergencesearch.h"
#include "drawingsurface.h"
#include "elementtable.h"
#include "markingcycles.h"
#include "numberlocale.h"
#include "referencesearch.h"
#include "runfault.h"
#include "runtexts.h"
#include "runview.h"

#include <cmath>
#include <exception>
#include <new>

namespace {

void drawElement(DrawingSurface& surface, const ElementTable& table, int i)
{
    // The offset is added in double precision; only the three numbers handed
    // to the surface are narrowed.
    surface.drawCircle(static_cast<float>(kPatternCentre + table.x(i)),
                       static_cast<float>(kPatternCentre + table.y(i)),
                       static_cast<float>(table.radius(i)));
}

} // namespace

// Only binds references, so the view, table and locale must outlive the run.
DrawingRun::DrawingRun(RunView& view, ElementTable& table, const NumberLocale& locale,
                       Search search)
    : view_(view), table_(table), locale_(locale), searchKind_(search)
{
}

RunOutcome DrawingRun::run() noexcept
{
    try {
        return execute();
    } catch (const SearchStopped&) {
        // The view asked to stop inside an element's search: the element is
        // neither shown nor drawn, as if the program closed at its yield.
        return RunOutcome::closing();
    } catch (const RunFault& fault) {
        return RunOutcome::faulted(fault.facts());
    } catch (const std::bad_alloc&) {
        // Must precede the std::exception handler: that is its base class and would report a plain
        // failed operation instead.
        return RunOutcome::faulted(
            {.kind = FaultKind::operationFailed, .cause = FaultCause::outOfMemory});
    } catch (const std::exception& error) {
        return RunOutcome::faulted({.kind = FaultKind::operationFailed,
                                    .cause = FaultCause::operationFailed,
                                    .detail = error.what()});
    } catch (...) {
        return RunOutcome::faulted(
            {.kind = FaultKind::operationFailed, .cause = FaultCause::operationFailed});
    }
}

void DrawingRun::readParameters()
{
    // kReadOrder decides which of several bad fields is reported, since the first one throws and
    // the rest stay unread.
    for (const Parameter parameter : kReadOrder) {
        const std::string text = view_.fieldText(parameter);
        const std::optional<double> value = locale_.toNumber(text);
        if (!value || std::isnan(*value))
            throw RunFault({.kind = FaultKind::notANumber,
                            .cause = FaultCause::fieldNotANumber,
                            .field = parameter,
                            .text = text});
        if (std::isinf(*value))
            throw RunFault({.kind = FaultKind::overflow,
                            .cause = FaultCause::fieldTooLarge,
                            .field = parameter,
                            .text = text});
        parameters_[parameter] = *value;
        // Seed angles go straight to the table, where execute() reads them back to place elements
        // 1 to 3.
        if (parameter == Parameter::f1)
            table_.setAngle(1, *value);
        else if (parameter == Parameter::f2)
            table_.setAngle(2, *value);
        else if (parameter == Parameter::f3)
            table_.setAngle(3, *value);
    }
}

RunOutcome DrawingRun::execute()
{
    DrawingSurface& surface = view_.surface();
    surface.clear();
    view_.showAverage("");

    readParameters();
    const double degToRad = computeDegToRad();

    for (int i = 1; i <= 3; ++i) {
        table_.placeElement(i, table_.angle(i), degToRad);
        drawElement(surface, table_, i);
    }

    DivergenceSearch fastSearch;
    ReferenceSearch referenceSearch;
    // The cast gives both branches a common type; the two sibling classes do not convert to each
    // other.
    AngleSearch& search = searchKind_ == Search::fast ? static_cast<AngleSearch&>(fastSearch)
                                                      : referenceSearch;
    // Lets a long search notice a stop request; the resulting SearchStopped unwinds to run().
    search.setPoll(&view_);
    MarkingCycles marking(parameters_);
    double divergenceSum = 0;
    // An Imax below 4 leaves just the seeds. One above kMaxElement is not refused beforehand: the
    // run faults at element 2001 at the latest, with the earlier ones already drawn.
    for (int i = 4; i <= parameters_.Imax; ++i) {
        search.chooseAngle(table_, i, parameters_, degToRad);
        view_.showDivergence(i, search.divergence(), locale_);
        // A missing divergence adds 0 yet still counts in the divisor below.
        if (i >= meanFrom_)
            divergenceSum = checkedResult(divergenceSum + search.divergence().value_or(0),
                                          FaultQuantity::divergenceSum);
        table_.placeElement(i, search.bestAngle().value_or(0), degToRad);
        // The fill affects later circles only, so it is set before drawing.
        marking.markNext(surface);
        drawElement(surface, table_, i);
        if (!view_.yieldToUi())
            return RunOutcome::closing();
    }

    // The divisor is Imax as read, not the number of divergences summed.
    const double divisor = parameters_.Imax - (meanFrom_ - 1);
    // With the default start of 161, Imax 200 divides by 40, Imax 160 gives 0 and faults after the
    // pattern is drawn, and Imax 100 divides an empty sum by -60.
    if (divisor == 0)
        throw RunFault({.kind = FaultKind::divisionByZero,
                        .cause = FaultCause::meanDivisorZero,
                        .element = meanFrom_});
    const double average = checkedResult(divergenceSum / divisor, FaultQuantity::mean);
    view_.showAverage(averageText(average, locale_));
    return RunOutcome::completed();
}
