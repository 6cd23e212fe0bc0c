#pragma once

#include <memory>

class CommandLineView;
class QChart;

// The divergence of every grown element against its index, the running
// mean from element 161 on, and the golden angle for reference.
class DivergenceChart {
public:
    static std::unique_ptr<QChart> create(const CommandLineView& view);
};
