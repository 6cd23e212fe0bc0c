#pragma once

#include "commandlineoption.h"

#include <map>
#include <string>
#include <vector>

// The options and positionals of a command line, read as the tool has
// always read them: "--name" and "-name" alike name an option, its value
// the next argument or what follows "=" ("--MM=160"); "--" leaves the rest
// positional, and so is "-" alone. Errors are said in the words scripts
// have seen ("Missing value after '--MM'."), and the help laid out as it
// always was: the usage line, the description, then the options and the
// positionals, each description wrapped at 79 columns beside its names.
class CommandLineParser {
public:
    // False when one of the option's names is taken already.
    bool addOption(const CommandLineOption& option);
    void addPositionalArgument(std::string name, std::string description);
    void setApplicationDescription(std::string description) { description_ = std::move(description); }

    // `arguments` begin with the program's name, which is skipped. False
    // on an unknown option, a value missing or one given to an option that
    // takes none; every argument is read all the same.
    bool parse(const std::vector<std::string>& arguments);
    // The last error, or the unknown options.
    std::string errorText() const;
    const std::vector<std::string>& unknownOptionNames() const { return unknownNames_; }

    bool isSet(const CommandLineOption& option) const;
    // The value given last, else the option's default; empty for neither.
    std::string value(const CommandLineOption& option) const;
    const std::vector<std::string>& positionalArguments() const { return positional_; }

    // The help, its usage line naming the program `program`.
    std::string helpText(const std::string& program) const;

private:
    struct Positional {
        std::string name;
        std::string description;
    };

    // The option's place in options_, or -1.
    int find(const std::string& name) const;
    bool registerFound(const std::string& name);
    bool readValue(const std::string& name, const std::string& argument, std::size_t& at,
                   const std::vector<std::string>& arguments);

    std::vector<CommandLineOption> options_;
    std::map<std::string, int> names_;
    std::vector<Positional> positionals_;
    std::string description_;

    std::vector<std::string> found_;
    std::vector<std::string> unknownNames_;
    std::map<int, std::vector<std::string>> values_;
    std::vector<std::string> positional_;
    std::string error_;
};
