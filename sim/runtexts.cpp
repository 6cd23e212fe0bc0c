#include "runtexts.h"

#include "numberlocale.h"

std::string progressText(int i, std::optional<double> divergence, const NumberLocale& locale)
{
    std::string text = locale.toText(i);
    text += "   ";
    if (divergence)
        text += locale.toText(*divergence);
    return text;
}

std::string averageText(double average, const NumberLocale& locale)
{
    return locale.toText(average);
}
