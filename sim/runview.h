#pragma once

#include "runparameters.h"
#include "runtexts.h"
#include "searchpoll.h"

#include <optional>
#include <string>

class DrawingSurface;
class NumberLocale;

// What a drawing run needs of the window that started it.
//
// Contract:
// - fieldText() returns the current text of the parameter's field exactly as
//   the user left it: blanks kept, nothing trimmed or checked. A run asks for
//   each field once, at its start.
// - surface() is the canvas the run draws on; it lives as long as the view.
// - showProgress() and showAverage() replace the whole text of the progress
//   line and of the average line.
// - showDivergence() is how a run tells grown element i's divergence
//   (unset while there is none) before drawing it. By default it shows
//   progressText(i, divergence, locale) with showProgress(); a view that
//   wants the number rather than the line takes it here as it is.
// - yieldToUi() lets the event loop handle every pending event, then
//   returns. It may start a further run inside this call (that run shares
//   the element table and the surface). It returns false once the program is
//   closing: the run must then return at once, drawing and writing nothing
//   more.
// - keepSearching() (SearchPoll) is asked inside a long element search,
//   between yields; false ends the run as a closing yield does. A view that
//   never stops a run mid-element returns true.
class RunView : public SearchPoll {
public:
    virtual ~RunView() = default;

    virtual std::string fieldText(Parameter parameter) = 0;
    virtual DrawingSurface& surface() = 0;
    virtual void showProgress(const std::string& text) = 0;
    virtual void showAverage(const std::string& text) = 0;
    virtual void showDivergence(int i, std::optional<double> divergence, const NumberLocale& locale)
    {
        showProgress(progressText(i, divergence, locale));
    }
    virtual bool yieldToUi() = 0;
};
