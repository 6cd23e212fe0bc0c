#pragma once

#include "commandlineoption.h"
#include "commandlineparser.h"
#include "lineverdict.h"
#include "parameteroptions.h"

#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The command line of one of the tool's commands (the single run, sweep,
// map, analyse): a parser with --help, whose help names the command, and
// the eleven parameters, every one of which must read as a finite number.
// An option takes one dash or two alike ("-MM 160" is "--MM 160"); where
// one dash and a word name no option, the word reads as compacted short
// options ("-M100", "-hv"). The positionals are told from the options by
// hand, so that a negative number is a positional.
class SubcommandLine {
public:
    // The tool's name and version, as --version says them.
    static constexpr const char* kTool = "orbelle-cli";
    static const char* version();

    // `command`: the subcommand's word ("sweep"), empty for a single run.
    explicit SubcommandLine(std::string command);

    CommandLineParser& parser() { return parser_; }
    const CommandLineParser& parser() const { return parser_; }
    const std::string& command() const { return command_; }
    const ParameterOptions& parameters() const { return parameters_; }

    void addOption(const CommandLineOption& option);
    // The eleven parameters and --mean-from, where the mean starts.
    void addParameters();
    // -v, --version: the tool's name and version.
    void addVersion();
    // --jobs N: runs at once, one per core unless told.
    void addJobs();

    static constexpr int kMaxJobs = 1024;

    // The verdict when the command line decides it (a usage error, the
    // help, the version), else nothing and the positionals are read.
    // `program`: how the tool was called, for the help's usage line.
    std::optional<LineVerdict> parse(const std::vector<std::string>& arguments,
                                     const std::string& program);
    const std::vector<std::string>& positional() const { return positional_; }

    // Each reads a value into `value`, or returns the usage error it is.
    // readNumber: a finite number with a point as the decimal separator.
    // readJobs: --jobs, a whole number from 1 to kMaxJobs.
    std::optional<LineVerdict> readNumber(const std::string& text, double& value) const;
    std::optional<LineVerdict> readJobs(int& value) const;
    // readMeanFrom: --mean-from, a whole number from kMinMeanFrom to the
    // last element a table holds; 161 unless given.
    std::optional<LineVerdict> readMeanFrom(int& value) const;

    static constexpr int kMinMeanFrom = 4;

    // A whole number as the options take one: decimal digits, a sign and
    // blanks around them allowed; nothing when the text is none or does
    // not fit an int.
    static std::optional<int> wholeNumber(const std::string& text);

    // A one-line usage error pointing at this command's help.
    LineVerdict usage(const std::string& message) const;

    // After a parse: the orbelle-cli command line that does the same again,
    // in words a POSIX shell reads back as they are: the tool, the command,
    // the arguments as typed, and every parameter they do not name, the
    // `varied` ones aside, with its default.
    std::string commandText(std::initializer_list<Parameter> varied = {}) const;
    // After a parse: the parameters whose values differ from the defaults,
    // the `varied` ones aside, as a picture's subtitle names them
    // ("stepsPerDegree 20, Imax 600"); empty when none does.
    std::string changedText(std::initializer_list<Parameter> varied = {}) const;

    // The cores this process may run on, as --jobs counts them.
    static int idealJobs();

private:
    // The argument in the forms the parser reads as long options.
    std::vector<std::string> longForms(const std::string& argument) const;

    std::string command_;
    CommandLineParser parser_;
    ParameterOptions parameters_;
    CommandLineOption help_;
    CommandLineOption version_;
    CommandLineOption jobs_;
    CommandLineOption meanFrom_;
    bool hasVersion_ = false;
    std::set<std::string> names_;
    std::set<std::string> valueOptions_;
    std::vector<std::string> arguments_;
    // Where "--" ends the options among the arguments, if it does.
    std::ptrdiff_t endOfOptions_ = -1;
    std::vector<std::string> positional_;
};
