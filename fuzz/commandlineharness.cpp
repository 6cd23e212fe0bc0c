#include "commandlineharness.h"

#include "argumentbytes.h"

#include "analyseline.h"
#include "commandlinereading.h"
#include "elementtable.h"
#include "mapline.h"
#include "outputtargets.h"
#include "plainnumberlocale.h"
#include "singlerunline.h"
#include "surrogateescape.h"
#include "sweepline.h"

#include <QCoreApplication>
#include <QFileInfo>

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

struct Problems {
    std::string text;
    void operator()(const std::string& what) { text += what + "\n"; }
};

std::string quoted(const QString& text)
{
    return "'" + text.toStdString() + "'";
}

QString nameOf(CommandLineReading::Command command)
{
    switch (command) {
    case CommandLineReading::Command::sweep:
        return QStringLiteral("sweep");
    case CommandLineReading::Command::map:
        return QStringLiteral("map");
    case CommandLineReading::Command::analyse:
        return QStringLiteral("analyse");
    case CommandLineReading::Command::singleRun:
        break;
    }
    return {};
}

std::optional<double> number(const std::string& text)
{
    return PlainNumberLocale('.').toNumber(text);
}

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
void checkOutputs(const std::vector<QString>& paths, Problems& fail)
{
    if (std::count(paths.begin(), paths.end(), QStringLiteral("-")) > 1)
        fail("two outputs to the standard output");
    for (std::size_t i = 0; i < paths.size(); ++i)
        for (std::size_t j = i + 1; j < paths.size(); ++j)
            if (paths[i] == paths[j]
                || OutputTargets::fileOf(FileName(bytesOf(paths[i]))).bytes()
                       == OutputTargets::fileOf(FileName(bytesOf(paths[j]))).bytes())
                fail("two outputs write one file: " + quoted(paths[i]) + " and " + quoted(paths[j]));
}

void add(std::vector<QString>& paths, const std::optional<QString>& path)
{
    if (path)
        paths.push_back(*path);
}

void checkJobs(int jobs, Problems& fail)
{
    if (jobs < 1 || jobs > kMaxJobs)
        fail("--jobs " + std::to_string(jobs));
}

void checkPlotSuffix(const QString& path, PictureFormat format, Problems& fail)
{
    const QString suffix = format == PictureFormat::png ? ".png" : ".svg";
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        fail("the plot " + quoted(path) + " is written as " + suffix.toStdString());
}

// A --png or --svg picture's name says its format, or says none.
void checkPictureSuffix(const std::optional<QString>& path, const char* suffix, Problems& fail)
{
    if (!path || QFileInfo(*path).suffix().isEmpty())
        return;
    if (QFileInfo(*path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) != 0)
        fail("the picture " + quoted(*path) + " is written as ." + suffix);
}

// What the pictures are drawn with holds values in range, for pictures
// that are there, and says how they were made.
void checkPictures(const PictureOptions& options, const std::optional<QString>& png,
                   const std::optional<QString>& svg, std::optional<PictureFormat> plot,
                   bool patterns, Problems& fail)
{
    checkPictureSuffix(png, "png", fail);
    checkPictureSuffix(svg, "svg", fail);
    const bool picture = png || svg || plot;
    if (options.size && (*options.size < 1 || *options.size > kMaxSize))
        fail("--size " + std::to_string(*options.size));
    if (options.size && !picture)
        fail("a size of " + std::to_string(*options.size) + " without a picture");
    if (options.background != PictureOptions::Background::white && !picture)
        fail("a background without a picture");
    if (options.dpi && (*options.dpi < 1 || *options.dpi > kMaxDpi))
        fail("--dpi " + std::to_string(*options.dpi));
    if (options.dpi && !png && plot != PictureFormat::png)
        fail("a resolution without a PNG");
    if (options.fit && (!patterns || (!png && !svg)))
        fail("--fit without a pattern picture");
    if (options.software != "orbelle-cli " + QCoreApplication::applicationVersion())
        fail("the pictures name their maker " + quoted(options.software));
}

// The words a POSIX shell reads in a command of plain words and single
// quotes, a quote escaped between them.
QStringList shellWords(const QString& command)
{
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype at = 0; at < command.size(); ++at) {
        const QChar c = command[at];
        if (c == ' ') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            const qsizetype close = command.indexOf('\'', at + 1);
            word += command.mid(at + 1, close - at - 1);
            at = close < 0 ? command.size() : close;
            inWord = true;
        } else if (c == '\\' && at + 1 < command.size()) {
            word += command[++at];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

// The command a line says makes its outputs again is what the pictures
// record, and read back as a shell reads it, it is the same command line:
// it goes on, gives the run the same texts and says the same command.
void checkCommandAgain(const QString& command, const PictureOptions& pictures,
                       const CommandLineView::Texts& texts, const QStringList& arguments,
                       Problems& fail)
{
    if (pictures.command != command)
        fail("the pictures and the line disagree on the command");
    QStringList words = shellWords(command);
    if (words.isEmpty() || words.first() != "orbelle-cli") {
        fail("the command " + quoted(command) + " is not orbelle-cli's");
        return;
    }
    words.removeFirst();
    // Bytes that are not UTF-8 show as U+FFFD in the command, which names
    // other files.
    if (std::any_of(arguments.begin(), arguments.end(),
                    [](const QString& a) { return readableText(a) != a; }))
        return;
    const CommandLineReading again(words);
    if (!again.verdict().proceeds()) {
        fail("the command " + quoted(command) + " does not go on: "
             + quoted(again.verdict().text()));
        return;
    }
    const auto same = [&](const CommandLineView::Texts& other, const QString& otherCommand) {
        if (other != texts)
            fail("the command " + quoted(command) + " runs other texts");
        if (otherCommand != command)
            fail("the command " + quoted(command) + " reads back as " + quoted(otherCommand));
    };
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
    checkTexts(line.texts(), {}, fail);
    if (line.plot())
        checkPlotSuffix(*line.plot(), line.plotFormat(), fail);
    checkPictures(line.pictureOptions(), line.png(), line.svg(),
                  line.plot() ? std::optional(line.plotFormat()) : std::nullopt, true, fail);
    std::vector<QString> paths;
    for (const std::optional<QString>& path :
         {line.png(), line.svg(), line.csv(), line.plot(), line.json()})
        add(paths, path);
    checkOutputs(paths, fail);
    if (line.anyOutput() != !paths.empty())
        fail("outputs and the printed mean disagree");
    if (line.printsProgress() && std::count(paths.begin(), paths.end(), QStringLiteral("-")) > 0)
        fail("progress lines and an output both to the standard output");
}

void checkSweep(const SweepLine& line, Problems& fail)
{
    checkJobs(line.jobs(), fail);
    if (ParameterOptions::byName(line.sweptName()) != line.swept())
        fail("the parameter swept is not the one named " + quoted(line.sweptName()));
    checkTexts(line.texts(), {line.swept()}, fail);

    const double from = line.from();
    const double to = line.to();
    const double step = line.step();
    const std::vector<double>& values = line.values();
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step))
        fail("bounds that are not finite");
    if (values.empty() || values.size() > kMaxSweepValues) {
        fail(std::to_string(values.size()) + " values");
        return;
    }
    // A rounding's width past TO still counts.
    const double slack = 2e-9 * std::fabs(step) + 1e-13 * std::max(std::fabs(from), std::fabs(to));
    const double direction = to >= from ? 1 : -1;
    if (values.size() > 1 && step * direction <= 0)
        fail("several values with a step that leads away from TO");
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double v = values[k];
        if (!std::isfinite(v)) {
            fail("value " + std::to_string(k) + " is not finite");
            return;
        }
        if ((v - from) * direction < -slack || (v - to) * direction > slack) {
            fail("value " + std::to_string(k) + " lies outside FROM to TO");
            return;
        }
        if (k > 0 && (v - values[k - 1]) * direction < 0) {
            fail("value " + std::to_string(k) + " goes back");
            return;
        }
    }
    if (std::fabs(values.front() - from) > slack)
        fail("the first value is not FROM");
    std::vector<QString> paths;
    for (const std::optional<QString>& path : {line.csv(), line.plot(), line.json()})
        add(paths, path);
    if (paths.empty())
        fail("a sweep without an output");
    checkOutputs(paths, fail);
    checkPictures(line.pictureOptions(), std::nullopt, std::nullopt, line.plotFormat(), false,
                  fail);
    if (line.plot().has_value() != line.plotFormat().has_value())
        fail("a plot without a format, or a format without a plot");
    if (line.plot() && line.plotFormat())
        checkPlotSuffix(*line.plot(), *line.plotFormat(), fail);
}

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
    checkTexts(line.texts(), {line.x().parameter, line.y().parameter}, fail);
    std::vector<QString> paths;
    for (const std::optional<QString>& path : {line.png(), line.svg(), line.csv(), line.json()})
        add(paths, path);
    if (!line.png() && !line.svg())
        fail("a map without a picture");
    checkOutputs(paths, fail);
    checkPictures(line.pictureOptions(), line.png(), line.svg(), std::nullopt, false, fail);
}

void checkAnalyse(const AnalyseLine& line, Problems& fail)
{
    checkTexts(line.texts(), {}, fail);
    if (const std::optional<int> bands = line.bandCount()) {
        const std::optional<double> imax =
            number(line.texts()[static_cast<std::size_t>(Parameter::Imax)]);
        if (*bands < 1 || *bands > kMaxElement || (imax && *bands > std::max(*imax, 3.0)))
            fail("--bands " + std::to_string(*bands));
    }
    std::vector<QString> paths;
    for (const std::optional<QString>& path : {line.svg(), line.png(), line.csv(), line.json()})
        add(paths, path);
    checkOutputs(paths, fail);
    if (line.printsTable() == (std::count(paths.begin(), paths.end(), QStringLiteral("-")) > 0))
        fail("the table and an output both to the standard output, or neither");
    checkPictures(line.pictureOptions(), line.png(), line.svg(), std::nullopt, true, fail);
}

bool isOneLine(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.unicode() == 0x2028
               || c.unicode() == 0x2029;
    });
}

void checkVerdict(const CommandLineReading& reading, const QStringList& arguments,
                  Problems& fail)
{
    const LineVerdict& verdict = reading.verdict();
    const QString command = nameOf(reading.command());
    const QString tool = QCoreApplication::applicationName();
    switch (verdict.kind()) {
    case LineVerdict::Kind::usage:
        if (verdict.status() != 2)
            fail("a usage error with status " + std::to_string(verdict.status()));
        if (verdict.text().isEmpty() || !isOneLine(verdict.text()))
            fail("the usage message " + quoted(verdict.text()) + " is not one line");
        if (verdict.command() != command)
            fail("the usage error of " + quoted(command) + " points at the help of "
                 + quoted(verdict.command()));
        break;
    case LineVerdict::Kind::print: {
        if (verdict.status() != 0)
            fail("a printed text with status " + std::to_string(verdict.status()));
        const QString version = tool + ' ' + QCoreApplication::applicationVersion() + '\n';
        const bool isVersion = command.isEmpty() && verdict.text() == version;
        const QString synopsis = command.isEmpty() ? tool + " [options]"
                                                   : tool + ' ' + command + " [options]";
        const bool isHelp = verdict.text().startsWith(QLatin1String("Usage: "))
                            && verdict.text().contains(synopsis) && verdict.text().endsWith('\n');
        if (!isVersion && !isHelp)
            fail("a printed text that is neither the help nor the version: "
                 + quoted(verdict.text().left(200)));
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

QStringList argumentsFromBytes(std::string_view bytes)
{
    QStringList arguments;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = bytes.find('\0', begin);
        if (end == std::string_view::npos)
            end = bytes.size();
        arguments.append(QString::fromStdU16String(
            SurrogateEscape::decode(bytes.substr(begin, end - begin))));
        begin = end + 1;
    }
    return arguments;
}

void prepareApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "orbelle-cli";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orbelle-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.1.0"));
}

std::string checkCommandLine(const QStringList& arguments)
{
    Problems fail;
    try {
        const CommandLineReading reading(arguments);
        const QString first = arguments.isEmpty() ? QString() : arguments.first();
        const QString command = nameOf(reading.command());
        const bool named = first == "sweep" || first == "map" || first == "analyse";
        if (named ? command != first : !command.isEmpty())
            fail("the first argument " + quoted(first) + " picks the command " + quoted(command));
        checkVerdict(reading, arguments, fail);
    } catch (const std::exception& e) {
        fail(std::string("an exception escaped the reading: ") + e.what());
    } catch (...) {
        fail("an exception escaped the reading");
    }
    if (fail.text.empty())
        return {};
    std::string line = "arguments:";
    for (const QString& argument : arguments)
        line += " " + quoted(argument);
    return line + "\n" + fail.text;
}

std::string checkArgumentBytes(std::string_view bytes)
{
    return checkCommandLine(argumentsFromBytes(bytes));
}
