#pragma once

#include "recordingsurface.h"
#include "runview.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// A view with fields holding the window's defaults, recording what a run
// writes and asks for. `onYield` runs inside each yield and `onPoll` inside
// each poll of a long search; their results are the answers.
class FakeView : public RunView {
public:
    FakeView()
    {
        for (std::size_t k = 0; k < kParameterCount; ++k)
            fields[k] = std::string(defaultText(static_cast<Parameter>(k)));
    }

    void set(Parameter p, std::string text) { fields[static_cast<std::size_t>(p)] = std::move(text); }

    std::string fieldText(Parameter p) override
    {
        reads.push_back(p);
        return fields[static_cast<std::size_t>(p)];
    }
    DrawingSurface& surface() override { return canvas; }
    void showProgress(const std::string& text) override { progress.push_back(text); }
    void showAverage(const std::string& text) override { averages.push_back(text); }
    bool yieldToUi() override
    {
        ++yields;
        return onYield ? onYield() : true;
    }
    bool keepSearching() override
    {
        ++polls;
        return onPoll ? onPoll() : true;
    }

    std::array<std::string, kParameterCount> fields;
    RecordingSurface canvas;
    std::vector<Parameter> reads;
    std::vector<std::string> progress;
    std::vector<std::string> averages;
    int yields = 0;
    std::function<bool()> onYield;
    // Asked inside long searches; its result is the poll's answer.
    int polls = 0;
    std::function<bool()> onPoll;
};
