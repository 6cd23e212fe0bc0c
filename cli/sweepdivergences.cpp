/*
 * Turns each run's divergences into CSV rows and puts them in the file in value order, even when
 * the runs end in another order on several threads. A run is formatted, then written if its turn
 * has come or else kept in waiting_ until it has. A failed write is remembered in failed_, and
 * callers learn of it from finish(), which belongs after the last add().
 */
#include "sweepdivergences.h"

#include "numberlocale.h"
#include "referenceangles.h"

#include <algorithm>

// The file, values and locale are held by reference, so they must outlive this object.
SweepDivergences::SweepDivergences(OutputSink& file, Parameter swept,
                                   const std::vector<double>& values, const NumberLocale& locale)
    : file_(file), values_(values), locale_(locale)
{
    write(std::string(parameterName(swept)) + ",element,divergence\n");
}

std::string SweepDivergences::rows(double value,
                                   const std::vector<std::optional<double>>& divergences, int last,
                                   const NumberLocale& locale)
{
    const std::string prefix = locale.toText(value) + ',';
    // Clamped to the last index there is: 200 divergences with `last` 250 end at 199, and an empty
    // vector gives -1, hence no rows.
    const int end = std::min(last, static_cast<int>(divergences.size()) - 1);
    std::string text;
    for (int i = kFirstAveragedElement; i <= end; ++i)
        if (const std::optional<double>& d = divergences[static_cast<std::size_t>(i)])
            text += prefix + std::to_string(i) + ',' + locale.toText(*d) + '\n';
    return text;
}

void SweepDivergences::add(std::size_t index,
                           const std::vector<std::optional<double>>& divergences, int last)
{
    // Formatted before the lock is taken, so that threads wait for one another only to write or
    // store.
    std::string text = rows(values_[index], divergences, last, locale_);
    const std::lock_guard lock(mutex_);
    if (index != next_) {
        waiting_.emplace(index, std::move(text));
        return;
    }
    write(text);
    ++next_;
    // Run 2 arriving while 3, 4 and 6 wait writes 2, 3 and 4 and leaves next_ at 5. A run without
    // rows must be added too, or those after it wait until finish().
    for (auto it = waiting_.begin(); it != waiting_.end() && it->first == next_;
         it = waiting_.erase(it), ++next_)
        write(it->second);
}

bool SweepDivergences::finish()
{
    const std::lock_guard lock(mutex_);
    // The map's key order keeps the value order here, even across runs that were never added.
    for (const auto& [index, text] : waiting_)
        write(text);
    waiting_.clear();
    return !failed_;
}

bool SweepDivergences::write(const std::string& text)
{
    // After one failure nothing more is written, so no later rows follow a gap.
    if (failed_ || text.empty())
        return !failed_;
    failed_ = !file_.write(text.data(), text.size());
    return !failed_;
}
