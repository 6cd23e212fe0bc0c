// orbelle-cli short of memory, run under a limit on its address space as
// `ulimit -v` sets one: a video too large for it says so in the tool's own
// words, whichever step ran out, rather than in a codec's; a thread that
// cannot start says what to change.
#include "addresssanitizer.h"
#include "cli/testfiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sys/resource.h>

namespace {

struct ShortMemoryCase {
    const char* name;
    QStringList arguments;
    // The limit on the tool's address space, in MiB: well above the 280
    // or so it needs to load the video module and paint a first 4096-pixel
    // frame, well under what the output needs on any machine. A 4096-pixel
    // growth takes 850 as a GIF, 2200 as WebM and 1500 as MP4 even on one
    // thread; the map's 900 threads 8 each for their stacks.
    int megabytes;
    // The whole standard error, as a pattern.
    QString err;
};

std::ostream& operator<<(std::ostream& out, const ShortMemoryCase& c)
{
    return out << c.name;
}

const QString kNoMemory = QRegularExpression::escape(
    QStringLiteral("orbelle-cli: not enough memory for a 4096-pixel video\n"));
// x264 says on standard error itself which of its allocations failed.
const QString kX264Says = QStringLiteral(R"((x264 \[error\]: malloc of size \d+ failed\n)*)");

QStringList growth(const char* video)
{
    return {"--Imax", "300", "--size", "4096", "--video", video};
}

// On one job: Qt's raster engine spreads a large fill over threads of its
// own and waits for ever for one that could not start, which the sweep's
// painting threads soon meet when memory is short.
QStringList sweep(const char* video)
{
    return {"sweep", "MM", "140", "150", "1", "--Imax", "300", "--size", "4096",
            "--jobs", "1", "--video", video};
}

class ShortMemory : public testing::TestWithParam<ShortMemoryCase> {};

TEST_P(ShortMemory, SaysSoAndWritesNothing)
{
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit set here";
    const ShortMemoryCase& c = GetParam();
    QTemporaryDir dir;
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    const auto space = static_cast<rlim_t>(c.megabytes) << 20;
    tool.setChildProcessModifier([space] {
        // A thread's stack is as large as the main thread's limit says:
        // the same on every machine, so that the map's threads are too.
        rlimit stack{};
        getrlimit(RLIMIT_STACK, &stack);
        stack.rlim_cur = std::min<rlim_t>(rlim_t{8} << 20, stack.rlim_max);
        setrlimit(RLIMIT_STACK, &stack);
        const rlimit limit{space, space};
        setrlimit(RLIMIT_AS, &limit);
    });
    tool.start(QStringLiteral(ORBELLE_CLI), c.arguments);
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 1) << err.toStdString();
    const QRegularExpression said(QRegularExpression::anchoredPattern(c.err));
    EXPECT_TRUE(said.match(err).hasMatch()) << err.toStdString();
    EXPECT_EQ(entries(dir.path()), QStringList());
}

// What fails where, measured on a machine of 15 cores: elsewhere a limit
// may catch the output at another step, and must say the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortMemory,
    testing::Values(
        // The encoder cannot start; libvpx says "Invalid argument".
        ShortMemoryCase{"webmIn1000MB", growth("v.webm"), 1000, kNoMemory},
        // The encoder starts and runs out in the frames; libvpx says
        // "Invalid data found when processing input".
        ShortMemoryCase{"webmIn1600MB", growth("v.webm"), 1600, kNoMemory},
        // The palette cannot be made.
        ShortMemoryCase{"gifIn600MB", growth("v.gif"), 600, kNoMemory},
        // x264 cannot start: "Generic error in an external library". On
        // fewer cores it starts, and a frame of the tool's own finds no
        // memory.
        ShortMemoryCase{"mp4In1000MB", growth("v.mp4"), 1000, kX264Says + kNoMemory},
        // The encoder cannot start, before any value is run.
        ShortMemoryCase{"sweepWebmIn800MB", sweep("s.webm"), 800, kNoMemory},
        // Of the 900 threads asked for, one cannot find room for its stack.
        ShortMemoryCase{"mapOf1024JobsIn2000MB",
                        {"map", "M", "128", "132", "30", "MM", "148", "152", "30", "--Imax",
                         "200", "--csv", "m.csv", "--jobs", "1024"},
                        2000,
                        QStringLiteral("orbelle-cli: the map stopped: cannot start thread \\d+ of "
                                       "900: Resource temporarily unavailable; try fewer jobs\n")}),
    [](const testing::TestParamInfo<ShortMemoryCase>& info) {
        return std::string(info.param.name);
    });

} // namespace
