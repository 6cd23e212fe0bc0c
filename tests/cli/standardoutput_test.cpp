// A standard output that cannot be written: the tool says why, in the one
// message that every command and every kind of output shares, and fails.

#include "cli/testfiles.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <ostream>
#include <unistd.h>

namespace {

enum class Output {
    // A device that takes nothing: every write fails for want of room.
    full,
    // No standard output at all (`>&-`).
    closed,
};

struct OutputCase {
    const char* name;
    QStringList arguments;
    Output output;
    QString reason;
};

std::ostream& operator<<(std::ostream& out, const OutputCase& c)
{
    return out << c.name;
}

class StandardOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(StandardOutput, FailsWithItsReason)
{
    const OutputCase& c = GetParam();
    QProcess tool;
    // The reason comes from the C library, in the user's language.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    tool.setProcessEnvironment(environment);
    if (c.output == Output::full)
        tool.setStandardOutputFile(QStringLiteral("/dev/full"));
    else
        tool.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    tool.start(QStringLiteral(ORBELLE_CLI), c.arguments);
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_EQ(tool.readAllStandardError().toStdString(),
              "orbelle-cli: cannot write the standard output: " + c.reason.toStdString() + '\n');
}

const QString kNoRoom = QStringLiteral("No space left on device");
const QString kClosed = QStringLiteral("it is closed");

INSTANTIATE_TEST_SUITE_P(
    Cases, StandardOutput,
    testing::Values(
        OutputCase{"meanToAFullDevice", {"--Imax", "300"}, Output::full, kNoRoom},
        OutputCase{"analysisToAFullDevice", {"analyse", "--Imax", "300"}, Output::full, kNoRoom},
        OutputCase{"progressToAFullDevice", {"--progress", "--Imax", "300"}, Output::full,
                   kNoRoom},
        OutputCase{"helpToAFullDevice", {"--help"}, Output::full, kNoRoom},
        OutputCase{"versionToAFullDevice", {"--version"}, Output::full, kNoRoom},
        OutputCase{"jsonToAFullDevice", {"--Imax", "300", "--json", "-"}, Output::full, kNoRoom},
        OutputCase{"meanToAClosedOutput", {"--Imax", "300"}, Output::closed, kClosed},
        OutputCase{"progressToAClosedOutput", {"--progress", "--Imax", "300"}, Output::closed,
                   kClosed},
        OutputCase{"helpToAClosedOutput", {"--help"}, Output::closed, kClosed},
        OutputCase{"csvToAClosedOutput", {"--Imax", "300", "--csv", "-"}, Output::closed,
                   kClosed},
        OutputCase{"sweepCsvToAClosedOutput", {"sweep", "MM", "140", "150", "5", "--csv", "-"},
                   Output::closed, kClosed}),
    [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

} // namespace
