#include "analyseline.h"

#include "elementtable.h"
#include "outputtargets.h"
#include "patternanalysis.h"
#include "plainnumberlocale.h"

#include <QCoreApplication>

#include <algorithm>

AnalyseLine::AnalyseLine()
    : help_({"h", "help"}, QStringLiteral("Displays this help.")),
      bands_(QStringLiteral("bands"),
             QStringLiteral("Split the elements into n bands of equal size (default: bands of %1).")
                 .arg(PatternAnalysis::kDefaultBandSize),
             QStringLiteral("n")),
      svg_(QStringLiteral("svg"),
           QStringLiteral("Draw the pattern and each band's parastichies as SVG."),
           QStringLiteral("file")),
      png_(QStringLiteral("png"), QStringLiteral("The same picture as PNG."), QStringLiteral("file")),
      csv_(QStringLiteral("csv"), QStringLiteral("Write one CSV row per band."),
           QStringLiteral("file"))
{
    parser_.setApplicationDescription(QStringLiteral(
        "Grows a pattern as a single run does, then finds its parastichies: every grown\n"
        "element is joined to the three nearest elements placed before it, and in each\n"
        "band of elements the two families of spirals that join nearest, winding\n"
        "opposite ways, give the band's pair m/n. Prints a table and the marking periods\n"
        "that draw the spirals of the outer part. Numbers take a point as the decimal\n"
        "separator."));
    parser_.addOption(help_);
    parameters_.addTo(parser_);
    parser_.addOptions({bands_, svg_, png_, csv_});
}

LineVerdict AnalyseLine::read(const QStringList& arguments)
{
    const QString tool = QCoreApplication::applicationName();
    if (!parser_.parse(QStringList(tool) + arguments))
        return LineVerdict::usage(parser_.errorText(), kCommand);
    if (parser_.isSet(help_))
        return LineVerdict::print(
            parser_.helpText().replace(tool + " [options]", tool + ' ' + kCommand + " [options]"));
    if (!parser_.positionalArguments().isEmpty())
        return LineVerdict::usage(
            QStringLiteral("unexpected argument '%1'").arg(parser_.positionalArguments().first()),
            kCommand);

    if (parser_.isSet(bands_)) {
        bool ok = false;
        const int count = parser_.value(bands_).toInt(&ok);
        // A run that faults on its Imax says so itself; one that can grow
        // must have an element for every band. Every run places its three
        // seeds, whatever its Imax.
        const std::optional<double> imax = PlainNumberLocale('.').toNumber(
            parser_.value(parameters_.option(Parameter::Imax)).toStdString());
        if (!ok || count < 1 || count > kMaxElement || (imax && std::max(*imax, 3.0) < count))
            return LineVerdict::usage(QStringLiteral("--bands takes a whole number from 1 to Imax"),
                                      kCommand);
        bandCount_ = count;
    }
    OutputTargets targets;
    for (const QCommandLineOption* output : {&svg_, &png_, &csv_}) {
        if (parser_.isSet(*output) && !targets.add(parser_.value(*output)))
            return LineVerdict::usage(
                QStringLiteral("two outputs write the same file '%1'").arg(parser_.value(*output)),
                kCommand);
    }
    return LineVerdict::proceed();
}

std::optional<QString> AnalyseLine::path(const QCommandLineOption& option) const
{
    if (!parser_.isSet(option))
        return std::nullopt;
    return parser_.value(option);
}
