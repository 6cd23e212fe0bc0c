#pragma once

#include "form1.h"

#include <string>

// The window, counting the runs it starts: each blanks the average line
// first.
class RunCountingForm : public Form1 {
public:
    void showAverage(const std::string& text) override
    {
        if (text.empty())
            ++runsStarted;
        Form1::showAverage(text);
    }
    int runsStarted = 0;
};
