/*
 * Reads an argument vector with the tool's own CommandLineReading and checks that what comes out
 * is consistent. Bytes are cut into arguments, the reading gives a verdict, and checkVerdict()
 * tests the verdict and, when the line goes on, the values of the one command it holds. The
 * command text that line reports is then split as a shell would split it and read a second time,
 * which has to give the same texts and the same command. Checks do not stop the process: they add
 * lines to one Problems object, and an empty result means that nothing was found.
 */
#include "commandlineharness.h"

#include "analyseline.h"
#include "commandlinereading.h"
#include "elementtable.h"
#include "mapline.h"
#include "outputtargets.h"
#include "plainnumberlocale.h"
#include "singlerunline.h"
#include "surrogateescape.h"
#include "subcommandline.h"
#include "sweepline.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

namespace {

// The limits as the tool's help and messages state them.
constexpr int kMaxSize = 16384;
constexpr int kMaxDpi = 100000;
constexpr int kMaxJobs = 1024;
constexpr std::size_t kMaxSweepValues = 999999;
constexpr std::size_t kMaxMapValues = 1024;

// Collects one line for each problem. It is passed by reference through all the checks, so one
// input can report several problems at once.
struct Problems {
    std::string text;
    void operator()(const std::string& what) { text += what + "\n"; }
};

// For messages only: a quote inside the text is not escaped, so the result is not meant for
// shellWords().
std::string quoted(const std::string& text)
{
    return "'" + SurrogateEscape::readableBytes(text) + "'";
}

// The single run has no word of its own on the command line and gives an empty name, which the
// checks below take to mean "no subcommand".
std::string nameOf(CommandLineReading::Command command)
{
    switch (command) {
    case CommandLineReading::Command::sweep:
        return "sweep";
    case CommandLineReading::Command::map:
        return "map";
    case CommandLineReading::Command::analyse:
        return "analyse";
    case CommandLineReading::Command::singleRun:
        break;
    }
    return {};
}

std::optional<double> number(const std::string& text)
{
    return PlainNumberLocale('.').toNumber(text);
}

// A text that does not read and one that reads as an infinity or NaN both fail.
bool readsFinite(const std::string& text)
{
    const std::optional<double> value = number(text);
    return value && std::isfinite(*value);
}

// The parameters held fixed read as finite numbers, and the varied ones are
// left at their defaults: the command line gives them no value.
void checkTexts(const CommandLineView::Texts& texts, std::initializer_list<Parameter> varied,
                Problems& fail)
{
    // The index serves both as the Parameter and as the place in `texts`, so the enumerators have
    // to run from 0 in the order the texts are kept.
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const auto parameter = static_cast<Parameter>(k);
        const std::string name(parameterName(parameter));
        if (std::find(varied.begin(), varied.end(), parameter) != varied.end()) {
            if (texts[k] != defaultText(parameter))
                fail("the varied " + name + " has the text '" + texts[k] + "'");
        } else if (!readsFinite(texts[k])) {
            fail("the fixed " + name + " '" + texts[k] + "' does not read, yet the command goes on");
        }
    }
}

// Outputs that go on are different files, by their names and by the files
// the names come down to; "-", the standard output, is one of them at most.
void checkOutputs(const std::vector<std::string>& paths, Problems& fail)
{
    if (std::count(paths.begin(), paths.end(), "-") > 1)
        fail("two outputs to the standard output");
    // Each pair is compared once. Equal spellings are caught first; only differing ones are
    // resolved through the file system, where "x.png" and "./x.png" come down to one name.
    for (std::size_t i = 0; i < paths.size(); ++i)
        for (std::size_t j = i + 1; j < paths.size(); ++j)
            if (paths[i] == paths[j]
                || OutputTargets::fileOf(FileName(paths[i])).bytes()
                       == OutputTargets::fileOf(FileName(paths[j])).bytes())
                fail("two outputs write one file: " + quoted(paths[i]) + " and " + quoted(paths[j]));
}

// An output that was not asked for leaves no entry, so an empty list later means that the command
// line names no output at all.
void add(std::vector<std::string>& paths, const std::optional<std::string>& path)
{
    if (path)
        paths.push_back(*path);
}

void checkJobs(int jobs, Problems& fail)
{
    if (jobs < 1 || jobs > kMaxJobs)
        fail("--jobs " + std::to_string(jobs));
}

// Whether `text` ends with `suffix`, ASCII letters in either case.
bool endsWithInAnyCase(const std::string& text, const std::string& suffix)
{
    // Without this the start of the comparison below would lie before the beginning of the text.
    if (text.size() < suffix.size())
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::equal(suffix.begin(), suffix.end(), text.end() - std::ptrdiff_t(suffix.size()),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

// The ending is required here, in either case of letters: "a.PNG" passes for a PNG, while a plot
// named "a" or "-" is reported. checkPictureSuffix() is laxer and lets a name without a suffix
// pass.
void checkPlotSuffix(const std::string& path, PictureFormat format, Problems& fail)
{
    const std::string suffix = format == PictureFormat::png ? ".png" : ".svg";
    if (!endsWithInAnyCase(path, suffix))
        fail("the plot " + quoted(path) + " is written as " + suffix);
}

// A --png or --svg picture's name says its format, or says none.
void checkPictureSuffix(const std::optional<std::string>& path, const char* suffix, Problems& fail)
{
    if (!path || FileName(*path).suffix().empty())
        return;
    // No folding of case happens here: what suffix() returns has to equal "png" or "svg" exactly.
    if (FileName(*path).suffix() != suffix)
        fail("the picture " + quoted(*path) + " is written as ." + suffix);
}

// What the pictures are drawn with holds values in range, for pictures
// that are there, and says how they were made.
void checkPictures(const PictureOptions& options, const std::optional<std::string>& png,
                   const std::optional<std::string>& svg, std::optional<PictureFormat> plot,
                   bool patterns, Problems& fail)
{
    checkPictureSuffix(png, "png", fail);
    checkPictureSuffix(svg, "svg", fail);
    // A plot counts as a picture for the size and the background, but not for --fit below, which
    // needs a PNG or SVG of patterns.
    const bool picture = png || svg || plot;
    if (options.size && (*options.size < 1 || *options.size > kMaxSize))
        fail("--size " + std::to_string(*options.size));
    if (options.size && !picture)
        fail("a size of " + std::to_string(*options.size) + " without a picture");
    if (options.background != PictureOptions::Background::white && !picture)
        fail("a background without a picture");
    if (options.dpi && (*options.dpi < 1 || *options.dpi > kMaxDpi))
        fail("--dpi " + std::to_string(*options.dpi));
    // An empty `plot` compares unequal to png, so a line without a plot needs a --png picture to
    // justify its resolution.
    if (options.dpi && !png && plot != PictureFormat::png)
        fail("a resolution without a PNG");
    // `patterns` is the caller's word on its command: the single run and analyse pass true, sweep
    // and map false, so for those two --fit is reported whenever it is set.
    if (options.fit && (!patterns || (!png && !svg)))
        fail("--fit without a pattern picture");
    if (options.software != std::string("orbelle-cli ") + SubcommandLine::version())
        fail("the pictures name their maker " + quoted(options.software));
}

// The words a POSIX shell reads in a command of plain words and single
// quotes, a quote escaped between them.
std::vector<std::string> shellWords(const std::string& command)
{
    std::vector<std::string> words;
    std::string word;
    // Tells an empty word from no word: '' between spaces gives an empty argument, while two
    // spaces in a row give nothing.
    bool inWord = false;
    for (std::size_t at = 0; at < command.size(); ++at) {
        const char c = command[at];
        if (c == ' ') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            // Inside single quotes a backslash is an ordinary character, so the next quote ends
            // the stretch. The word goes on after it: 'it'\''s' is read as it, then a quote, then
            // s, and makes the one word it's.
            const std::size_t close = command.find('\'', at + 1);
            word += command.substr(at + 1, close == std::string::npos ? std::string::npos
                                                                      : close - at - 1);
            // Rests on the closing quote, which the loop then steps past. With no closing quote
            // the rest of the command has been taken, and this ends the loop.
            at = close == std::string::npos ? command.size() : close;
            inWord = true;
        } else if (c == '\\' && at + 1 < command.size()) {
            // Takes the escaped character whatever it is, a space or a quote included. A backslash
            // at the very end has nothing to escape and is kept as itself by the last branch.
            word += command[++at];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no space after it to push it.
    if (inWord)
        words.push_back(word);
    return words;
}

// The command a line says makes its outputs again is what the pictures
// record, and read back as a shell reads it, it is the same command line:
// it goes on, gives the run the same texts and says the same command.
void checkCommandAgain(const std::string& command, const PictureOptions& pictures,
                       const CommandLineView::Texts& texts, const std::vector<std::string>& arguments,
                       Problems& fail)
{
    // Compared before the early returns below, so it holds for arguments that are not UTF-8 as
    // well.
    if (pictures.command != command)
        fail("the pictures and the line disagree on the command");
    std::vector<std::string> words = shellWords(command);
    if (words.empty() || words.front() != "orbelle-cli") {
        fail("the command " + quoted(command) + " is not orbelle-cli's");
        return;
    }
    // CommandLineReading takes the arguments without the tool's name, as in checkCommandLine(),
    // where the first one may be the subcommand.
    words.erase(words.begin());
    // Bytes that are not UTF-8 show as U+FFFD in the command, which names
    // other files.
    if (std::any_of(arguments.begin(), arguments.end(),
                    [](const std::string& a) { return SurrogateEscape::readableBytes(a) != a; }))
        return;
    const CommandLineReading again(words);
    // The texts can be compared only if the second reading goes on too; its own message is put in
    // the report to show why it did not.
    if (!again.verdict().proceeds()) {
        fail("the command " + quoted(command) + " does not go on: "
             + quoted(again.verdict().text()));
        return;
    }
    // The command has to be a fixed point: reading it and asking for the command again gives the
    // same string. The texts are compared as well, since they are what the run is given.
    const auto same = [&](const CommandLineView::Texts& other, const std::string& otherCommand) {
        if (other != texts)
            fail("the command " + quoted(command) + " runs other texts");
        if (otherCommand != command)
            fail("the command " + quoted(command) + " reads back as " + quoted(otherCommand));
    };
    // The second reading may be of any command; a change from one to another shows in the command
    // text that same() compares.
    if (const SingleRunLine* line = again.singleRun())
        same(line->texts(), line->command());
    else if (const SweepLine* line = again.sweep())
        same(line->texts(), line->command());
    else if (const MapLine* line = again.map())
        same(line->texts(), line->command());
    else if (const AnalyseLine* line = again.analyse())
        same(line->texts(), line->command());
}

void checkSingleRun(const SingleRunLine& line, Problems& fail)
{
    if (line.side() < 1 || line.side() > kMaxSize)
        fail("--size " + std::to_string(line.side()));
    // Nothing is varied in a single run, so every parameter's text has to read as a finite number.
    checkTexts(line.texts(), {}, fail);
    if (line.plot())
        checkPlotSuffix(*line.plot(), line.plotFormat(), fail);
    // plotFormat() gives a format here even when there is no plot, so it is passed on only with
    // one. Otherwise a size or resolution without a picture could go unnoticed.
    checkPictures(line.pictureOptions(), line.png(), line.svg(),
                  line.plot() ? std::optional(line.plotFormat()) : std::nullopt, true, fail);
    std::vector<std::string> paths;
    for (const std::optional<std::string>& path :
         {line.png(), line.svg(), line.csv(), line.plot(), line.json(), line.video()})
        add(paths, path);
    checkOutputs(paths, fail);
    // Unlike a sweep or a map, a single run may have no output, but anyOutput() then has to say
    // so.
    if (line.anyOutput() != !paths.empty())
        fail("outputs and the printed mean disagree");
    if (line.printsProgress() && std::count(paths.begin(), paths.end(), "-") > 0)
        fail("progress lines and an output both to the standard output");
}

void checkSweep(const SweepLine& line, Problems& fail)
{
    checkJobs(line.jobs(), fail);
    // The name and the parameter are held separately, and looking the name up has to lead back to
    // the same parameter.
    if (ParameterOptions::byName(line.sweptName()) != line.swept())
        fail("the parameter swept is not the one named " + quoted(line.sweptName()));
    checkTexts(line.texts(), {line.swept()}, fail);

    const double from = line.from();
    const double to = line.to();
    const double step = line.step();
    const std::vector<double>& values = line.values();
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step))
        fail("bounds that are not finite");
    // Returns at once, since front() below must not be called on an empty list.
    if (values.empty() || values.size() > kMaxSweepValues) {
        fail(std::to_string(values.size()) + " values");
        return;
    }
    // A rounding's width past TO still counts.
    const double slack = 2e-9 * std::fabs(step) + 1e-13 * std::max(std::fabs(from), std::fabs(to));
    // Multiplying by the direction lets one set of comparisons serve rising and falling sweeps.
    // From 5 to 1 it is -1, so a value of 6 gives (6 - 5) * -1 = -1 and counts as lying before
    // FROM. With FROM 0, TO 1 and a step of 0.1 the slack is about 2e-10: 1.0000000001 still
    // passes, 1.000000001 does not.
    const double direction = to >= from ? 1 : -1;
    // A lone value is never stepped from, so its step may have any sign or be 0.
    if (values.size() > 1 && step * direction <= 0)
        fail("several values with a step that leads away from TO");
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double v = values[k];
        // Has to come before the range test: comparisons with NaN are false, so NaN would pass as
        // in range.
        if (!std::isfinite(v)) {
            fail("value " + std::to_string(k) + " is not finite");
            return;
        }
        if ((v - from) * direction < -slack || (v - to) * direction > slack) {
            fail("value " + std::to_string(k) + " lies outside FROM to TO");
            return;
        }
        // Equal neighbours pass; only a move against the direction is reported.
        if (k > 0 && (v - values[k - 1]) * direction < 0) {
            fail("value " + std::to_string(k) + " goes back");
            return;
        }
    }
    // Only the first value is tied to its bound. The last may fall short of TO when the step does
    // not divide the range: 0 to 1 by 0.3 ends at 0.9.
    if (std::fabs(values.front() - from) > slack)
        fail("the first value is not FROM");
    std::vector<std::string> paths;
    for (const std::optional<std::string>& path :
         {line.csv(), line.plot(), line.json(), line.video(), line.divergences()})
        add(paths, path);
    if (paths.empty())
        fail("a sweep without an output");
    checkOutputs(paths, fail);
    // A sweep's only picture is its plot, so a size, background or resolution has to be justified
    // by that alone.
    checkPictures(line.pictureOptions(), std::nullopt, std::nullopt, line.plotFormat(), false,
                  fail);
    if (line.plot().has_value() != line.plotFormat().has_value())
        fail("a plot without a format, or a format without a plot");
    // Both are tested again because the check above only reports a mismatch and goes on, and an
    // empty optional must not be dereferenced.
    if (line.plot() && line.plotFormat())
        checkPlotSuffix(*line.plot(), *line.plotFormat(), fail);
}

// An axis holds its values in rising order whichever way its bounds were given: 10 to 2 has to
// start at 2 and end at 10. A single value has to be FROM. The ends are compared exactly, with no
// slack as in a sweep.
void checkAxis(const char* name, const MapLine::Axis& axis, Problems& fail)
{
    const std::vector<double>& values = axis.values;
    if (values.empty() || values.size() > kMaxMapValues) {
        fail(std::string(name) + " has " + std::to_string(values.size()) + " values");
        return;
    }
    const double low = std::min(axis.from, axis.to);
    const double high = std::max(axis.from, axis.to);
    const bool one = values.size() == 1;
    if (values.front() != (one ? axis.from : low) || values.back() != (one ? axis.from : high))
        fail(std::string(name) + "'s values do not end at FROM and TO");
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double v = values[k];
        // The explicit finite test catches NaN, which neither comparison would.
        if (!std::isfinite(v) || v < low || v > high) {
            fail(std::string(name) + "'s value " + std::to_string(k) + " is "
                 + std::to_string(v) + ", outside FROM to TO");
            return;
        }
        if (k > 0 && v < values[k - 1]) {
            fail(std::string(name) + "'s value " + std::to_string(k) + " goes back");
            return;
        }
    }
}

void checkMap(const MapLine& line, Problems& fail)
{
    checkJobs(line.jobs(), fail);
    if (line.x().parameter == line.y().parameter)
        fail("a map of one parameter against itself");
    checkAxis("P1", line.x(), fail);
    checkAxis("P2", line.y(), fail);
    // Both axes' parameters get their values from the map, so both texts have to be the defaults;
    // all others have to read.
    checkTexts(line.texts(), {line.x().parameter, line.y().parameter}, fail);
    std::vector<std::string> paths;
    for (const std::optional<std::string>& path : {line.png(), line.svg(), line.csv(), line.json()})
        add(paths, path);
    if (paths.empty())
        fail("a map without an output");
    checkOutputs(paths, fail);
    checkPictures(line.pictureOptions(), line.png(), line.svg(), std::nullopt, false, fail);
}

void checkAnalyse(const AnalyseLine& line, Problems& fail)
{
    checkTexts(line.texts(), {}, fail);
    // The band count may be left out, and is then not checked.
    if (const std::optional<int> bands = line.bandCount()) {
        const std::optional<double> imax =
            number(line.texts()[static_cast<std::size_t>(Parameter::Imax)]);
        // The upper limit is Imax but at least 3, and never above kMaxElement: with Imax 2 three
        // bands pass, with Imax 10 ten do, given that kMaxElement allows them. When Imax does not
        // read, checkTexts() has already reported it and only the fixed limits apply.
        if (*bands < 1 || *bands > kMaxElement || (imax && *bands > std::max(*imax, 3.0)))
            fail("--bands " + std::to_string(*bands));
    }
    std::vector<std::string> paths;
    for (const std::optional<std::string>& path : {line.svg(), line.png(), line.csv(), line.json()})
        add(paths, path);
    checkOutputs(paths, fail);
    // The table has to be printed exactly when no output goes to "-". Equality of the two
    // conditions is therefore the error, and it covers both ways of going wrong.
    if (line.printsTable() == (std::count(paths.begin(), paths.end(), "-") > 0))
        fail("the table and an output both to the standard output, or neither");
    checkPictures(line.pictureOptions(), line.png(), line.svg(), std::nullopt, true, fail);
}

// Refuses control characters, tabs included, and the Unicode line and paragraph separators. An
// empty text passes, which is why the caller tests for that separately.
bool isOneLine(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = SurrogateEscape::sequenceAt(text, at, c);
        if (length > 0 && (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029))
            return false;
        // A byte outside any valid sequence has length 0 and is stepped over singly; adding 0
        // would loop for ever. Such a byte does not count as a line break.
        at += length > 0 ? length : 1;
    }
    return true;
}

// Each kind of verdict has its own exit status and text to match, and only a line that goes on is
// checked for its values.
void checkVerdict(const CommandLineReading& reading, const std::vector<std::string>& arguments,
                  Problems& fail)
{
    const LineVerdict& verdict = reading.verdict();
    const std::string command = nameOf(reading.command());
    const std::string tool = SubcommandLine::kTool;
    switch (verdict.kind()) {
    case LineVerdict::Kind::usage:
        if (verdict.status() != 2)
            fail("a usage error with status " + std::to_string(verdict.status()));
        if (verdict.text().empty() || !isOneLine(verdict.text()))
            fail("the usage message " + quoted(verdict.text()) + " is not one line");
        // The command a usage error names has to be the one that was read, and is empty when there
        // is no subcommand.
        if (verdict.command() != command)
            fail("the usage error of " + quoted(command) + " points at the help of "
                 + quoted(verdict.command()));
        break;
    case LineVerdict::Kind::print: {
        if (verdict.status() != 0)
            fail("a printed text with status " + std::to_string(verdict.status()));
        const std::string version = tool + ' ' + SubcommandLine::version() + '\n';
        const std::string& text = verdict.text();
        // Only a line without a subcommand may print the version; with one, the printed text has
        // to be that subcommand's help.
        const bool isVersion = command.empty() && text == version;
        const std::string synopsis =
            command.empty() ? tool + " [options]" : tool + ' ' + command + " [options]";
        // The test for "Usage: " comes first, so back() is never called on an empty text.
        const bool isHelp = text.compare(0, 7, "Usage: ") == 0
                            && text.find(synopsis) != std::string::npos && text.back() == '\n';
        if (!isVersion && !isHelp)
            fail("a printed text that is neither the help nor the version: "
                 + quoted(verdict.text().substr(0, 200)));
        break;
    }
    case LineVerdict::Kind::fault:
        // A parameter that does not read is a usage error; nothing else
        // while reading is the run's to say.
        fail("a fault while reading the command line of " + quoted(command) + ": "
             + quoted(verdict.text()));
        break;
    case LineVerdict::Kind::proceed:
        if (verdict.status() != 0)
            fail("a command line that goes on with status " + std::to_string(verdict.status()));
        // The first line present is the one checked. A reading that goes on with none of the four
        // is itself a problem.
        if (const SingleRunLine* line = reading.singleRun()) {
            checkSingleRun(*line, fail);
            checkCommandAgain(line->command(), line->pictureOptions(), line->texts(), arguments,
                              fail);
        } else if (const SweepLine* line = reading.sweep()) {
            checkSweep(*line, fail);
            checkCommandAgain(line->command(), line->pictureOptions(), line->texts(), arguments,
                              fail);
        } else if (const MapLine* line = reading.map()) {
            checkMap(*line, fail);
            checkCommandAgain(line->command(), line->pictureOptions(), line->texts(), arguments,
                              fail);
        } else if (const AnalyseLine* line = reading.analyse()) {
            checkAnalyse(*line, fail);
            checkCommandAgain(line->command(), line->pictureOptions(), line->texts(), arguments,
                              fail);
        } else {
            fail("no command line was read");
        }
        break;
    }
}

} // namespace

// Arguments are separated by NUL, the one byte an argument cannot contain. Two NULs in a row give
// an empty argument, but one at the very end adds nothing: "a", NUL, NUL, "b" makes three
// arguments, "a" and NUL one.
std::vector<std::string> argumentsFromBytes(std::string_view bytes)
{
    std::vector<std::string> arguments;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find('\0', begin);
        if (end == std::string_view::npos)
            end = bytes.size();
        arguments.emplace_back(bytes.substr(begin, end - begin));
        // May pass the end by one when there was no closing NUL, which the loop's condition allows
        // for.
        begin = end + 1;
    }
    return arguments;
}

std::string checkCommandLine(const std::vector<std::string>& arguments)
{
    Problems fail;
    // The checks run inside the block too, so an exception from them also becomes a line of the
    // report, with the problems found before it kept.
    try {
        const CommandLineReading reading(arguments);
        const std::string first = arguments.empty() ? std::string() : arguments.front();
        const std::string command = nameOf(reading.command());
        const bool named = first == "sweep" || first == "map" || first == "analyse";
        // Only the first argument can pick a subcommand. With any other first argument, or none,
        // the reading has to be a single run, whose name is empty.
        if (named ? command != first : !command.empty())
            fail("the first argument " + quoted(first) + " picks the command " + quoted(command));
        checkVerdict(reading, arguments, fail);
    } catch (const std::exception& e) {
        fail(std::string("an exception escaped the reading: ") + e.what());
    } catch (...) {
        fail("an exception escaped the reading");
    }
    if (fail.text.empty())
        return {};
    // The report starts with the arguments, so that the failing command line can be seen beside
    // its problems.
    std::string line = "arguments:";
    for (const std::string& argument : arguments)
        line += " " + quoted(argument);
    return line + "\n" + fail.text;
}

std::string checkArgumentBytes(std::string_view bytes)
{
    return checkCommandLine(argumentsFromBytes(bytes));
}
