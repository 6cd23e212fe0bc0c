#pragma once

#include "runparameters.h"
#include "searchpoll.h"

#include <string>

class DrawingSurface;

// What a drawing run needs of the window that started it.
//
// Contract:
// - fieldText() returns the current text of the parameter's field exactly as
//   the user left it: blanks kept, nothing trimmed or checked. A run asks for
//   each field once, at its start.
// - surface() is the canvas the run draws on; it lives as long as the view.
// - showProgress() and showAverage() replace the whole text of the progress
//   line and of the average line.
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
    virtual bool yieldToUi() = 0;
};
