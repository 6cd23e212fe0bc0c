#pragma once

#include "runoutcome.h"
#include "runparameters.h"

class ElementTable;
class NumberLocale;
class RunView;

// Everything one press of the draw button does: clear, read the fields,
// seed elements 1 to 3, grow elements 4 to Imax drawing each one and
// yielding after it, then write the mean divergence of elements 161 on.
//
// A run owns its parameters, search, counters and sum; the element table
// and the view's surface are shared with any run started inside one of its
// yields. run() never throws: a fault stops the run where it happens and
// comes back as the outcome.
class DrawingRun {
public:
    // Which search chooses the grown elements' angles. Both give the same
    // results to the last bit; the plain reference scan is there for the
    // tests and the benchmarks.
    enum class Search { fast, reference };

    DrawingRun(RunView& view, ElementTable& table, const NumberLocale& locale,
               Search search = Search::fast);

    RunOutcome run() noexcept;

    // The first element the mean counts: the mean is the sum of the
    // divergences of elements N to Imax, in order, over Imax - (N - 1).
    static constexpr int kDefaultMeanFrom = 161;
    void setMeanFrom(int element) { meanFrom_ = element; }

    // The parameters as read; complete only once the reading succeeded.
    const RunParameters& parameters() const { return parameters_; }

private:
    RunOutcome execute();
    void readParameters();

    RunView& view_;
    ElementTable& table_;
    const NumberLocale& locale_;
    Search searchKind_;
    RunParameters parameters_;
    int meanFrom_ = kDefaultMeanFrom;
};
