#include "batchfootprint.h"

#include "elementtable.h"
#include "mappoint.h"
#include "referenceangles.h"
#include "runparameters.h"
#include "sweeppoint.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A short Python str (a status, a class name): its 49-byte head and text,
// as the allocator rounds it.
constexpr std::uint64_t kShortText = 64;
// The longest fault message, in characters: NumPy gives every entry of a
// text array the longest one's width, four bytes a character.
constexpr std::uint64_t kFaultCharacters = 200;
constexpr std::uint64_t kClassCharacters = 11; // "multijugate"
constexpr std::uint64_t kKindCharacters = 24;
constexpr std::uint64_t kNumber = 8;  // a double, an int64 or a pointer in a list
constexpr std::uint64_t kCharacter = 4;

// The warnings' parameters of every run, in a vector grown by doubling.
constexpr std::uint64_t kWarnings = 2 * sizeof(RunParameters);

// A list entry and the str it points to; a fault's message and kind.
constexpr std::uint64_t kListedText = kNumber + kShortText;
constexpr std::uint64_t kFaultTexts = 2 * kListedText + kFaultCharacters;
// A column of texts as the package keeps it: an object array, then a
// fixed-width text array.
constexpr std::uint64_t textColumn(std::uint64_t characters)
{
    return kNumber + characters * kCharacter;
}

} // namespace

std::uint64_t BatchFootprint::sweep(std::uint64_t runs, std::uint64_t divergenceRows)
{
    // The runner's point and the value it ran, the warnings; six columns
    // of numbers, the package's copy of the values; status and class
    // listed, fault and kind; then the class, fault and kind as text
    // columns and the statuses handed to the warnings.
    constexpr std::uint64_t perRun = sizeof(SweepPoint) + kNumber + kWarnings + 6 * kNumber +
                                     kNumber + 2 * kListedText + kFaultTexts +
                                     textColumn(kClassCharacters) + textColumn(kFaultCharacters) +
                                     textColumn(kKindCharacters) + kNumber;
    // Each divergence kept: the runner's (element, divergence) pair, in a
    // vector grown by doubling, then three columns of numbers.
    constexpr std::uint64_t perDivergence = 2 * sizeof(std::pair<int, double>) + 3 * kNumber;
    return runs * (perRun + divergenceRows * perDivergence);
}

std::uint64_t BatchFootprint::map(std::uint64_t runs)
{
    // The runner's cell, the warnings; seven grids of numbers; status,
    // class and fault listed; then the class and fault as text columns and
    // the statuses handed to the warnings.
    constexpr std::uint64_t perRun = sizeof(MapPoint) + kWarnings + 7 * kNumber +
                                     2 * kListedText + kFaultTexts +
                                     textColumn(kClassCharacters) + textColumn(kFaultCharacters) +
                                     kNumber;
    return runs * perRun;
}

std::uint64_t BatchFootprint::divergenceRows(double imax)
{
    // Elements from the first averaged one to the run's last, at most the
    // table's last.
    const double last = std::min(std::floor(imax), static_cast<double>(kMaxElement));
    return last >= kFirstAveragedElement
               ? static_cast<std::uint64_t>(last) - kFirstAveragedElement + 1
               : 0;
}
