// A command that writes only text starts without Qt: no Qt library at all,
// Qt Core included, and none of the libraries pictures need (OpenGL, a
// platform plugin) nor the tool's modules is loaded; the C++ library it
// does load shows that the check sees what the loader says. A command that
// draws still loads them, Qt Core with the rest.
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What the dynamic loader loaded for that command line: one path per
// object it started.
QStringList loadedBy(const QStringList& arguments, const QString& folder, int* status)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    tool.setProcessEnvironment(environment);
    tool.setWorkingDirectory(folder);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.start(QStringLiteral(ORBELLE_CLI), arguments);
    if (!tool.waitForFinished(120000)) {
        tool.kill();
        tool.waitForFinished();
    }
    *status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    QStringList loaded;
    static const QRegularExpression init(QStringLiteral("calling init: (\\S+)"));
    const QString said = QString::fromLocal8Bit(tool.readAllStandardError());
    for (const QRegularExpressionMatch& match : init.globalMatch(said))
        loaded.append(match.captured(1));
    return loaded;
}

// The loaded objects that belong to drawing, Qt and its ICU among them, by
// the names they go by.
QStringList drawingLibraries(const QStringList& loaded)
{
    static const QRegularExpression drawing(QStringLiteral(
        "/(libQt6\\w*\\.so|libicu\\w*\\.so|libGL|libEGL|libOpenGL"
        "|orbelle-(pictures|video)\\.so)|/platforms/"));
    QStringList found;
    for (const QString& path : loaded)
        if (drawing.match(path).hasMatch())
            found.append(path);
    return found;
}

struct Command {
    const char* name;
    QStringList arguments;
    bool draws;
};

class LoadedLibraries : public testing::TestWithParam<Command> {};

TEST_P(LoadedLibraries, AreThoseTheOutputsNeed)
{
    const Command& command = GetParam();
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int status = -1;
    const QStringList loaded = loadedBy(command.arguments, folder.path(), &status);
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(loaded.isEmpty()) << "the loader said nothing of what it loaded";
    const QStringList drawing = drawingLibraries(loaded);
    if (command.draws) {
        EXPECT_FALSE(drawing.filter(QStringLiteral("libQt6Core")).isEmpty());
        EXPECT_FALSE(drawing.filter(QStringLiteral("libQt6Gui")).isEmpty());
        EXPECT_FALSE(drawing.filter(QStringLiteral("orbelle-pictures.so")).isEmpty());
        EXPECT_FALSE(drawing.filter(QStringLiteral("/platforms/")).isEmpty());
    } else {
        EXPECT_TRUE(drawing.isEmpty()) << drawing.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(loaded.filter(QStringLiteral("libstdc++")).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    TextAndPictures, LoadedLibraries,
    testing::Values(
        Command{"mean", {"--Imax", "300"}, false},
        Command{"csv", {"--Imax", "300", "--csv", "-"}, false},
        Command{"json", {"--Imax", "300", "--json", "s.json"}, false},
        Command{"help", {"--help"}, false},
        Command{"sweepCsv", {"sweep", "MM", "140", "150", "5", "--Imax", "300", "--csv", "-"}, false},
        Command{"mapCsv", {"map", "M", "125", "130", "2", "MM", "150", "155", "2", "--Imax", "300",
                           "--csv", "m.csv"},
                false},
        Command{"analyseCsv", {"analyse", "--Imax", "300", "--csv", "-"}, false},
        Command{"png", {"--Imax", "300", "--png", "p.png"}, true},
        Command{"mapPng", {"map", "M", "125", "130", "2", "MM", "150", "155", "2", "--Imax", "300",
                           "--png", "m.png"},
                true}),
    [](const testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

} // namespace
