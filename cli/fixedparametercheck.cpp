#include "fixedparametercheck.h"

#include "isolatedrun.h"
#include "numberlocale.h"
#include "toolfaulttext.h"

#include <algorithm>
#include <cmath>

std::optional<std::string> FixedParameterCheck::fault(const CommandLineView::Texts& texts,
                                                      std::initializer_list<Parameter> varied,
                                                      const NumberLocale& locale)
{
    CommandLineView::Texts probe = texts;
    bool unreadable = false;
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const auto parameter = static_cast<Parameter>(k);
        if (std::find(varied.begin(), varied.end(), parameter) != varied.end()) {
            probe[k] = std::string(defaultText(parameter));
            continue;
        }
        const std::optional<double> value = locale.toNumber(texts[k]);
        unreadable = unreadable || !value || !std::isfinite(*value);
    }
    if (!unreadable)
        return std::nullopt;
    // A run of its own words the fault: it stops on the first such field in
    // the order the runs read them, before it grows anything.
    IsolatedRun run(std::move(probe), locale, [] { return true; });
    RunOutcome outcome = run.run();
    if (outcome.status != RunOutcome::Status::faulted)
        return std::nullopt;
    return ToolFaultText::of(outcome.fault).toStdString();
}
