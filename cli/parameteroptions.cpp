#include "parameteroptions.h"

#include "commandlineparser.h"
#include "lineverdict.h"
#include "plainnumberlocale.h"
#include "surrogateescape.h"

#include <array>
#include <cmath>

namespace {

// What --help says of each parameter, in the order of the enumeration.
constexpr std::array<const char*, kParameterCount> kDescriptions = {
    "Angle of element 1, in degrees",
    "Angle of element 2, in degrees",
    "Angle of element 3, in degrees",
    "Start of the search zone, in degrees past the previous angle",
    "End of the search zone, in degrees past the previous angle",
    "Red marking period, in grown elements",
    "Green marking period, in grown elements",
    "Blue marking period, in grown elements",
    "Index of the last element, at most 2000",
    "Candidate angles per degree",
    "First neighbour scanned, in percent of the element's index",
};

} // namespace

ParameterOptions::ParameterOptions()
{
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const auto parameter = static_cast<Parameter>(k);
        const std::string byDefault(defaultText(parameter));
        options_.emplace_back(std::string(parameterName(parameter)),
                              std::string(kDescriptions[k]) + " (default " + byDefault + ").",
                              "number", byDefault);
    }
}

void ParameterOptions::addTo(CommandLineParser& parser) const
{
    for (const CommandLineOption& option : options_)
        parser.addOption(option);
}

CommandLineView::Texts ParameterOptions::texts(const CommandLineParser& parser) const
{
    CommandLineView::Texts texts;
    for (std::size_t k = 0; k < kParameterCount; ++k)
        // A value given in bytes that are not UTF-8 is no number either; its
        // fault message shows the bad bytes as U+FFFD.
        texts[k] = SurrogateEscape::readableBytes(parser.value(options_[k]));
    return texts;
}

std::optional<std::string> ParameterOptions::unreadable(const CommandLineParser& parser) const
{
    // The texts and the reading the run itself takes: a text refused here
    // is one the run would fault on, and every one it reads goes through.
    const PlainNumberLocale locale('.');
    const CommandLineView::Texts all = texts(parser);
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const std::optional<double> value = locale.toNumber(all[k]);
        if (value && std::isfinite(*value))
            continue;
        const CommandLineOption& option = options_[k];
        // A number beyond a double's range reads as an infinity: it is a
        // number, only too large for the run.
        const std::string what =
            value && std::isinf(*value) ? "is too large a number" : "is not a number";
        return "--" + option.names().front() + ": " + LineVerdict::quoted(parser.value(option)) + ' '
               + what;
    }
    return std::nullopt;
}

std::string ParameterOptions::names()
{
    std::string names;
    for (std::size_t k = 0; k + 1 < kParameterCount; ++k)
        names += (k > 0 ? ", " : "") + std::string(parameterName(static_cast<Parameter>(k)));
    return names + " and " + std::string(parameterName(static_cast<Parameter>(kParameterCount - 1)));
}

std::optional<Parameter> ParameterOptions::byName(const std::string& name)
{
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const auto parameter = static_cast<Parameter>(k);
        if (name == parameterName(parameter))
            return parameter;
    }
    return std::nullopt;
}
