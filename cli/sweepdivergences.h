#pragma once

#include "runparameters.h"

#include "outputsink.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class NumberLocale;

// A sweep's --divergences: the data behind its bifurcation diagram in long
// form, one CSV row "value,element,divergence" for every element from 161
// on that has a divergence, value by value in the sweep's order. The rows
// are written as the runs end, each run's once those before it are, so
// that the sweep's memory does not grow with its divergences.
class SweepDivergences {
public:
    // Writes the header, named after the swept parameter ("MM,element,divergence").
    SweepDivergences(OutputSink& file, Parameter swept, const std::vector<double>& values,
                     const NumberLocale& locale);

    // The rows of the run of values[index], its divergences by element up
    // to `last`; from any thread.
    void add(std::size_t index, const std::vector<std::optional<double>>& divergences, int last);
    // Writes whatever still waits, in order; false when a write failed.
    bool finish();

    // The rows of one run.
    static std::string rows(double value, const std::vector<std::optional<double>>& divergences,
                            int last, const NumberLocale& locale);

private:
    bool write(const std::string& text);

    OutputSink& file_;
    const std::vector<double>& values_;
    const NumberLocale& locale_;
    std::mutex mutex_;
    std::map<std::size_t, std::string> waiting_;
    std::size_t next_ = 0;
    bool failed_ = false;
};
