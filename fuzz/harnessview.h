#pragma once

#include "drawingsurface.h"
#include "runparameters.h"
#include "runview.h"

#include <array>
#include <string>

// A window stand-in for the fuzzer: fields holding the given texts, a
// surface that keeps only what the checks need (a run of 2000 elements
// makes some 8000 calls, too many to record for every input).
class HarnessView : public RunView, public DrawingSurface {
public:
    explicit HarnessView(const std::array<std::string, kParameterCount>& texts);

    // RunView
    std::string fieldText(Parameter parameter) override;
    DrawingSurface& surface() override { return *this; }
    void showProgress(const std::string& text) override;
    void showAverage(const std::string& text) override;
    bool yieldToUi() override;
    bool keepSearching() override { return true; }

    // DrawingSurface
    void clear() override;
    void setFill(const FillMode& fill) override;
    void drawCircle(float x, float y, float radius) override;

    int fieldReads() const { return fieldReads_; }
    int yields() const { return yields_; }
    int circles() const { return circles_; }
    int clears() const { return clears_; }
    // Circles with a centre or radius that is not a finite number, or a
    // radius that is not positive.
    int badCircles() const { return badCircles_; }
    const std::string& lastProgress() const { return lastProgress_; }
    int progressLines() const { return progressLines_; }
    const std::string& lastAverage() const { return lastAverage_; }
    int averageLines() const { return averageLines_; }

private:
    const std::array<std::string, kParameterCount>& texts_;
    int fieldReads_ = 0;
    int yields_ = 0;
    int circles_ = 0;
    int clears_ = 0;
    int badCircles_ = 0;
    std::string lastProgress_;
    int progressLines_ = 0;
    std::string lastAverage_;
    int averageLines_ = 0;
};
