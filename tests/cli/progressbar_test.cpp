/*
 * Checks the numbers and text of a progress bar through three static functions, with no terminal
 * or clock involved. Each table of cases feeds one parameterised test, which compares a single
 * call's result with the expected value in the row. The time left is passed to the line as plain
 * seconds, so its layout is tested apart from the estimate.
 */
#include "progressbar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;

struct LeftCase {
    // Becomes the end of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    std::chrono::milliseconds elapsed;
    long done;
    long total;
    // Empty where no estimate is expected, which differs from zero seconds left.
    std::optional<long> seconds;
};

class SecondsLeft : public testing::TestWithParam<LeftCase> {};

TEST_P(SecondsLeft, FollowTheRateSoFar)
{
    const LeftCase& c = GetParam();
    EXPECT_EQ(ProgressBar::secondsLeft(c.elapsed, c.done, c.total), c.seconds);
}

// The time left is elapsed * (total - done) / done: 10 s for 25 of 100 gives 10 * 75 / 25 = 30.
// The 0.75 s of the second row must come out as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondsLeft,
    testing::Values(LeftCase{"a_quarter_done", 10s, 25, 100, 30},
                    LeftCase{"rounded_up", 1500ms, 2, 3, 1}, LeftCase{"half_done", 65s, 1, 2, 65},
                    LeftCase{"too_soon", 999ms, 50, 100, std::nullopt},
                    LeftCase{"nothing_done", 30s, 0, 100, std::nullopt},
                    LeftCase{"all_done", 30s, 100, 100, std::nullopt},
                    LeftCase{"past_the_end", 30s, 120, 100, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct DurationCase {
    long seconds;
    const char* text;
};

class DurationText : public testing::TestWithParam<DurationCase> {};

TEST_P(DurationText, ReadsAsAClock)
{
    EXPECT_EQ(ProgressBar::durationText(GetParam().seconds), GetParam().text);
}

// Hours appear only from 3600 on and don't roll over into days. The seconds name the test, so no
// value may appear twice.
INSTANTIATE_TEST_SUITE_P(Cases, DurationText,
                         testing::Values(DurationCase{0, "0:00"}, DurationCase{7, "0:07"},
                                         DurationCase{65, "1:05"}, DurationCase{3599, "59:59"},
                                         DurationCase{3723, "1:02:03"},
                                         DurationCase{360000, "100:00:00"}),
                         [](const auto& info) { return "s" + std::to_string(info.param.seconds); });

struct LineCase {
    const char* name;
    long done;
    long total;
    std::optional<long> left;
    int width;
    const char* line;
};

class BarLine : public testing::TestWithParam<LineCase> {};

TEST_P(BarLine, FitsTheWidth)
{
    const LineCase& c = GetParam();
    const std::string line = ProgressBar::line("growing", c.done, c.total, c.left, c.width);
    EXPECT_EQ(line, c.line);
    EXPECT_LE(static_cast<int>(line.size()), c.width);
}

// As the width shrinks, the bar narrows from 40 cells, then goes, then the time goes, and last the
// text is cut. At width 40 the other text and brackets take 25, leaving 15 cells, of which half,
// rounded down, is 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, BarLine,
    testing::Values(
        LineCase{"before_an_estimate", 600, 1200, std::nullopt, 79,
                 "growing [####################....................] 600/1200"},
        LineCase{"with_the_time_left", 600, 1200, 65, 79,
                 "growing [####################....................] 600/1200 1:05 left"},
        LineCase{"narrower_bar", 5, 10, 65, 40, "growing [#######........] 5/10 1:05 left"},
        LineCase{"no_room_for_a_bar", 5, 10, 65, 30, "growing 5/10 1:05 left"},
        LineCase{"no_room_for_the_time", 5, 10, 65, 15, "growing 5/10"},
        LineCase{"cut", 5, 10, 65, 9, "growing 5"},
        LineCase{"count_clamped", 15, 10, std::nullopt, 79,
                 "growing [########################################] 10/10"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
