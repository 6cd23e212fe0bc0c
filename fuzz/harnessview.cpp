/*
 * Answers a drawing run from fixed texts and reduces its calls to counters and the last line of
 * each kind, which the harness compares afterwards.
 */
#include "harnessview.h"

#include <cmath>

// Keeps a reference, not a copy: the array has to outlive the view.
HarnessView::HarnessView(const std::array<std::string, kParameterCount>& texts) : texts_(texts)
{
}

std::string HarnessView::fieldText(Parameter parameter)
{
    ++fieldReads_;
    return texts_[static_cast<std::size_t>(parameter)];
}

void HarnessView::showProgress(const std::string& text)
{
    lastProgress_ = text;
    ++progressLines_;
}

void HarnessView::showAverage(const std::string& text)
{
    lastAverage_ = text;
    ++averageLines_;
}

bool HarnessView::yieldToUi()
{
    ++yields_;
    return true;
}

void HarnessView::clear()
{
    ++clears_;
}

void HarnessView::setFill(const FillMode&)
{
}

void HarnessView::drawCircle(float x, float y, float radius)
{
    ++circles_;
    // Written as a negation so that zero and negative radii both count; the circle is in circles_
    // either way.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius) || !(radius > 0))
        ++badCircles_;
}
