#include "sweepcsv.h"

#include "numberlocale.h"

namespace {

std::string quoted(const std::string& text)
{
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + '"';
}

} // namespace

std::string SweepCsv::write(const std::vector<SweepPoint>& points, const NumberLocale& locale)
{
    const auto number = [&locale](const std::optional<double>& value) {
        return value ? locale.toText(*value) : std::string();
    };
    std::string csv = "value,mean,deviation,last,fault\n";
    for (const SweepPoint& point : points) {
        csv += locale.toText(point.value);
        csv += ',' + number(point.mean);
        csv += ',' + number(point.deviation);
        csv += ',' + number(point.lastDivergence);
        csv += ',';
        if (point.outcome.status == RunOutcome::Status::faulted)
            csv += quoted(point.outcome.message);
        csv += '\n';
    }
    return csv;
}
