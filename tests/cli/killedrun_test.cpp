// A tool killed outright (SIGKILL: nothing of its own runs after) on a file
// system that cannot make nameless files, where the new file beside the
// target has a temporary name: the name exists only while the file is
// written, so that a kill at any other point of the work leaves nothing.

#include "cli/namelessrefusal.h"
#include "cli/testfiles.h"
#include "cli/toolwatch.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Exit status of a child whose filter could not be set.
constexpr int kNoFilter = 111;

enum class Stage {
    // Opening another output, a FIFO nobody reads, after the target.
    openingAnotherOutput,
    // Growing, long before anything is written.
    running,
    // Writing an output that comes before the target, to a FIFO whose
    // reader takes nothing.
    writingAnEarlierOutput,
    // Writing the target itself: the one stage that leaves the temporary.
    writingTheTarget,
};

struct KillCase {
    const char* name;
    QStringList arguments;
    QString target;
    Stage stage;
    QString fifo = {};
};

std::ostream& operator<<(std::ostream& out, const KillCase& c)
{
    return out << c.name;
}

bool isTemporary(const QString& name)
{
    return name.startsWith(QLatin1String(".orbelle-"));
}

class KilledRun : public testing::TestWithParam<KillCase> {};

TEST_P(KilledRun, LeavesATemporaryOnlyDuringTheWrite)
{
    if (!NamelessRefusal::kKnown)
        GTEST_SKIP() << "no filter for this architecture's system calls";
    const KillCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray old = "the old " + c.target.toUtf8() + '\n';
    ASSERT_TRUE(setContents(dir.filePath(c.target), old));
    QStringList before{c.target};
    int reader = -1;
    int asker = -1;
    if (!c.fifo.isEmpty()) {
        const QByteArray fifo = QFile::encodeName(dir.filePath(c.fifo));
        ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
        before.append(c.fifo);
        before.sort();
        if (c.stage == Stage::writingAnEarlierOutput) {
            // A reader that never reads, and a writer that asks whether the
            // pipe has room left.
            reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
            asker = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
            ASSERT_GE(asker, 0);
        }
    }

    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.setChildProcessModifier([] {
        if (!NamelessRefusal::install())
            ::_exit(kNoFilter);
    });
    tool.start(QStringLiteral(ORBELLE_CLI), c.arguments);
    ASSERT_TRUE(tool.waitForStarted());
    const qint64 pid = tool.processId();
    const QString folder = dir.path();
    bool reached = false;
    switch (c.stage) {
    case Stage::openingAnotherOutput:
        reached = ToolWatch::waitUntil(tool, [pid] {
            return ToolWatch::takesStopRequests(pid) && ToolWatch::waitingIn(pid) == SYS_openat;
        });
        break;
    case Stage::running:
        reached = ToolWatch::waitUntilWorking(tool);
        break;
    case Stage::writingAnEarlierOutput:
        reached = ToolWatch::waitUntil(tool, [pid, asker] {
            pollfd room{asker, POLLOUT, 0};
            return ::poll(&room, 1, 0) == 0 && ToolWatch::waitsToWrite(pid);
        });
        break;
    case Stage::writingTheTarget:
        reached = ToolWatch::waitUntil(tool, [&folder] {
            const QStringList names = entries(folder);
            return std::any_of(names.begin(), names.end(), isTemporary);
        });
        break;
    }
    if (tool.state() == QProcess::NotRunning && tool.exitCode() == kNoFilter)
        GTEST_SKIP() << "seccomp filters cannot be set here";
    ASSERT_TRUE(reached) << "the tool was never seen at that stage: "
                         << tool.readAllStandardError().toStdString();

    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitStatus(), QProcess::CrashExit);
    if (reader >= 0)
        ::close(reader);
    if (asker >= 0)
        ::close(asker);
    const QStringList left = entries(dir.path());
    if (c.stage == Stage::writingTheTarget) {
        // Proof that the file system was taken for one without nameless
        // files: the named temporary of the write.
        EXPECT_EQ(left.size(), before.size() + 1) << left.join(' ').toStdString();
        EXPECT_EQ(std::count_if(left.begin(), left.end(), isTemporary), 1);
    } else {
        EXPECT_EQ(left.join(' ').toStdString(), before.join(' ').toStdString());
    }
    EXPECT_EQ(contents(dir.filePath(c.target)).toStdString(), old.toStdString());
}

const QStringList kHugeZone{"--MM", "1e12"};

INSTANTIATE_TEST_SUITE_P(
    Stages, KilledRun,
    testing::Values(
        KillCase{"runOpeningItsJsonAfterItsCsv",
                 {"--csv", "out.csv", "--json", "f.json"}, "out.csv",
                 Stage::openingAnotherOutput, "f.json"},
        KillCase{"runGrowingItsCsv", kHugeZone + QStringList{"--csv", "out.csv"}, "out.csv",
                 Stage::running},
        KillCase{"runGrowingItsPng", kHugeZone + QStringList{"--png", "out.png"}, "out.png",
                 Stage::running},
        KillCase{"runGrowingItsSvg", kHugeZone + QStringList{"--svg", "out.svg"}, "out.svg",
                 Stage::running},
        KillCase{"sweepGrowingItsCsv",
                 {"sweep", "MM", "0", "1e308", "1e303", "--csv", "out.csv"}, "out.csv",
                 Stage::running},
        KillCase{"mapGrowingItsPng",
                 {"map", "MM", "1e11", "1e12", "2", "M", "100", "120", "2", "--png", "out.png"},
                 "out.png", Stage::running},
        KillCase{"analyseGrowingItsSvg",
                 {"analyse", "--MM", "1e12", "--svg", "out.svg"}, "out.svg", Stage::running},
        // The video is written first, the CSV after it.
        KillCase{"runWritingItsVideoBeforeItsCsv",
                 {"--Imax", "600", "--video", "f.gif", "--csv", "out.csv"}, "out.csv",
                 Stage::writingAnEarlierOutput, "f.gif"},
        KillCase{"runWritingItsPng", {"--png", "out.png", "--size", "8192"}, "out.png",
                 Stage::writingTheTarget}),
    [](const testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

} // namespace
