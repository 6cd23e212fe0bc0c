#pragma once

#include "commandlineoption.h"
#include "commandlineview.h"

#include <optional>
#include <string>
#include <vector>

class CommandLineParser;

// The eleven run parameters as command-line options named after their
// fields (--f1 … --pc), each defaulting to the window's opening text.
class ParameterOptions {
public:
    ParameterOptions();

    void addTo(CommandLineParser& parser) const;

    // The texts the run reads, options given or not, exactly as typed.
    CommandLineView::Texts texts(const CommandLineParser& parser) const;

    // The first parameter given a text that does not read as a finite
    // number, as the run reads it, in words: "--M: 'abc' is not a number".
    // Nothing when every one reads.
    std::optional<std::string> unreadable(const CommandLineParser& parser) const;

    const CommandLineOption& option(Parameter parameter) const
    {
        return options_[static_cast<std::size_t>(parameter)];
    }

    // The parameter with this short name ("MM", "stepsPerDegree").
    static std::optional<Parameter> byName(const std::string& name);
    // Every parameter's name, for messages: "f1, f2, … and pc".
    static std::string names();

private:
    std::vector<CommandLineOption> options_;
};
