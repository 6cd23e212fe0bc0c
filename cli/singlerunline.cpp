#include "singlerunline.h"

SingleRunLine::SingleRunLine()
    : line_(QString()),
      outputs_({{OutputOptions::Output::png,
                 QStringLiteral("Write the picture as PNG ('-': to the standard output).")},
                {OutputOptions::Output::svg, QStringLiteral("Write the picture as SVG.")},
                {OutputOptions::Output::csv, QStringLiteral("Write one CSV row per element.")},
                {OutputOptions::Output::plot,
                 QStringLiteral("Plot the divergences against the index (.svg or .png).")},
                {OutputOptions::Output::json,
                 QStringLiteral("Write a summary of the run as JSON.")},
                {OutputOptions::Output::video,
                 QStringLiteral("Write the run growing as a video: .mp4 (H.264), .webm (VP9) or "
                                ".gif.")}},
               true, OutputOptions::Video::growth),
      progress_(QStringLiteral("progress"), QStringLiteral("Print every progress line of the run."))
{
    line_.parser().setApplicationDescription(QStringLiteral(
        "Grows a phyllotaxis pattern as Orbelle's window does, without a window.\n"
        "Without outputs, prints the mean divergence of elements 161 on.\n"
        "Numbers take a point as the decimal separator, whatever the locale.\n"
        "An output named '-' goes to the standard output; one at most can.\n"
        "Also: orbelle-cli analyse … (see orbelle-cli analyse --help),\n"
        "orbelle-cli sweep PARAM FROM TO STEP … (see orbelle-cli sweep --help),\n"
        "orbelle-cli map P1 FROM TO N1 P2 FROM TO N2 … (see orbelle-cli map --help)."));
    line_.addVersion();
    line_.addParameters();
    line_.addOption(progress_);
    outputs_.addTo(line_);
}

LineVerdict SingleRunLine::read(const QStringList& arguments)
{
    if (const std::optional<LineVerdict> decided = line_.parse(arguments))
        return *decided;
    if (!line_.positional().isEmpty())
        return line_.usage(QStringLiteral("unexpected argument %1")
                               .arg(LineVerdict::quoted(line_.positional().first())));
    if (const std::optional<LineVerdict> bad = outputs_.read(line_))
        return *bad;
    // Both would write to the standard output.
    if (printsProgress() && outputs_.toStandardOutput())
        return line_.usage(
            QStringLiteral("--progress prints to the standard output, which an output already takes"));
    int meanFrom = kFirstAveragedElement;
    if (const std::optional<LineVerdict> bad = line_.readMeanFrom(meanFrom))
        return *bad;
    pictures_ = outputs_.pictureOptions(line_.commandText());
    pictures_.meanFrom = meanFrom;
    pictures_.changed = line_.changedText();
    return LineVerdict::proceed();
}
