/*
 * Ties each parameter to its struct member, short name and default text through one table, which
 * the accessors and text lookups below all read.
 */
#include "runparameters.h"

namespace {

struct ParameterInfo {
    double RunParameters::*member;
    std::string_view name;
    // Repeats as text the member's initialiser in RunParameters; change the two together.
    std::string_view defaultText;
};

// Indexed by the enumerator's value.
constexpr std::array<ParameterInfo, kParameterCount> kInfo = {{
    {&RunParameters::f1, "f1", "360"},
    {&RunParameters::f2, "f2", "840"},
    {&RunParameters::f3, "f3", "1440"},
    {&RunParameters::M, "M", "130"},
    {&RunParameters::MM, "MM", "150"},
    {&RunParameters::A, "A", "21"},
    {&RunParameters::B, "B", "34"},
    {&RunParameters::C, "C", "55"},
    {&RunParameters::Imax, "Imax", "1200"},
    {&RunParameters::stepsPerDegree, "stepsPerDegree", "1"},
    {&RunParameters::pc, "pc", "84"},
}};

const ParameterInfo& info(Parameter parameter)
{
    // Rows must follow the enum's order, and nothing checks this: Parameter::M has value 3, so it
    // reads the fourth row, kInfo[3]. A swapped row would silently read and write another
    // parameter's member.
    return kInfo[static_cast<std::size_t>(parameter)];
}

} // namespace

double& RunParameters::operator[](Parameter parameter)
{
    return this->*info(parameter).member;
}

double RunParameters::operator[](Parameter parameter) const
{
    return this->*info(parameter).member;
}

std::string_view parameterName(Parameter parameter)
{
    return info(parameter).name;
}

std::string_view fieldCaption(Parameter parameter)
{
    return parameter == Parameter::stepsPerDegree ? "Nombre de pas par degré"
                                                  : info(parameter).name;
}

std::string_view defaultText(Parameter parameter)
{
    return info(parameter).defaultText;
}
