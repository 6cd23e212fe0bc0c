#pragma once

#include "drawingsurface.h"
#include "runparameters.h"
#include "runview.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>

// A view whose fields hold the window's defaults, whose surface draws
// nothing and which takes each divergence as a number, as orbelle-cli's
// view does, without making a progress line of it: a benchmark measures the
// simulation alone.
class NullView : public RunView {
public:
    class Surface : public DrawingSurface {
    public:
        void clear() override {}
        void setFill(const FillMode&) override {}
        void drawCircle(float x, float y, float radius) override
        {
            benchmark::DoNotOptimize(x + y + radius);
        }
    };

    NullView()
    {
        for (std::size_t k = 0; k < kParameterCount; ++k)
            fields[k] = std::string(defaultText(static_cast<Parameter>(k)));
    }

    void set(Parameter p, std::string text) { fields[static_cast<std::size_t>(p)] = std::move(text); }

    std::string fieldText(Parameter p) override { return fields[static_cast<std::size_t>(p)]; }
    DrawingSurface& surface() override { return canvas; }
    void showProgress(const std::string&) override {}
    void showAverage(const std::string&) override {}
    void showDivergence(int i, std::optional<double> divergence, const NumberLocale&) override
    {
        benchmark::DoNotOptimize(i + divergence.value_or(0));
    }
    bool yieldToUi() override { return true; }
    bool keepSearching() override { return true; }

    std::array<std::string, kParameterCount> fields;
    Surface canvas;
};
