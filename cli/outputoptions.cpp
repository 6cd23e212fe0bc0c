#include "outputoptions.h"

#include "argumentbytes.h"
#include "outputfile.h"
#include "outputtargets.h"
#include "subcommandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace {

// "a", "a or b", "a, b or c".
QString either(QStringList names)
{
    if (names.size() < 2)
        return names.join(QString());
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Whether a whole number from `low` to `high` is what the text holds.
std::optional<int> wholeNumber(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// kindOf() finds a kind by its place.
constexpr bool inOrder()
{
    for (std::size_t k = 0; k < OutputOptions::kOutputCount; ++k)
        if (static_cast<std::size_t>(OutputOptions::kKinds[k].output) != k)
            return false;
    return true;
}
static_assert(inOrder());

} // namespace

OutputOptions::OutputOptions(std::initializer_list<Declared> outputs, bool patterns, Video video)
    : patterns_(patterns), video_(video),
      sizeOption_(QStringLiteral("size"), QString(), QStringLiteral("N")),
      backgroundOption_(QStringLiteral("background"),
                        QStringLiteral("The pictures' background: white (default) or transparent."),
                        QStringLiteral("white|transparent")),
      dpiOption_(QStringLiteral("dpi"),
                 QStringLiteral("The resolution a PNG declares, in dots per inch, 1 to %1.")
                     .arg(kMaxDpi),
                 QStringLiteral("n")),
      fitOption_(QStringLiteral("fit"), QStringLiteral("Scale the pattern to fill its picture.")),
      fpsOption_(QStringLiteral("fps"),
                 QStringLiteral("The video's frames a second, 1 to %1 (a GIF's at most %2; "
                                "default %3).")
                     .arg(VideoFormat::kMaxFps)
                     .arg(VideoFormat::kMaxGifFps)
                     .arg(video == Video::growth ? VideoFormat::kDefaultGrowthFps
                                                 : VideoFormat::kDefaultSweepFps),
                 QStringLiteral("N")),
      secondsOption_(QStringLiteral("seconds"),
                     QStringLiteral("How long the video's growth lasts, at most one element a "
                                    "frame (default %1); the finished pattern is held %2 more.")
                         .arg(VideoFormat::kDefaultSeconds)
                         .arg(VideoFormat::kHoldSeconds),
                     QStringLiteral("S"))
{
    for (const Kind& kind : kKinds)
        outputs_.append(QCommandLineOption(QString::fromLatin1(kind.name), QString(),
                                           QStringLiteral("file")));
    for (const Declared& output : outputs) {
        outputs_[static_cast<qsizetype>(output.output)].setDescription(output.description);
        declared_[static_cast<std::size_t>(output.output)] = true;
    }
    // What N means for each kind of picture the command draws.
    QStringList kinds;
    if (patterns_)
        kinds.append(QStringLiteral("a pattern N × N (default %1)").arg(PictureOptions::kDefaultSide));
    if (declared(Output::plot))
        kinds.append(QStringLiteral("a chart N wide, 2/3 as high (default 1200)"));
    if (!patterns_ && !declared(Output::plot) && video_ == Video::none)
        kinds.append(QStringLiteral("a map N wide, 4/5 as high (default 1000)"));
    if (video_ != Video::none)
        kinds.append(QStringLiteral("a video N × N, at most %1, an MP4's side even (default %2)")
                         .arg(VideoFormat::kMaxSide)
                         .arg(PictureOptions::kDefaultSide));
    sizeOption_.setDescription(QStringLiteral("Size of every picture, N pixels from 1 to %1: %2.")
                                   .arg(PictureOptions::kMaxSide)
                                   .arg(kinds.join(QStringLiteral("; "))));
    // Taken, so that it can be refused in words, but not offered.
    if (!patterns_ && video_ == Video::none)
        fitOption_.setFlags(QCommandLineOption::HiddenFromHelp);
}

void OutputOptions::addTo(SubcommandLine& line) const
{
    for (std::size_t k = 0; k < kOutputCount; ++k)
        if (declared_[k])
            line.addOption(outputs_[static_cast<qsizetype>(k)]);
    for (const QCommandLineOption* option :
         {&sizeOption_, &backgroundOption_, &dpiOption_, &fitOption_})
        line.addOption(*option);
    if (video_ != Video::none)
        line.addOption(fpsOption_);
    if (video_ == Video::growth)
        line.addOption(secondsOption_);
}

std::optional<QString> OutputOptions::path(Output output) const
{
    return paths_[static_cast<std::size_t>(output)];
}

bool OutputOptions::anyOutput() const
{
    return std::any_of(paths_.begin(), paths_.end(),
                       [](const std::optional<QString>& path) { return path.has_value(); });
}

bool OutputOptions::drawsPictures() const
{
    return std::any_of(kKinds.begin(), kKinds.end(),
                       [this](const Kind& kind) { return kind.drawn && path(kind.output); });
}

std::vector<OutputOptions::Output> OutputOptions::named() const
{
    std::vector<Output> outputs;
    for (const Kind& kind : kKinds)
        if (declared(kind.output) && path(kind.output))
            outputs.push_back(kind.output);
    return outputs;
}

bool OutputOptions::isStandardOutput(const QString& path)
{
    // Every name of it: whatever else the tool prints there would mix with
    // the output.
    return OutputFile::isStandardOutput(bytesOf(path));
}

bool OutputOptions::toStandardOutput() const
{
    return std::any_of(paths_.begin(), paths_.end(), [](const std::optional<QString>& path) {
        return path && isStandardOutput(*path);
    });
}

QString OutputOptions::pictureOutputs(bool pngOnly) const
{
    QStringList names;
    if (declared(Output::png))
        names.append(QStringLiteral("--png"));
    if (declared(Output::svg) && !pngOnly)
        names.append(QStringLiteral("--svg"));
    if (declared(Output::plot))
        names.append(pngOnly ? QStringLiteral("a .png --plot") : QStringLiteral("--plot"));
    if (declared(Output::video) && !pngOnly)
        names.append(QStringLiteral("--video"));
    return either(names);
}

std::optional<LineVerdict> OutputOptions::read(const SubcommandLine& line)
{
    const QCommandLineParser& parser = line.parser();
    for (std::size_t k = 0; k < kOutputCount; ++k) {
        const QCommandLineOption& output = outputs_[static_cast<qsizetype>(k)];
        paths_[k] = declared_[k] && parser.isSet(output) ? std::optional(parser.value(output))
                                                         : std::nullopt;
    }

    for (std::size_t k = 0; k < kOutputCount; ++k)
        if (paths_[k] && paths_[k]->isEmpty())
            return line.usage(QStringLiteral("--%1 needs a file name ('-' for the standard output)")
                                  .arg(QString::fromLatin1(kKinds[k].name)));
    if (std::count_if(paths_.begin(), paths_.end(),
                      [](const std::optional<QString>& path) {
                          return path && isStandardOutput(*path);
                      })
        > 1)
        return line.usage(QStringLiteral("only one output can go to the standard output"));

    // A picture's format is its option's, and a name that says another is
    // a mistake; a name without a suffix (/dev/stdout) says none.
    for (const auto& [output, format] : {std::pair(Output::png, PictureFormat::png),
                                         std::pair(Output::svg, PictureFormat::svg)}) {
        const std::optional<QString> name = path(output);
        if (name && !QFileInfo(*name).suffix().isEmpty() && pictureFormatOf(*name) != format)
            return line.usage(QStringLiteral("--%1 writes a .%1 file, not %2")
                                  .arg(QString::fromLatin1(kindOf(output).name),
                                       LineVerdict::quoted(*name)));
    }
    plotFormat_.reset();
    if (const std::optional<QString> plot = path(Output::plot)) {
        if (isStandardOutput(*plot))
            return line.usage(QStringLiteral(
                "--plot writes a .svg or a .png file and takes its format from the name, which "
                "'-' does not give"));
        plotFormat_ = pictureFormatOf(*plot);
        if (!plotFormat_)
            return line.usage(QStringLiteral("--plot writes a .svg or a .png file"));
    }

    if (const std::optional<LineVerdict> bad = readVideo(line))
        return *bad;

    OutputTargets targets;
    for (const std::optional<QString>& name : paths_)
        if (name && !targets.add(bytesOf(*name)))
            return line.usage(QStringLiteral("two outputs write the same file %1")
                                  .arg(LineVerdict::quoted(*name)));

    const auto forPictures = [&](const QString& option) {
        return line.usage(
            QStringLiteral("%1 is for pictures; give %2").arg(option, pictureOutputs(false)));
    };
    size_.reset();
    if (parser.isSet(sizeOption_)) {
        size_ = wholeNumber(parser.value(sizeOption_), 1, PictureOptions::kMaxSide);
        if (!size_)
            return line.usage(QStringLiteral("--size takes a whole number of pixels from 1 to %1")
                                  .arg(PictureOptions::kMaxSide));
        if (!drawsPictures())
            return forPictures(QStringLiteral("--size"));
        if (videoFormat_ && *size_ > VideoFormat::kMaxSide)
            return line.usage(QStringLiteral("--size of a video is at most %1 pixels")
                                  .arg(VideoFormat::kMaxSide));
    }
    // H.264 in 4:2:0 codes the colour of two by two pixels together, and
    // libx264 takes no odd side.
    if (videoFormat_ == VideoFormat::Kind::mp4 && size_.value_or(PictureOptions::kDefaultSide) % 2 != 0)
        return line.usage(QStringLiteral("an .mp4 video takes an even --size"));
    background_ = PictureOptions::Background::white;
    if (parser.isSet(backgroundOption_)) {
        const QString background = parser.value(backgroundOption_);
        if (background == QLatin1String("transparent"))
            background_ = PictureOptions::Background::transparent;
        else if (background != QLatin1String("white"))
            return line.usage(QStringLiteral("--background takes white or transparent"));
        if (!drawsPictures())
            return forPictures(QStringLiteral("--background"));
        if (videoFormat_ && background_ == PictureOptions::Background::transparent)
            return line.usage(QStringLiteral("a video has no transparent background"));
    }
    dpi_.reset();
    if (parser.isSet(dpiOption_)) {
        dpi_ = wholeNumber(parser.value(dpiOption_), 1, kMaxDpi);
        if (!dpi_)
            return line.usage(
                QStringLiteral("--dpi takes a whole number from 1 to %1").arg(kMaxDpi));
        if (!path(Output::png) && plotFormat_ != PictureFormat::png)
            return line.usage(
                QStringLiteral("--dpi is for PNG pictures; give %1").arg(pictureOutputs(true)));
    }
    fit_ = parser.isSet(fitOption_);
    if (fit_ && !path(Output::video)) {
        const QString video = declared(Output::video) ? QStringLiteral(" (or --video)") : QString();
        if (!patterns_)
            return line.usage(
                QStringLiteral("--fit is for the pattern pictures of orbelle-cli and orbelle-cli analyse")
                + (declared(Output::video) ? QStringLiteral(" and for videos; give --video")
                                           : QString()));
        if (!path(Output::png) && !path(Output::svg))
            return line.usage(
                QStringLiteral("--fit is for pattern pictures; give --png or --svg%1").arg(video));
    }
    return std::nullopt;
}

std::optional<LineVerdict> OutputOptions::readVideo(const SubcommandLine& line)
{
    const QCommandLineParser& parser = line.parser();
    videoFormat_.reset();
    fps_.reset();
    seconds_.reset();
    const std::optional<QString> video = path(Output::video);
    if (video) {
        if (isStandardOutput(*video))
            return line.usage(QStringLiteral(
                "--video writes a .mp4, .webm or .gif file and takes its format from the name, "
                "which '-' does not give"));
        videoFormat_ = VideoFormat::of(*video);
        if (!videoFormat_)
            return line.usage(QStringLiteral("--video writes a .mp4, .webm or .gif file, not %1")
                                  .arg(LineVerdict::quoted(*video)));
    }
    if (video_ == Video::none)
        return std::nullopt;
    if (parser.isSet(fpsOption_)) {
        const int most = videoFormat_ == VideoFormat::Kind::gif ? VideoFormat::kMaxGifFps
                                                                : VideoFormat::kMaxFps;
        fps_ = wholeNumber(parser.value(fpsOption_), 1, most);
        if (!fps_)
            return line.usage(
                videoFormat_ == VideoFormat::Kind::gif
                    ? QStringLiteral("--fps of a GIF takes a whole number from 1 to %1 (browsers "
                                     "slow faster ones down)")
                          .arg(most)
                    : QStringLiteral("--fps takes a whole number from 1 to %1").arg(most));
        if (!video)
            return line.usage(QStringLiteral("--fps is for videos; give --video"));
    }
    if (video_ == Video::growth && parser.isSet(secondsOption_)) {
        double seconds = 0;
        if (const std::optional<LineVerdict> bad = line.readNumber(parser.value(secondsOption_), seconds))
            return bad;
        if (!(seconds > 0 && seconds <= VideoFormat::kMaxSeconds))
            return line.usage(QStringLiteral("--seconds takes a number above 0, at most %1")
                                  .arg(VideoFormat::kMaxSeconds));
        if (!video)
            return line.usage(QStringLiteral("--seconds is for videos; give --video"));
        seconds_ = seconds;
    }
    return std::nullopt;
}

PictureOptions OutputOptions::pictureOptions(QString command) const
{
    PictureOptions options;
    options.size = size_;
    options.fit = fit_;
    options.background = background_;
    options.dpi = dpi_;
    options.fps = fps_;
    options.seconds = seconds_;
    options.software = QStringLiteral("orbelle-cli ") + QCoreApplication::applicationVersion();
    options.command = std::move(command);
    return options;
}
