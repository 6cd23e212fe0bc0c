#pragma once

#include "commandlineview.h"
#include "elementtable.h"
#include "referenceangles.h"
#include "runoutcome.h"

#include <functional>
#include <memory>

class NumberLocale;

// One drawing run on an element table and a view of its own, as the sweep
// and the map make them side by side on worker threads.
class IsolatedRun {
public:
    // `stopRequested`, when set, is asked at every yield and now and then
    // inside a long element search; true stops the run as if the program
    // were closing.
    IsolatedRun(CommandLineView::Texts texts, const NumberLocale& locale,
                const std::function<bool()>& stopRequested);

    // A picture that receives every drawing of the run; it must outlive it.
    void addPicture(DrawingSurface& picture) { view_.addPicture(picture); }

    // The first element the mean counts (element 161 unless told).
    void setMeanFrom(int element) { meanFrom_ = element; }

    RunOutcome run();

    const ElementTable& table() const { return *table_; }
    const CommandLineView& view() const { return view_; }

private:
    // 40 kB of table: on the heap, not on a worker's stack.
    std::unique_ptr<ElementTable> table_ = std::make_unique<ElementTable>();
    CommandLineView view_;
    const NumberLocale& locale_;
    int meanFrom_ = kFirstAveragedElement;
};
