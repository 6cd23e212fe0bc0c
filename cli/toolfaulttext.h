#pragma once

#include "faultfacts.h"

#include <QString>

// A run's fault as orbelle-cli says it, in English, on one line.
class ToolFaultText {
public:
    static QString of(const FaultFacts& fault);

    // A parameter's text as a message quotes it: in single quotes, control
    // characters shown as escapes, and a text longer than 60 characters cut
    // to its first and last 25 around "…" with its length.
    static QString quoted(const QString& text);
};
