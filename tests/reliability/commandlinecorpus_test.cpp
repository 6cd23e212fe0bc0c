// The command-line fuzzer's harness, built by the normal compiler: its
// pieces, and a replay of its seed corpus (and of any finding added to it).
#include "seedfiles.h"
#include "commandlineharness.h"
#include "commandlinereading.h"
#include "lineverdict.h"
#include "surrogateescape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Shared by both corpus suites: the replay takes names and bytes from it, the verdict table only
// bytes. It is a global because names() is called while gtest registers the tests, before any
// fixture exists.
const SeedFiles kCorpus(ORBELLE_CLI_FUZZ_CORPUS);

struct SplitCase {
    const char* name;
    // A std::string, as the NUL bytes inside it have to survive; a plain C string would end at the
    // first one.
    std::string bytes;
    std::vector<std::string> arguments;
};

class ArgumentsFromBytes : public testing::TestWithParam<SplitCase> {};

TEST_P(ArgumentsFromBytes, EndEachArgumentAtANul)
{
    EXPECT_EQ(argumentsFromBytes(GetParam().bytes), GetParam().arguments);
}

using namespace std::string_literals;

// A NUL ends an argument rather than separating two, so "map\0M" and "map\0M\0" give the same
// pair, no bytes give no argument, and a single NUL gives one empty argument. An empty argument at
// the end therefore needs its own NUL: "--png\0\0--csv\0\0" gives four, the second and fourth
// empty. The s suffix keeps each literal's full length. A digit from 0 to 7 straight after \0
// would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentsFromBytes,
    testing::Values(SplitCase{"nothing", ""s, {}},
                    SplitCase{"one_empty_argument", "\0"s, {""}},
                    SplitCase{"last_nul_optional", "map\0M"s, {"map", "M"}},
                    SplitCase{"last_nul_given", "map\0M\0"s, {"map", "M"}},
                    SplitCase{"empty_between", "--png\0\0--csv\0\0"s, {"--png", "", "--csv", ""}},
                    SplitCase{"newline_kept", "a\nb"s, {"a\nb"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(ArgumentsFromBytesEncoding, KeepsBytesThatAreNotUtf8)
{
    // The bytes 0xff and 0xfe occur nowhere in UTF-8, yet a file name on Linux may hold them, so
    // splitting must pass them on unchanged.
    const std::string bytes = "--png\0\xff\xfe.png"s;
    const std::vector<std::string> arguments = argumentsFromBytes(bytes);
    // Fatal on purpose: with fewer than two arguments, arguments[1] below would read past the end.
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[1], "\xff\xfe.png");
}

struct OneLineCase {
    const char* name;
    std::string text;
    std::string line;
};

class OneLine : public testing::TestWithParam<OneLineCase> {};

TEST_P(OneLine, ShowsControlsAsEscapes)
{
    const std::string line = LineVerdict::oneLine(GetParam().text);
    EXPECT_EQ(line, GetParam().line);
    // A usage verdict built from the raw text must show the same escaped line, so callers need not
    // call oneLine first.
    EXPECT_EQ(LineVerdict::usage(GetParam().text).text(), line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneLine,
    testing::Values(
        OneLineCase{"plain", "unexpected argument 'x.png'", "unexpected argument 'x.png'"},
        OneLineCase{"accents_kept", "'é » ✓'", "'é » ✓'"},
        OneLineCase{"line_breaks", "a\nb\r\tc", "a\\nb\\r\\tc"},
        OneLineCase{"terminal_escape", "\x1b[31mred", "\\x1b[31mred"},
        OneLineCase{"c1_control", "\u0085x", "\\x85x"},
        OneLineCase{"line_separator", "\u2028\u2029", "\\u2028\\u2029"}),
    [](const testing::TestParamInfo<OneLineCase>& info) { return std::string(info.param.name); });

class SeedCorpus : public testing::TestWithParam<std::string> {};

TEST_P(SeedCorpus, ReadsSoundly)
{
    // The harness answers with text instead of true or false, so a failing seed prints what it
    // returned.
    EXPECT_EQ(checkArgumentBytes(kCorpus.read(GetParam())), "");
}

// One test for each name the corpus lists, so a file added there is replayed without a change
// here.
INSTANTIATE_TEST_SUITE_P(Replay, SeedCorpus, testing::ValuesIn(kCorpus.names()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // gtest takes only letters, digits and underscores in these names,
                             // and seeds such as "no-arguments" have hyphens, so the name has to
                             // be converted.
                             return SeedFiles::testName(info.param);
                         });

// What the seeds are there for: each reaches the verdict it was made for.
struct SeedVerdict {
    // The seed's name in the corpus, as kCorpus.read takes it, hyphens included.
    const char* seed;
    LineVerdict::Kind kind;
};

class SeedVerdicts : public testing::TestWithParam<SeedVerdict> {};

TEST_P(SeedVerdicts, EndAsIntended)
{
    // Follows the same path as a real line: the seed's bytes are split at their NULs and the
    // arguments then read as a whole.
    const CommandLineReading reading(argumentsFromBytes(kCorpus.read(GetParam().seed)));
    // Only the kind is compared. The verdict's text is added to a failure, where it tells why the
    // line was refused or accepted.
    EXPECT_EQ(reading.verdict().kind(), GetParam().kind)
        << reading.verdict().text();
}

constexpr auto kProceed = LineVerdict::Kind::proceed;
constexpr auto kUsage = LineVerdict::Kind::usage;
constexpr auto kPrint = LineVerdict::Kind::print;

// Many rows come in pairs that hold a boundary from both sides: size-largest proceeds and
// size-too-big does not, and likewise sweep-just-under-a-million and sweep-a-million, or
// map-largest-count and map-count-too-big. When a limit is moved, both seeds of its pair need
// another look. A new seed needs a row only if its verdict is to be fixed, since the replay above
// runs it anyway.
INSTANTIATE_TEST_SUITE_P(
    Seeds, SeedVerdicts,
    testing::Values(
        SeedVerdict{"no-arguments", kProceed}, SeedVerdict{"empty-argument", kUsage},
        SeedVerdict{"help", kPrint}, SeedVerdict{"version-short", kPrint},
        SeedVerdict{"all-outputs", kProceed}, SeedVerdict{"equals-forms", kProceed},
        SeedVerdict{"parameter-not-a-number", kUsage}, SeedVerdict{"size-largest", kProceed},
        SeedVerdict{"size-too-big", kUsage}, SeedVerdict{"size-without-picture", kUsage},
        SeedVerdict{"plot-pdf", kUsage}, SeedVerdict{"same-file-spelled-twice", kUsage},
        SeedVerdict{"qt-option", kUsage},
        SeedVerdict{"negative-number-stray", kUsage}, SeedVerdict{"double-dash", kUsage},
        SeedVerdict{"newline-in-option", kUsage}, SeedVerdict{"non-utf8-path", kProceed},
        SeedVerdict{"sweep", kProceed}, SeedVerdict{"sweep-downward", kProceed},
        SeedVerdict{"sweep-negative-bounds", kProceed}, SeedVerdict{"sweep-one-value", kProceed},
        SeedVerdict{"sweep-zero-step", kUsage}, SeedVerdict{"sweep-a-million", kUsage},
        SeedVerdict{"sweep-a-million-from-zero", kUsage},
        SeedVerdict{"sweep-just-under-a-million", kProceed},
        SeedVerdict{"sweep-near-largest", kProceed}, SeedVerdict{"sweep-bound-nan", kUsage},
        SeedVerdict{"sweep-help", kPrint}, SeedVerdict{"sweep-help-all", kUsage},
        SeedVerdict{"sweep-jobs-equals", kProceed}, SeedVerdict{"sweep-jobs-too-many", kUsage},
        SeedVerdict{"sweep-swept-set-short", kUsage}, SeedVerdict{"sweep-same-file", kUsage},
        SeedVerdict{"sweep-fixed-not-a-number", kUsage}, SeedVerdict{"sweep-fixed-overflow", kUsage},
        SeedVerdict{"sweep-double-dash", kProceed}, SeedVerdict{"sweep-newline-fixed", kUsage},
        SeedVerdict{"map", kProceed}, SeedVerdict{"map-reversed", kProceed},
        SeedVerdict{"map-huge-bounds", kProceed}, SeedVerdict{"map-near-largest", kProceed},
        SeedVerdict{"map-largest-count", kProceed}, SeedVerdict{"map-count-too-big", kUsage},
        SeedVerdict{"map-count-fraction", kUsage}, SeedVerdict{"map-same-parameter", kUsage},
        SeedVerdict{"map-measure-bad", kUsage}, SeedVerdict{"map-measure-equals", kProceed},
        SeedVerdict{"map-mapped-set", kUsage}, SeedVerdict{"map-fixed-not-a-number", kUsage},
        SeedVerdict{"map-help", kPrint}, SeedVerdict{"analyse", kProceed},
        SeedVerdict{"analyse-bands-over-imax", kUsage}, SeedVerdict{"analyse-bands-seeds", kProceed},
        SeedVerdict{"analyse-bands-imax-not-a-number", kUsage},
        SeedVerdict{"analyse-bands-too-many", kUsage}, SeedVerdict{"analyse-same-file", kUsage},
        SeedVerdict{"analyse-help", kPrint}, SeedVerdict{"analyse-version", kUsage},
        SeedVerdict{"single-dash-long", kProceed}, SeedVerdict{"single-dash-compact", kProceed},
        SeedVerdict{"single-dash-flags", kPrint}, SeedVerdict{"stdout-csv", kProceed},
        SeedVerdict{"stdout-twice", kUsage}, SeedVerdict{"stdout-and-dev-stdout", kUsage},
        SeedVerdict{"stdout-with-progress", kUsage}, SeedVerdict{"plot-to-stdout", kUsage},
        SeedVerdict{"png-wrong-suffix", kUsage}, SeedVerdict{"svg-named-png", kUsage},
        SeedVerdict{"png-suffix-capitals", kProceed}, SeedVerdict{"png-no-suffix", kProceed},
        SeedVerdict{"picture-options", kProceed}, SeedVerdict{"dpi-without-png", kUsage},
        SeedVerdict{"dpi-too-large", kUsage}, SeedVerdict{"background-bad", kUsage},
        SeedVerdict{"fit-without-pattern", kUsage}, SeedVerdict{"json-to-stdout", kProceed},
        SeedVerdict{"unknown-parameter-option", kUsage},
        SeedVerdict{"parameter-blanks-and-plus", kProceed}, SeedVerdict{"parameter-empty", kUsage},
        SeedVerdict{"sweep-plot-alone", kProceed}, SeedVerdict{"sweep-missing-csv", kUsage},
        SeedVerdict{"sweep-fit", kUsage}, SeedVerdict{"sweep-stdout", kProceed},
        SeedVerdict{"map-svg", kProceed}, SeedVerdict{"map-without-output", kUsage},
        SeedVerdict{"map-unknown-parameter", kUsage}, SeedVerdict{"analyse-size", kProceed},
        SeedVerdict{"analyse-stdout", kProceed}, SeedVerdict{"analyse-unknown-option", kUsage}),
    [](const testing::TestParamInfo<SeedVerdict>& info) {
        // gtest also wants each name once, so a seed can have only one row in the table.
        return SeedFiles::testName(info.param.seed);
    });

} // namespace
