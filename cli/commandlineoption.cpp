/*
 * Builds an option from its names and texts, with the single-name form passing through the list
 * form.
 */
#include "commandlineoption.h"

CommandLineOption::CommandLineOption(std::vector<std::string> names, std::string description,
                                     std::string valueName, std::string defaultValue)
    : names_(std::move(names)), description_(std::move(description)),
      valueName_(std::move(valueName))
{
    // An empty default is not stored, so defaultValues() stays empty for an option declared
    // without one.
    if (!defaultValue.empty())
        defaultValues_.push_back(std::move(defaultValue));
}

CommandLineOption::CommandLineOption(std::string name, std::string description,
                                     std::string valueName, std::string defaultValue)
    : CommandLineOption(std::vector<std::string>{std::move(name)}, std::move(description),
                        std::move(valueName), std::move(defaultValue))
{
}
