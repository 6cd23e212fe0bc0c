#pragma once

#include <string>

// The tool's standard streams as it was started with them. A stream it was
// started without (`>&-`) gets a stand-in that refuses writes, so that no
// file the tool opens takes its number and receives what was meant for it;
// and whatever says the standard output cannot be written says it here.
class StandardStreams {
public:
    // To be called first, before anything opens a file.
    static void hold();
    // Whether the tool was started without a standard output.
    static bool outputClosed();
    // "cannot write the standard output: " and `reason`, or "it is closed"
    // when the tool was started without one: every message about the
    // standard output is made here.
    static std::string outputError(const std::string& reason);
};
