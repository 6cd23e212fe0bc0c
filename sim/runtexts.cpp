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
    // Adding +0 turns -0 into +0 and leaves every other value alone.
    return locale.toText(average + 0.0);
}
