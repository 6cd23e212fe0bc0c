// Ctrl-C while orbelle-cli draws a sweep's chart: the tool, on a terminal
// of its own so that its progress bar shows, writes a large PNG into a FIFO
// that the test drains slowly, a few bytes at each look at the terminal, so
// that the drawing lasts until the test has seen its "drawing" bar, on a
// fast machine as on a slow one. Then the test signals it.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Folder {
    Folder()
    {
        char name[] = "/tmp/orbelle-sweepstop-XXXXXX";
        if (::mkdtemp(name))
            path = name;
    }
    ~Folder()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    std::string path;
};

// Appends what the terminal has to say, waiting for it up to `milliseconds`;
// false once it is closed.
bool readTerminal(int terminal, std::string& said, int milliseconds)
{
    pollfd look{terminal, POLLIN, 0};
    if (::poll(&look, 1, milliseconds) <= 0)
        return true;
    char buffer[4096];
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got <= 0)
        return false;
    said.append(buffer, static_cast<std::size_t>(got));
    return true;
}

TEST(SweepDrawingStopTest, CtrlCWhileDrawingEndsSoonAndWritesNothing)
{
    const Folder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string plot = folder.path + "/plot.png";
    const std::string csv = folder.path + "/sweep.csv";
    ASSERT_EQ(::mkfifo(plot.c_str(), 0600), 0);
    // Opened first, so that the tool's opening it for writing finds a
    // reader and goes on.
    const int reader = ::open(plot.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    int terminal = -1;
    int toolSide = -1;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 100;
    // A chroot or container without /dev/pts mounted has no terminal to
    // give, and the bar shows only on one.
    if (::openpty(&terminal, &toolSide, nullptr, nullptr, &size) != 0) {
        const int error = errno;
        ::close(reader);
        GTEST_SKIP() << "no pseudo-terminal can be opened here (is /dev/pts mounted?): "
                     << std::strerror(error);
    }
    const pid_t tool = ::fork();
    ASSERT_GE(tool, 0);
    if (tool == 0) {
        ::close(terminal);
        if (::login_tty(toolSide) != 0)
            ::_exit(126);
        ::execl(ORBELLE_CLI, ORBELLE_CLI, "sweep", "MM", "130", "200", "0.5", "--Imax", "300",
                "--plot", plot.c_str(), "--csv", csv.c_str(), "--size", "8192",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toolSide);

    // Until the bar says it draws: a few hundred bytes of the picture each
    // time the terminal has been quiet for a look.
    std::string said;
    bool drawing = false;
    const Clock::time_point bound = Clock::now() + std::chrono::minutes(2);
    while (!drawing && Clock::now() < bound) {
        const std::size_t before = said.size();
        if (!readTerminal(terminal, said, 20))
            break;
        drawing = said.find("drawing") != std::string::npos;
        if (said.size() == before) {
            char bytes[512];
            (void)::read(reader, bytes, sizeof bytes);
        }
    }
    ASSERT_TRUE(drawing) << said;

    ::kill(tool, SIGINT);
    const Clock::time_point signalled = Clock::now();
    int status = 0;
    pid_t ended = 0;
    while (ended == 0 && Clock::now() - signalled < std::chrono::seconds(30)) {
        readTerminal(terminal, said, 10);
        ended = ::waitpid(tool, &status, WNOHANG);
    }
    if (ended == 0) {
        ::kill(tool, SIGKILL);
        ::waitpid(tool, &status, 0);
        FAIL() << "still drawing 30 s after Ctrl-C: " << said;
    }
    while (readTerminal(terminal, said, 0) && said.find("written") == std::string::npos) {
    }
    ::close(terminal);
    ::close(reader);

    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 130) << said;
    EXPECT_NE(said.find("orbelle-cli: interrupted; no file was written"), std::string::npos) << said;
    EXPECT_EQ(said.find("libpng"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(csv));
    // Nothing beside the FIFO: no temporary file left.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path))
        ++entries;
    EXPECT_EQ(entries, 1u);
}

} // namespace
