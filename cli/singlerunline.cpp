#include "singlerunline.h"

#include "outputtargets.h"
#include "singleruncommand.h"

#include <QCoreApplication>

SingleRunLine::SingleRunLine()
    : help_({"h", "help"}, QStringLiteral("Displays this help.")),
      version_({"v", "version"}, QStringLiteral("Displays the version.")),
      progress_(QStringLiteral("progress"), QStringLiteral("Print every progress line of the run.")),
      png_(QStringLiteral("png"), QStringLiteral("Write the picture as PNG."), QStringLiteral("file")),
      size_(QStringLiteral("size"), QStringLiteral("Side of the pictures in pixels (default 702)."),
            QStringLiteral("pixels"), QString::number(SingleRunCommand::kDefaultSize)),
      svg_(QStringLiteral("svg"), QStringLiteral("Write the picture as SVG."), QStringLiteral("file")),
      csv_(QStringLiteral("csv"), QStringLiteral("Write one CSV row per element."),
           QStringLiteral("file")),
      plot_(QStringLiteral("plot"),
            QStringLiteral("Plot the divergences against the index (.svg or .png)."),
            QStringLiteral("file")),
      side_(SingleRunCommand::kDefaultSize)
{
    parser_.setApplicationDescription(QStringLiteral(
        "Grows a phyllotaxis pattern as Orbelle's window does, without a window.\n"
        "Without outputs, prints the mean divergence of elements 161 on.\n"
        "Numbers take a point as the decimal separator, whatever the locale.\n"
        "Also: orbelle-cli analyse … (see orbelle-cli analyse --help),\n"
        "orbelle-cli sweep PARAM FROM TO STEP … (see orbelle-cli sweep --help),\n"
        "orbelle-cli map P1 FROM TO N1 P2 FROM TO N2 … (see orbelle-cli map --help)."));
    parser_.addOptions({help_, version_});
    parameters_.addTo(parser_);
    parser_.addOptions({progress_, png_, size_, svg_, csv_, plot_});
}

LineVerdict SingleRunLine::read(const QStringList& arguments)
{
    if (!parser_.parse(QStringList(QCoreApplication::applicationName()) + arguments))
        return LineVerdict::usage(parser_.errorText());
    if (parser_.isSet(help_))
        return LineVerdict::print(parser_.helpText());
    if (parser_.isSet(version_))
        return LineVerdict::print(QStringLiteral("%1 %2\n").arg(
            QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
    if (!parser_.positionalArguments().isEmpty())
        return LineVerdict::usage(
            QStringLiteral("unexpected argument '%1'").arg(parser_.positionalArguments().first()));

    bool ok = false;
    side_ = parser_.value(size_).toInt(&ok);
    if (!ok || side_ < 1 || side_ > SingleRunCommand::kMaxSize)
        return LineVerdict::usage(QStringLiteral("--size takes a whole number of pixels from 1 to %1")
                                      .arg(SingleRunCommand::kMaxSize));
    if (parser_.isSet(size_) && !parser_.isSet(png_) && !parser_.isSet(svg_))
        return LineVerdict::usage(QStringLiteral("--size sizes the --png and --svg pictures"));
    if (parser_.isSet(plot_)) {
        const std::optional<ChartFile::Format> format = ChartFile::formatOf(parser_.value(plot_));
        if (!format)
            return LineVerdict::usage(QStringLiteral("--plot writes a .svg or a .png file"));
        plotFormat_ = *format;
    }
    OutputTargets targets;
    for (const QCommandLineOption* output : {&png_, &svg_, &csv_, &plot_}) {
        if (parser_.isSet(*output) && !targets.add(parser_.value(*output)))
            return LineVerdict::usage(
                QStringLiteral("two outputs write the same file '%1'").arg(parser_.value(*output)));
    }
    anyOutput_ = !targets.isEmpty();
    return LineVerdict::proceed();
}

std::optional<QString> SingleRunLine::path(const QCommandLineOption& option) const
{
    if (!parser_.isSet(option))
        return std::nullopt;
    return parser_.value(option);
}
