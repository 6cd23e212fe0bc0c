#pragma once

#include "faultfacts.h"

#include <string>

// A run's fault as the English front ends say it (orbelle-cli's messages
// and CSV rows, the Python module's exceptions), on one line, in UTF-8.
class FaultMessage {
public:
    static std::string of(const FaultFacts& fault);

    // A field's text as a message quotes it: in single quotes, whole up to
    // kQuotedLimit characters; a longer one, a pasted file say, keeps its
    // first and last kQuotedEnds around "…" and says how long it is.
    // Characters are Unicode code points; a byte that is not UTF-8 counts
    // as one and shows as U+FFFD.
    static constexpr int kQuotedLimit = 60;
    static constexpr int kQuotedEnds = 25;
    static std::string quoted(const std::string& text);

    // `text` with every control character (line breaks, tabs, escapes, the
    // Unicode line and paragraph separators) written as a visible escape.
    static std::string oneLine(const std::string& text);
};
