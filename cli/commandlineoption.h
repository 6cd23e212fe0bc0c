#pragma once

#include <string>
#include <vector>

// One option of a command line: its names (one letter is written "-M",
// longer ones "--MM"), what --help says of it, the name of its value when
// it takes one, and the value it has when not given.
class CommandLineOption {
public:
    CommandLineOption(std::vector<std::string> names, std::string description = {},
                      std::string valueName = {}, std::string defaultValue = {});
    CommandLineOption(std::string name, std::string description = {}, std::string valueName = {},
                      std::string defaultValue = {});

    const std::vector<std::string>& names() const { return names_; }
    const std::string& description() const { return description_; }
    void setDescription(std::string description) { description_ = std::move(description); }
    // Empty for an option that takes no value.
    const std::string& valueName() const { return valueName_; }
    const std::vector<std::string>& defaultValues() const { return defaultValues_; }
    // Taken but not listed by --help.
    bool hiddenFromHelp() const { return hidden_; }
    void hideFromHelp() { hidden_ = true; }

private:
    std::vector<std::string> names_;
    std::string description_;
    std::string valueName_;
    std::vector<std::string> defaultValues_;
    bool hidden_ = false;
};
