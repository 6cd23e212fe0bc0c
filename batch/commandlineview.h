#pragma once

#include "drawingsurface.h"
#include "runparameters.h"
#include "runview.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class NumberLocale;

// The command line's side of one run: the parameter texts as given, no
// event loop, and a record of what the run showed. Its surface hands every
// operation on to the pictures being made (none, one or several) and notes
// the fill each circle was drawn with. The divergences are kept as numbers,
// as the run found them; when the progress lines are asked for, or a line
// is the only way in, they are read back from the lines, which carry each
// number with the fewest digits that read back to the same double: the
// same values either way.
class CommandLineView : public RunView, private DrawingSurface {
public:
    using Texts = std::array<std::string, kParameterCount>;

    CommandLineView(Texts texts, const NumberLocale& locale);

    // The texts the window's fields hold when it opens.
    static Texts defaultTexts();

    // Pictures that receive every drawing of the run. They must outlive it.
    void addPicture(DrawingSurface& picture) { pictures_.push_back(&picture); }

    // Called with every progress line, as the run shows it.
    std::function<void(const std::string&)> onProgress;
    // Called at every yield, after the element was drawn; returning false
    // stops the run as if the program were closing.
    std::function<bool(int element)> onYield;
    // Called now and then inside a long element search; returning false
    // stops the run there, as if the program were closing.
    std::function<bool()> onPoll;

    std::string fieldText(Parameter parameter) override;
    // The text a parameter was given, as the run read it.
    const std::string& text(Parameter parameter) const
    {
        return texts_[static_cast<std::size_t>(parameter)];
    }
    DrawingSurface& surface() override { return *this; }
    void showProgress(const std::string& text) override;
    void showAverage(const std::string& text) override { averageText_ = text; }
    void showDivergence(int i, std::optional<double> divergence,
                        const NumberLocale& locale) override;
    bool yieldToUi() override;
    bool keepSearching() override { return onPoll ? onPoll() : true; }

    // What the run showed, by element index (entry 0 unused). Seeds and
    // elements before the first win have no divergence.
    const std::vector<std::optional<double>>& divergences() const { return divergences_; }
    const std::vector<FillMode>& fills() const { return fills_; }
    // Elements drawn so far: the run's last element once it completed.
    int elementsDrawn() const { return static_cast<int>(fills_.size()) - 1; }
    const std::string& averageText() const { return averageText_; }

private:
    // Element i's divergence, its progress line coming before its circle.
    void record(std::optional<double> divergence);
    void clear() override;
    void setFill(const FillMode& fill) override;
    void drawCircle(float x, float y, float radius) override;

    Texts texts_;
    const NumberLocale& locale_;
    std::vector<DrawingSurface*> pictures_;
    FillMode fill_;
    std::vector<std::optional<double>> divergences_{std::nullopt};
    std::vector<FillMode> fills_{FillMode{}};
    std::string averageText_;
};
