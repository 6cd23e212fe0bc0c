/*
 * Builds the CSV text of a run in memory: the view tells how many elements were drawn and gives
 * each one's divergence and fill, the table gives its geometry, both read by the same index.
 */
#include "elementcsv.h"

#include "commandlineview.h"
#include "elementtable.h"
#include "numberlocale.h"

std::string ElementCsv::fillName(const FillMode& fill)
{
    if (!fill.solid)
        return "none";
    if (fill == FillMode::solidColour(255, 0, 0))
        return "red";
    if (fill == FillMode::solidColour(0, 255, 0))
        return "green";
    if (fill == FillMode::solidColour(0, 0, 255))
        return "blue";
    // Blanks rather than commas part the components, so a name such as "rgb(255 128 0)" stays one
    // CSV field.
    return "rgb(" + std::to_string(fill.red) + " " + std::to_string(fill.green) + " "
           + std::to_string(fill.blue) + ")";
}

std::string ElementCsv::write(const ElementTable& table, const CommandLineView& view,
                              const NumberLocale& locale)
{
    std::string csv = "index,angle,divergence,distance,x,y,radius,fill\n";
    const int last = view.elementsDrawn();
    for (int i = 1; i <= last; ++i) {
        // The view's drawCircle() keeps divergences() at least as long as fills(), so each index
        // up to elementsDrawn() has an entry in both.
        const std::optional<double> divergence = view.divergences()[static_cast<std::size_t>(i)];
        csv += std::to_string(i);
        csv += ',' + locale.toText(table.angle(i));
        csv += ',' + (divergence ? locale.toText(*divergence) : std::string());
        csv += ',' + locale.toText(table.distance(i));
        csv += ',' + locale.toText(table.x(i));
        csv += ',' + locale.toText(table.y(i));
        csv += ',' + locale.toText(table.radius(i));
        csv += ',' + fillName(view.fills()[static_cast<std::size_t>(i)]);
        csv += '\n';
    }
    return csv;
}
