#include "runfault.h"

#include <charconv>
#include <cmath>

RunFault::RunFault(FaultKind kind, const std::string& message)
    : std::runtime_error(message), kind_(kind)
{
}

void raiseNonFinite(double value, const char* what)
{
    if (std::isinf(value))
        throw RunFault(FaultKind::overflow,
                       std::string("Dépassement de capacité : ") + what
                           + " sort des nombres représentables.");
    throw RunFault(FaultKind::invalidArgument,
                   std::string("Argument incorrect : ") + what
                       + " ne donne aucun nombre.");
}

std::string shortestText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}
