#pragma once

#include "commandlineview.h"

#include <initializer_list>
#include <optional>
#include <string>

class NumberLocale;

// The parameters that a sweep or a map holds fixed are read alike by every
// one of its runs: one that does not read as a finite number would fault
// them all. Checked once before they start.
class FixedParameterCheck {
public:
    // The fault that a run reading these texts meets on the first fixed
    // parameter that does not read, word for word as a single run reports
    // it; nothing when they all read. The varied parameters are not looked
    // at.
    static std::optional<std::string> fault(const CommandLineView::Texts& texts,
                                            std::initializer_list<Parameter> varied,
                                            const NumberLocale& locale);
};
