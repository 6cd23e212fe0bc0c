// orbelle-cli's videos, run as a user runs the tool and read back with
// FFmpeg's libraries: what the container and the codec are, how many
// frames at what pace, and what the frames show against the tool's own
// PNGs of the same patterns.
#include "cli/testfiles.h"
#include "cli/toolprocess.h"
#include "cli/videoreader.h"
#include "sweepframe.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How far under the colour subsampling alone a lossy frame may fall.
// H.264 and VP9 carry colour at half the resolution (4:2:0), and these
// pictures are saturated colour against one-pixel black outlines, so the
// subsampling alone, with no codec loss, leaves a picture at 32 dB (a
// sweep's dense 200-pixel frames) to 57 dB (a sparse 300-pixel run)
// against its PNG; the encoders at the tool's settings lose 0.5 to 1.7 dB
// more. The frame one element before or after falls 3 to 6 dB under the
// subsampled picture, and a frame moved by a pixel or decoded with the
// wrong matrix further still.
constexpr double kCodecLoss = 3;

// The PSNR a lossy frame of that picture must reach.
double lossyFloor(const QImage& picture, const QRect& skip = {})
{
    return psnr(subsampled(picture), picture, skip) - kCodecLoss;
}

// The tool's PNG of the same pattern: the arguments less the video's pace.
QImage toolPng(const QString& folder, QStringList arguments, const QString& name)
{
    for (const char* pace : {"--fps", "--seconds"})
        if (const qsizetype at = arguments.indexOf(pace); at >= 0)
            arguments.remove(at, 2);
    const ToolResult result = runToolIn(folder, arguments + QStringList{"--png", name});
    if (result.status != 0)
        return {};
    return QImage(QDir(folder).filePath(name)).convertToFormat(QImage::Format_RGB32);
}

int squaredDistance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b);
    const int g = qGreen(a) - qGreen(b);
    const int bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

// How many pixels outside `skip` of a GIF frame are not the colour of its
// palette nearest to the picture's: paletteuse without dithering takes the
// nearest, so a right frame has none. The palette is the frame's colours.
long offPalette(const QImage& frame, const QImage& picture, const QRect& skip = {})
{
    std::set<QRgb> palette;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            palette.insert(frame.pixel(x, y) | 0xff000000u);
    std::map<QRgb, int> nearest;
    long off = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            if (skip.contains(x, y))
                continue;
            const QRgb wanted = picture.pixel(x, y);
            auto found = nearest.find(wanted);
            if (found == nearest.end()) {
                int best = INT_MAX;
                for (const QRgb colour : palette)
                    best = std::min(best, squaredDistance(colour, wanted));
                found = nearest.emplace(wanted, best).first;
            }
            off += squaredDistance(frame.pixel(x, y), wanted) > found->second;
        }
    return off;
}

// The frames a growth video must have: growing at most one element a
// frame for `seconds`, then two seconds of the finished pattern.
struct Pace {
    int growth;
    int hold;
};
Pace paceOf(int elements, int fps, double seconds)
{
    return {std::min(elements, static_cast<int>(std::lround(fps * seconds))),
            static_cast<int>(std::lround(2.0 * fps))};
}

struct RunCase {
    const char* name;
    const char* file;
    QStringList arguments; // beside --video
    int elements;          // Imax as given
    int fps;
    double seconds;
    int side;
    bool fitted; // a fitted frame shows the pattern at its final scale
};

std::ostream& operator<<(std::ostream& out, const RunCase& c)
{
    return out << c.name;
}

class RunVideo : public testing::TestWithParam<RunCase> {};

TEST_P(RunVideo, GrowsFrameByFrameThenHoldsThePattern)
{
    const RunCase& c = GetParam();
    QTemporaryDir dir;
    const ToolResult made = runToolIn(dir.path(), c.arguments + QStringList{"--video", c.file});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const VideoContents video = readVideo(dir.filePath(c.file));
    ASSERT_TRUE(video.read);

    const QString suffix = QFileInfo(c.file).suffix();
    const bool gif = suffix == "gif";
    if (suffix == "mp4") {
        EXPECT_EQ(video.container.rfind("mov,mp4", 0), 0u) << video.container;
        EXPECT_EQ(video.codec, AV_CODEC_ID_H264);
    } else if (suffix == "webm") {
        EXPECT_EQ(video.container, "matroska,webm");
        EXPECT_EQ(video.codec, AV_CODEC_ID_VP9);
    } else {
        EXPECT_EQ(video.container, "gif");
        EXPECT_EQ(video.codec, AV_CODEC_ID_GIF);
    }
    if (!gif) {
        EXPECT_EQ(video.pixels, AV_PIX_FMT_YUV420P);
        EXPECT_EQ(video.colourSpace, AVCOL_SPC_BT709);
        // The command line that makes the video again.
        EXPECT_EQ(video.tags.at("comment").rfind("orbelle-cli ", 0), 0u);
        EXPECT_NE(video.tags.at("comment").find(" --Imax " + std::to_string(c.elements)),
                  std::string::npos);
    }
    EXPECT_EQ(video.width, c.side);
    EXPECT_EQ(video.height, c.side);

    const Pace pace = paceOf(c.elements, c.fps, c.seconds);
    const int frames = pace.growth + pace.hold;
    ASSERT_EQ(static_cast<int>(video.frames.size()), frames);
    // A GIF's delays are whole hundredths of a second.
    EXPECT_NEAR(video.seconds, static_cast<double>(frames) / c.fps, gif ? 0.01 : 1e-6);

    const QImage last = toolPng(dir.path(), c.arguments, "last.png");
    ASSERT_FALSE(last.isNull());
    ASSERT_EQ(last.size(), video.frames.back().size());
    // The end of the growth and the hold are the run's picture.
    for (const int k : {pace.growth - 1, frames - 1}) {
        const QImage& frame = video.frames[static_cast<std::size_t>(k)];
        if (gif) {
            EXPECT_EQ(offPalette(frame, last), 0) << "frame " << k;
            EXPECT_GT(psnr(frame, last), 45) << "frame " << k;
        } else {
            EXPECT_GT(psnr(frame, last), lossyFloor(last)) << "frame " << k;
        }
    }

    // Halfway, a frame is the canvas after its own element: closer to the
    // picture of a run that ends there than to those of the frames on
    // either side.
    if (c.fitted)
        return;
    const int middle = pace.growth / 2;
    const auto shownBy = [&](int frame) {
        return static_cast<int>(
            (static_cast<long long>(frame + 1) * c.elements + pace.growth - 1) / pace.growth);
    };
    QStringList others = c.arguments;
    others.removeAt(others.indexOf("--Imax") + 1);
    others.removeAll("--Imax");
    std::vector<double> closeness;
    double floor = 0;
    for (const int k : {middle - 1, middle, middle + 1}) {
        const QImage picture = toolPng(dir.path(),
                                       others + QStringList{"--Imax", QString::number(shownBy(k))},
                                       QStringLiteral("middle%1.png").arg(k));
        ASSERT_FALSE(picture.isNull());
        closeness.push_back(psnr(video.frames[static_cast<std::size_t>(middle)], picture));
        if (k == middle)
            floor = gif ? 45 : lossyFloor(picture);
    }
    EXPECT_GT(closeness[1], closeness[0]);
    EXPECT_GT(closeness[1], closeness[2]);
    EXPECT_GT(closeness[1], floor);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RunVideo,
    testing::Values(
        // The default run: ten seconds of growth at 25 frames a second, the
        // canvas's size.
        RunCase{"mp4Defaults", "run.mp4", {"--Imax", "1200"}, 1200, 25, 10, 702, false},
        // Fewer elements than frames: one element a frame, and a shorter
        // growth.
        RunCase{"webmOneElementAFrame",
                "run.webm",
                {"--Imax", "120", "--fps", "30", "--seconds", "6", "--size", "300"},
                120, 30, 6, 300, false},
        RunCase{"gifSeveralElementsAFrame",
                "run.gif",
                {"--Imax", "400", "--fps", "20", "--seconds", "3", "--size", "240"},
                400, 20, 3, 240, false},
        // A pace that is not whole hundredths, on an odd side.
        RunCase{"gifThirtyFramesASecond",
                "run.gif",
                {"--Imax", "290", "--fps", "30", "--seconds", "2", "--size", "251"},
                290, 30, 2, 251, false},
        RunCase{"mp4Fitted",
                "run.mp4",
                {"--Imax", "500", "--fps", "12", "--seconds", "2.5", "--size", "256", "--fit"},
                500, 12, 2.5, 256, true}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

struct SweepCase {
    const char* name;
    const char* file;
    QStringList arguments; // after the sweep's values
};

std::ostream& operator<<(std::ostream& out, const SweepCase& c)
{
    return out << c.name;
}

class SweepVideoFrames : public testing::TestWithParam<SweepCase> {};

TEST_P(SweepVideoFrames, OneFramePerValueInOrder)
{
    const SweepCase& c = GetParam();
    const QStringList values{"140", "143", "146", "149", "152", "155"};
    QTemporaryDir dir;
    const ToolResult made = runToolIn(
        dir.path(), QStringList{"sweep", "MM", values.first(), values.last(), "3", "--video", c.file,
                                "--jobs", "3"}
                        + c.arguments);
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const VideoContents video = readVideo(dir.filePath(c.file));
    ASSERT_TRUE(video.read);
    ASSERT_EQ(video.frames.size(), static_cast<std::size_t>(values.size()));
    // Ten values a second by default.
    EXPECT_NEAR(video.seconds, values.size() / 10.0, 0.01);

    const bool gif = QFileInfo(c.file).suffix() == "gif";
    std::vector<QImage> pictures;
    for (const QString& value : values) {
        pictures.push_back(toolPng(dir.path(), c.arguments + QStringList{"--MM", value},
                                   "MM" + value + ".png"));
        ASSERT_FALSE(pictures.back().isNull());
    }
    const QRect label = SweepFrame::labelArea(video.width);
    for (std::size_t k = 0; k < video.frames.size(); ++k) {
        const QImage& frame = video.frames[k];
        ASSERT_EQ(frame.size(), pictures[k].size());
        std::vector<double> closeness;
        for (const QImage& picture : pictures)
            closeness.push_back(psnr(frame, picture, label));
        EXPECT_EQ(std::max_element(closeness.begin(), closeness.end()) - closeness.begin(),
                  static_cast<std::ptrdiff_t>(k))
            << "frame " << k;
        EXPECT_GT(closeness[k], gif ? 40 : lossyFloor(pictures[k], label)) << "frame " << k;
        if (gif) {
            EXPECT_EQ(offPalette(frame, pictures[k], label), 0) << "frame " << k;
        }
        // The value is written in the corner: dark letters there.
        int dark = 0;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                dark += qGray(frame.pixel(x, y)) < 96;
        EXPECT_GT(dark, 10) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SweepVideoFrames,
    testing::Values(SweepCase{"mp4", "sweep.mp4", {"--size", "200"}},
                    SweepCase{"webm", "sweep.webm", {"--size", "200"}},
                    SweepCase{"gif", "sweep.gif", {"--size", "200"}},
                    SweepCase{"gifFitted", "sweep.gif", {"--size", "150", "--fit", "--Imax", "300"}}),
    [](const testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

TEST(VideoSummary, ListsTheVideoAmongTheOutputs)
{
    QTemporaryDir dir;
    const ToolResult made = runToolIn(
        dir.path(), {"--Imax", "60", "--size", "100", "--video", "v.gif", "--json", "-"});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const QJsonArray outputs = QJsonDocument::fromJson(made.out.toUtf8())["outputs"].toArray();
    EXPECT_TRUE(outputs.contains(QJsonObject{{"option", "video"}, {"file", "v.gif"}}))
        << made.out.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("v.gif")).isFile());
}

// Failures leave no file and exit as the tool's other outputs do.
struct FailureCase {
    const char* name;
    QStringList arguments;
    int status;
    QString message; // the start of the one line said, after "orbelle-cli: "
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c)
{
    return out << c.name;
}

class VideoFailure : public testing::TestWithParam<FailureCase> {
protected:
    // The C library words the reason in the user's language.
    void SetUp() override { qputenv("LC_ALL", "C.UTF-8"); }
};

TEST_P(VideoFailure, LeavesNoFile)
{
    const FailureCase& c = GetParam();
    QTemporaryDir dir;
    // A name with a video's suffix for the device that is always full.
    ASSERT_EQ(::symlink("/dev/full", QFile::encodeName(dir.filePath("full.mp4")).constData()), 0);
    const ToolResult result = runToolIn(dir.path(), c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith("orbelle-cli: " + c.message)) << result.err.toStdString();
    if (c.status == 2) {
        EXPECT_TRUE(isUsageHint(result.err, c.arguments.first() == "sweep" ? "orbelle-cli sweep"
                                                                           : QString()))
            << result.err.toStdString();
    }
    EXPECT_EQ(entries(dir.path()), QStringList{"full.mp4"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoFailure,
    testing::Values(
        FailureCase{"unknownSuffix", {"--video", "v.avi"}, 2,
                    "--video writes a .mp4, .webm or .gif file, not 'v.avi'"},
        FailureCase{"noSuffix", {"--video", "v"}, 2, "--video writes a .mp4, .webm or .gif file"},
        FailureCase{"standardOutput", {"--video", "-"}, 2, "--video writes a .mp4"},
        FailureCase{"sweepUnknownSuffix", {"sweep", "MM", "140", "150", "5", "--video", "v.mkv"},
                    2, "--video writes a .mp4, .webm or .gif file, not 'v.mkv'"},
        FailureCase{"oddMp4", {"--video", "v.mp4", "--size", "301"}, 2,
                    "an .mp4 video takes an even --size"},
        FailureCase{"tooLarge", {"--video", "v.webm", "--size", "5000"}, 2,
                    "--size of a video is at most 4096 pixels"},
        FailureCase{"gifTooFast", {"--video", "v.gif", "--fps", "51"}, 2,
                    "--fps of a GIF takes a whole number from 1 to 50"},
        FailureCase{"noFrames", {"--video", "v.mp4", "--fps", "0"}, 2,
                    "--fps takes a whole number from 1 to 60"},
        FailureCase{"noTime", {"--video", "v.mp4", "--seconds", "0"}, 2,
                    "--seconds takes a number above 0"},
        FailureCase{"fpsWithoutVideo", {"--png", "p.png", "--fps", "10"}, 2,
                    "--fps is for videos; give --video"},
        FailureCase{"transparent", {"--video", "v.gif", "--background", "transparent"}, 2,
                    "a video has no transparent background"},
        FailureCase{"sweepFitWithoutVideo",
                    {"sweep", "MM", "140", "150", "5", "--csv", "s.csv", "--fit"}, 2,
                    "--fit is for the pattern pictures of orbelle-cli and orbelle-cli analyse and "
                    "for videos; give --video"},
        FailureCase{"fullDevice", {"--Imax", "300", "--video", "full.mp4"}, 1,
                    "cannot write 'full.mp4': No space left on device"},
        FailureCase{"sweepFullDevice",
                    {"sweep", "MM", "140", "150", "5", "--Imax", "300", "--video", "full.mp4"}, 1,
                    "cannot write 'full.mp4': No space left on device"},
        FailureCase{"faultedRun", {"--Imax", "160", "--video", "v.gif"}, 1,
                    "division by zero"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Whether the process has a regular file of `folder` open with something
// in it: the new file beside the target, which has no name to look for.
bool writesInto(qint64 pid, const QString& folder)
{
    const QDir handles(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& handle :
         handles.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray path = QFile::encodeName(handles.filePath(handle));
        char target[4096];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        struct stat status {};
        if (length > 0 && QByteArray(target, length).startsWith(QFile::encodeName(folder + '/'))
            && ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode)
            && status.st_size > 0)
            return true;
    }
    return false;
}

struct InterruptCase {
    const char* name;
    QStringList arguments;
    int signal = SIGTERM;
};

std::ostream& operator<<(std::ostream& out, const InterruptCase& c)
{
    return out << c.name;
}

class InterruptedVideo : public testing::TestWithParam<InterruptCase> {};

// Stopped by a signal once it has started writing the video, the tool
// stops and writes nothing.
TEST_P(InterruptedVideo, WritesNothing)
{
    if (!QFileInfo::exists(QStringLiteral("/proc/self/fd")))
        GTEST_SKIP() << "no /proc to see the tool's open files in";
    const InterruptCase& c = GetParam();
    QTemporaryDir dir;
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.start(QStringLiteral(ORBELLE_CLI), c.arguments);
    ASSERT_TRUE(tool.waitForStarted());
    bool writing = false;
    while (!writing && !tool.waitForFinished(5))
        writing = writesInto(tool.processId(), dir.path());
    ASSERT_TRUE(writing) << "the tool finished before it was seen writing";
    ::kill(static_cast<pid_t>(tool.processId()), c.signal);
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 130);
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()),
              "orbelle-cli: interrupted; no file was written\n");
    EXPECT_EQ(entries(dir.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptedVideo,
    testing::Values(InterruptCase{"runMp4", {"--video", "v.mp4", "--size", "1400"}},
                    InterruptCase{"runGif", {"--video", "v.gif", "--size", "1400"}},
                    InterruptCase{"sweepWebm",
                                  {"sweep", "MM", "135", "175", "0.25", "--video", "v.webm",
                                   "--size", "1000"}},
                    // The first value's run is long, every other one's zone
                    // empty: the later frames wait for one that never comes.
                    InterruptCase{"sweepAwaitingASlowFirstValue",
                                  {"sweep", "M", "130", "1000", "10", "--stepsPerDegree",
                                   "100000", "--video", "v.mp4", "--size", "100"},
                                  SIGINT}),
    [](const testing::TestParamInfo<InterruptCase>& info) { return std::string(info.param.name); });

} // namespace
