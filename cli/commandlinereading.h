#pragma once

#include "lineverdict.h"

#include <memory>
#include <string>
#include <vector>

class AnalyseLine;
class MapLine;
class SingleRunLine;
class SweepLine;

// orbelle-cli's whole command line read and checked as the tool reads it,
// the command picked by the first argument as main() picks it, with
// nothing run, opened or printed: for tools that look at command lines
// without acting on them.
class CommandLineReading {
public:
    enum class Command { singleRun, sweep, map, analyse };

    // The arguments after the program's name; `program`, how the tool was
    // called, for the help.
    explicit CommandLineReading(std::vector<std::string> arguments,
                                const std::string& program = "orbelle-cli");
    ~CommandLineReading();
    CommandLineReading(const CommandLineReading&) = delete;
    CommandLineReading& operator=(const CommandLineReading&) = delete;

    // The command a command line runs: its first argument names a
    // subcommand, or there is none and it is a single run.
    static Command commandOf(const std::vector<std::string>& arguments);

    Command command() const { return command_; }
    const LineVerdict& verdict() const { return verdict_; }
    // Whether the command, going on, draws a picture (a pattern, a plot, a
    // map): only then does it need a GUI application, fonts and a platform.
    bool drawsPictures() const;

    // The command line read, for the command picked; null for the others.
    const SingleRunLine* singleRun() const { return singleRun_.get(); }
    const SweepLine* sweep() const { return sweep_.get(); }
    const MapLine* map() const { return map_.get(); }
    const AnalyseLine* analyse() const { return analyse_.get(); }

private:
    Command command_;
    std::unique_ptr<SingleRunLine> singleRun_;
    std::unique_ptr<SweepLine> sweep_;
    std::unique_ptr<MapLine> map_;
    std::unique_ptr<AnalyseLine> analyse_;
    LineVerdict verdict_ = LineVerdict::proceed();
};
