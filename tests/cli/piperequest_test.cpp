// A stop request while the tool waits on a pipe: opening a FIFO that no
// reader has opened, or writing to one whose reader takes nothing. The wait
// could last for ever; the request ends it at once, as it ends a run.

#include "cli/testfiles.h"
#include "cli/toolwatch.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

enum class Wait {
    // Opening the FIFO, which nobody reads.
    inOpen,
    // Writing to the FIFO, which a reader holds open and never reads.
    inWrite,
    // The same, the FIFO being the tool's standard output.
    inStandardOutput,
};

struct PipeCase {
    const char* name;
    QStringList arguments;
    QString fifo;
    Wait wait;
    int signal;
};

std::ostream& operator<<(std::ostream& out, const PipeCase& c)
{
    return out << c.name;
}

// A handle on the FIFO of a test, closed with it.
class Handle {
public:
    explicit Handle(int handle = -1) : handle_(handle) {}
    ~Handle()
    {
        if (handle_ >= 0)
            ::close(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    int get() const { return handle_; }

private:
    int handle_;
};

class PipeRequest : public testing::TestWithParam<PipeCase> {};

TEST_P(PipeRequest, EndsTheWaitAndWritesNothing)
{
    const PipeCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath(c.fifo));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // The reader that never reads, and a second writer that only asks
    // whether the pipe has room left: none once the tool has filled it, and
    // waits to write more.
    Handle reader(c.wait == Wait::inOpen ? -1 : ::open(fifo.constData(), O_RDONLY | O_NONBLOCK));
    Handle asker(c.wait == Wait::inOpen ? -1 : ::open(fifo.constData(), O_WRONLY | O_NONBLOCK));
    if (c.wait != Wait::inOpen) {
        ASSERT_GE(reader.get(), 0);
        ASSERT_GE(asker.get(), 0);
    }

    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    tool.setProcessEnvironment(environment);
    if (c.wait == Wait::inStandardOutput)
        tool.setStandardOutputFile(dir.filePath(c.fifo));
    tool.start(QStringLiteral(ORBELLE_CLI), c.arguments);
    ASSERT_TRUE(tool.waitForStarted());
    const qint64 pid = tool.processId();
    const int asking = asker.get();
    const bool waiting =
        c.wait == Wait::inOpen
            ? ToolWatch::waitUntil(tool,
                                   [pid] {
                                       return ToolWatch::takesStopRequests(pid)
                                              && ToolWatch::waitingIn(pid) == SYS_openat;
                                   })
            : ToolWatch::waitUntil(tool, [pid, asking] {
                  pollfd room{asking, POLLOUT, 0};
                  return ::poll(&room, 1, 0) == 0 && ToolWatch::waitsToWrite(pid);
              });
    ASSERT_TRUE(waiting) << "the tool was never seen waiting on the FIFO: "
                         << tool.readAllStandardError().toStdString();

    ::kill(static_cast<pid_t>(pid), c.signal);
    // A moment, or for ever: a generous bound for a loaded machine.
    ASSERT_TRUE(tool.waitForFinished(60000)) << "still waiting a minute after the request";
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 130);
    // The tool says one thing; an encoder may have had its say as well.
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QStringList said;
    for (const QString& line : err.split('\n'))
        if (line.startsWith(QLatin1String("orbelle-cli: ")))
            said.append(line);
    EXPECT_EQ(said.join('\n').toStdString(), "orbelle-cli: interrupted; no file was written")
        << err.toStdString();
    EXPECT_EQ(entries(dir.path()).join(' ').toStdString(), c.fifo.toStdString());
    struct stat status {};
    ASSERT_EQ(::stat(fifo.constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO was replaced by a file";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PipeRequest,
    testing::Values(
        PipeCase{"runOpeningItsJsonBySigint",
                 {"--Imax", "300", "--json", "f.json"}, "f.json", Wait::inOpen, SIGINT},
        PipeCase{"runOpeningItsJsonBySigterm",
                 {"--Imax", "300", "--json", "f.json"}, "f.json", Wait::inOpen, SIGTERM},
        PipeCase{"sweepOpeningItsCsvBySigterm",
                 {"sweep", "MM", "140", "150", "5", "--csv", "f.csv"}, "f.csv", Wait::inOpen,
                 SIGTERM},
        PipeCase{"mapOpeningItsCsvBySigint",
                 {"map", "M", "120", "140", "2", "MM", "140", "160", "2", "--csv", "f.csv"},
                 "f.csv", Wait::inOpen, SIGINT},
        PipeCase{"analyseOpeningItsCsvBySigterm",
                 {"analyse", "--csv", "f.csv"}, "f.csv", Wait::inOpen, SIGTERM},
        PipeCase{"runWritingItsVideoBySigint",
                 {"--Imax", "600", "--video", "f.gif"}, "f.gif", Wait::inWrite, SIGINT},
        PipeCase{"runWritingItsVideoBySigterm",
                 {"--Imax", "600", "--video", "f.gif"}, "f.gif", Wait::inWrite, SIGTERM},
        PipeCase{"runWritingALargeCsvBySigterm",
                 {"--Imax", "2000", "--csv", "f.csv"}, "f.csv", Wait::inWrite, SIGTERM},
        // Encoded by a thread of its own, which the signal does not reach.
        PipeCase{"sweepWritingItsVideoBySigint",
                 {"sweep", "MM", "100", "150", "1", "--video", "f.gif"}, "f.gif",
                 Wait::inWrite, SIGINT},
        PipeCase{"runWritingALargeCsvToItsStandardOutputBySigint",
                 {"--Imax", "2000", "--csv", "-"}, "out", Wait::inStandardOutput, SIGINT}),
    [](const testing::TestParamInfo<PipeCase>& info) { return std::string(info.param.name); });

} // namespace
