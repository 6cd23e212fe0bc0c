#include "analyseline.h"

#include "elementtable.h"
#include "patternanalysis.h"
#include "plainnumberlocale.h"

#include <algorithm>

AnalyseLine::AnalyseLine()
    : line_(kCommand),
      outputs_({{OutputOptions::Output::png,
                 QStringLiteral("Draw the pattern and each band's parastichies as PNG.")},
                {OutputOptions::Output::svg, QStringLiteral("The same picture as SVG.")},
                {OutputOptions::Output::csv, QStringLiteral("Write one CSV row per band.")},
                {OutputOptions::Output::json,
                 QStringLiteral("Write a summary of the analysis as JSON.")}},
               true),
      bands_(QStringLiteral("bands"),
             QStringLiteral("Split the elements into n bands of equal size (default: bands of %1).")
                 .arg(PatternAnalysis::kDefaultBandSize),
             QStringLiteral("n")),
      marking_(QStringLiteral("marking"),
               QStringLiteral("Fill the pattern's circles red, green and blue as A, B and C say, "
                              "as the window does (left out by default: the lines are the "
                              "marking)."))
{
    line_.parser().setApplicationDescription(QStringLiteral(
        "Grows a pattern as a single run does, then finds its parastichies: every grown\n"
        "element is joined to the three nearest elements placed before it, and in each\n"
        "band of elements the two families of spirals that join nearest, winding\n"
        "opposite ways, give the band's pair m/n. Prints a table and the marking periods\n"
        "that draw the spirals of the outer part, unless an output named '-' takes the\n"
        "standard output. Numbers take a point as the decimal separator."));
    line_.addParameters();
    line_.addOption(bands_);
    line_.addOption(marking_);
    outputs_.addTo(line_);
}

LineVerdict AnalyseLine::read(const QStringList& arguments)
{
    const QCommandLineParser& parser = line_.parser();
    if (const std::optional<LineVerdict> decided = line_.parse(arguments))
        return *decided;
    if (!line_.positional().isEmpty())
        return line_.usage(QStringLiteral("unexpected argument %1")
                               .arg(LineVerdict::quoted(line_.positional().first())));

    if (parser.isSet(bands_)) {
        bool ok = false;
        const int count = parser.value(bands_).toInt(&ok);
        // Every parameter reads by now. A run that faults on its Imax says
        // so itself; one that can grow must have an element for every band.
        // Every run places its three seeds, whatever its Imax.
        const std::optional<double> imax = PlainNumberLocale('.').toNumber(
            parser.value(line_.parameters().option(Parameter::Imax)).toStdString());
        if (!ok || count < 1 || count > kMaxElement || (imax && std::max(*imax, 3.0) < count))
            return line_.usage(QStringLiteral("--bands takes a whole number from 1 to Imax"));
        bandCount_ = count;
    }
    if (const std::optional<LineVerdict> bad = outputs_.read(line_))
        return *bad;
    if (parser.isSet(marking_) && !outputs_.drawsPictures())
        return line_.usage(QStringLiteral("--marking fills the circles of the --png and --svg pictures"));
    int meanFrom = kFirstAveragedElement;
    if (const std::optional<LineVerdict> bad = line_.readMeanFrom(meanFrom))
        return *bad;
    pictures_ = outputs_.pictureOptions(line_.commandText());
    pictures_.meanFrom = meanFrom;
    pictures_.changed = line_.changedText();
    if (parser.isSet(marking_))
        pictures_.marking = true;
    return LineVerdict::proceed();
}
