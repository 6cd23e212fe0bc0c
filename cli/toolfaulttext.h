#pragma once

#include "faultfacts.h"

#include <QString>

// A run's fault as orbelle-cli says it, in English, on one line.
class ToolFaultText {
public:
    static QString of(const FaultFacts& fault);
};
