// Built with DivergenceSearch renamed ThinMarginSearch, as the copy's own
// source is: only this file sees the copy's class.
#include "divergencesearch.h"
#include "thinmarginsearch.h"

std::unique_ptr<AngleSearch> makeThinMarginSearch()
{
    return std::make_unique<DivergenceSearch>();
}
