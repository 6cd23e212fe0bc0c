#pragma once

#include "faultfacts.h"

#include <string>

// A run's fault as the window's message box says it, in French.
class WindowFaultText {
public:
    static std::string of(const FaultFacts& fault);
};
