/*
 * Performs one drawing run on a table and view that the object itself owns.
 */
#include "isolatedrun.h"

#include "drawingrun.h"

IsolatedRun::IsolatedRun(CommandLineView::Texts texts, const NumberLocale& locale,
                         const std::function<bool()>& stopRequested)
    : view_(std::move(texts), locale), locale_(locale)
{
    if (stopRequested) {
        // The view's callbacks answer whether to go on, hence the negated stop answer.
        view_.onYield = [stop = stopRequested](int) { return !stop(); };
        view_.onPoll = [stop = stopRequested] { return !stop(); };
    }
}

RunOutcome IsolatedRun::run()
{
    DrawingRun run(view_, *table_, locale_);
    run.setMeanFrom(meanFrom_);
    return run.run();
}
