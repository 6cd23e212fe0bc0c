/*
 * Checks how the tool reads its command line, mostly by running the built program in a temporary
 * folder and looking at its exit status, its two output streams and the files it leaves. Each test
 * is a pair, a _data function with the rows and a function of the same name that checks one of
 * them. Two tests also read the arguments inside this process, through CommandLineReading, to get
 * at the command that a line records. The table from commands() lets the rows about shared options
 * be built once for all four commands. Status 2 means a refused line, 0 a finished run.
 */
#include "analyseline.h"
#include "cli/toolprocess.h"
#include "commandlinereading.h"
#include "mapline.h"
#include "singlerunline.h"
#include "surrogateescape.h"
#include "sweepline.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>


namespace {

// The arguments as main() hands them to the tool's reading: their bytes.
std::vector<std::string> bytesOf(const QStringList& arguments)
{
    // The list starts at the first argument; the program's own name is not in it.
    std::vector<std::string> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(SurrogateEscape::encode(argument.toStdU16String()));
    return bytes;
}

} // namespace

namespace {

// What a run of the tool printed, as bytes: a picture on standard output
// is no text.
struct RawResult {
    // Stays at -1 for a tool that crashed or ran out of time. No exit code is negative here, so a
    // check for success fails then as well.
    int status = -1;
    QByteArray out;
    QString err;
};

RawResult runRaw(const QString& folder, const QStringList& arguments)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    // The arguments go to the program as a list, without a shell between, so spaces, quotes and
    // dollar signs arrive as written.
    tool.start(QStringLiteral(ORBELLE_CLI), arguments);
    // Two minutes at most. A timeout or a crash gives the result as declared, with status -1 and
    // both outputs empty, so what the tool had printed until then is not reported.
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), tool.readAllStandardOutput(),
            QString::fromUtf8(tool.readAllStandardError())};
}

// The usage error a command says, whole: the tool's name, the message and
// the pointer to the command's help.
QString usageLine(const QString& message, const QString& command)
{
    // An empty command stands for a single run, whose help is the tool's own. The message "--M:
    // 'abc' is not a number" then becomes "orbelle-cli: --M: 'abc' is not a number (see
    // 'orbelle-cli --help')".
    const QString help = command.isEmpty() ? QStringLiteral("orbelle-cli --help")
                                           : QStringLiteral("orbelle-cli %1 --help").arg(command);
    // Both values go in with one call of arg(). With two calls in a row, a "%1" or "%2" inside the
    // message would be replaced too.
    return QStringLiteral("orbelle-cli: %1 (see '%2')\n").arg(message, help);
}

// The order matters twice: the refusal of an unknown name is searched for this very text, and a
// recorded command adds the parameters that were not typed in the same order.
const QString kParameterList =
    QStringLiteral("f1, f2, f3, M, MM, A, B, C, Imax, stepsPerDegree and pc");

// Each command with runs kept short, and the outputs that make it write no
// picture, a PNG one and an SVG one.
struct Command {
    QString name; // as the help names it, empty for a single run
    // Begins with the command's word where there is one. The rows append their options and
    // outputs, so nothing here may be an output already.
    QStringList base;
    QStringList noPicture; // empty where the command always draws
    // An option and its file name, as two elements: the rows on suffixes take them apart by index.
    // The same holds for `svg`.
    QStringList png;
    QStringList svg;
    // Whether the command takes --fit along with its PNG output: true for a single run and
    // analyse, false for sweep and map.
    bool patterns;
};

// The order is fixed, since rows further down pick the commands by index: 1 is sweep, 2 is map and
// 3 is analyse. The list is built at the first call and lives to the end of the program, so
// references to its elements stay valid.
const QList<Command>& commands()
{
    static const QList<Command> all = {
        {{}, {"--Imax", "200"}, {"--csv", "o.csv"}, {"--png", "o.png"}, {"--svg", "o.svg"}, true},
        {"sweep",
         {"sweep", "MM", "149", "150", "1", "--Imax", "200"},
         {"--csv", "o.csv"},
         {"--plot", "o.png"},
         {"--plot", "o.svg"},
         false},
        {"map",
         {"map", "M", "129", "130", "2", "MM", "149", "150", "2", "--Imax", "200"},
         {},
         {"--png", "o.png"},
         {"--svg", "o.svg"},
         false},
        {"analyse",
         {"analyse", "--Imax", "200"},
         {"--csv", "o.csv"},
         {"--png", "o.png"},
         {"--svg", "o.svg"},
         true},
    };
    return all;
}

// Gives the single run, whose name is empty, a word to stand in the names of the test rows.
QString label(const Command& command)
{
    return command.name.isEmpty() ? QStringLiteral("run") : command.name;
}

// The SVG drawing without what it says of itself, which names its file.
QByteArray drawing(QByteArray svg)
{
    // The \1 makes the closing tag match the opening one, and the lazy .*? stops at the first such
    // tag, so nothing drawn between a title and a later desc is lost. The option lets the dot
    // match line breaks, for a text of several lines.
    static const QRegularExpression about(QStringLiteral("<(title|desc)>.*?</\\1>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return QString::fromUtf8(svg).remove(about).toUtf8();
}

// The tool refuses the line with exactly this usage message, and prints
// and writes nothing else.
void refusedWith(const QStringList& arguments, const QString& line)
{
    // A failed QCOMPARE returns from this function only, not from the test that called it. The
    // callers therefore make it their last statement; anything after it would still run.
    QTemporaryDir dir;
    const ToolResult result = runToolIn(dir.path(), arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.err, line);
    QCOMPARE(result.out, QString());
    // The folder was new and has to be empty still: a refusal comes before any output is created.
    QCOMPARE(entries(dir.path()), QStringList());
}

} // namespace

class GrammarTest : public QObject {
    Q_OBJECT

private slots:
    // Every bad value of every option stops the command before it runs,
    // with one English line naming the option.
    void aBadValueIsAUsageErrorNamingItsOption_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        // Adds a row for a single run. The name goes through "%s" because addRow() takes a printf
        // format, in which a percent sign would have a meaning.
        const auto run = [](const char* name, const QStringList& arguments,
                            const QString& message) {
            QTest::addRow("%s", name) << arguments << usageLine(message, {});
        };
        // The message gives the option with two dashes even where one was typed: "-M abc" is
        // reported as "--M".
        run("-M abc", {"-M", "abc"}, "--M: 'abc' is not a number");
        run("-M with a comma", {"-M", "1,5"}, "--M: '1,5' is not a number");
        // The value is well formed but beyond the largest double, about 1.8e308, and so has a
        // message of its own. The words nan and inf below are refused as no numbers at all.
        run("--Imax too large", {"--Imax", "1e999"}, "--Imax: '1e999' is too large a number");
        run("--pc nan", {"--pc", "nan"}, "--pc: 'nan' is not a number");
        run("--f1 inf", {"--f1", "inf"}, "--f1: 'inf' is not a number");
        // The value begins with a dash and is still taken as the option's value, not as another
        // option.
        run("-MM minus inf", {"-MM", "-inf"}, "--MM: '-inf' is not a number");
        run("--f2 empty", {"--f2", ""}, "--f2: '' is not a number");
        // An empty value attached with "=" is refused in the same words as one given as a separate
        // empty argument.
        run("--B= empty", {"--B="}, "--B: '' is not a number");
        run("--C hexadecimal", {"--C", "0x10"}, "--C: '0x10' is not a number");
        // The message shows the line break as a backslash and an n, which keeps the error on one
        // line.
        run("--A with a line break", {"--A", "1\n2"}, "--A: '1\\n2' is not a number");
        // A long value is shortened to its first 25 and last 25 characters with its length behind.
        // The single arg() fills both places marked %1.
        run("--stepsPerDegree pasted", {"--stepsPerDegree", QString(100, 'x')},
            QStringLiteral("--stepsPerDegree: '%1…%1' (100 characters) is not a number")
                .arg(QString(25, 'x')));
        // The options with a fixed range state that range and do not repeat the value, so a word,
        // a zero and a number too large give the same line.
        run("--size a word", {"--png", "a.png", "--size", "big"},
            "--size takes a whole number of pixels from 1 to 16384");
        run("--size zero", {"--png", "a.png", "--size", "0"},
            "--size takes a whole number of pixels from 1 to 16384");
        // One above the largest size; the row for 100001 below does the same for --dpi.
        run("--size too large", {"--svg", "a.svg", "--size", "16385"},
            "--size takes a whole number of pixels from 1 to 16384");
        run("--dpi zero", {"--png", "a.png", "--dpi", "0"},
            "--dpi takes a whole number from 1 to 100000");
        run("--dpi too large", {"--png", "a.png", "--dpi", "100001"},
            "--dpi takes a whole number from 1 to 100000");
        run("--dpi a word", {"--png", "a.png", "--dpi", "fine"},
            "--dpi takes a whole number from 1 to 100000");
        run("--background black", {"--png", "a.png", "--background", "black"},
            "--background takes white or transparent");
        run("--png named jpg", {"--png", "x.jpg"}, "--png writes a .png file, not 'x.jpg'");
        // It is the other format that is refused here, not the capitals: a suffix in capitals is
        // accepted further down.
        run("--png named in capitals for another", {"--png", "x.SVG"},
            "--png writes a .png file, not 'x.SVG'");
        run("--svg named png", {"--svg", "x.png"}, "--svg writes a .svg file, not 'x.png'");
        run("--plot named jpg", {"--plot", "x.jpg"}, "--plot writes a .svg or a .png file");

        // A complete line with an output of its own, so that the bad value a row appends is the
        // only thing to refuse. The same goes for the map below.
        const QStringList sweep = {"sweep", "MM", "140", "150", "1", "--csv", "s.csv"};
        const QStringList map = {"map", "M", "128", "132", "3", "MM", "148", "152", "3",
                                 "--png", "m.png"};
        // Like `run`, for a command with a name: the line then points to that command's help, as
        // in "(see 'orbelle-cli sweep --help')".
        const auto in = [](const char* name, const QString& command, const QStringList& arguments,
                           const QString& message) {
            QTest::addRow("%s", name) << arguments << usageLine(message, command);
        };
        in("sweep, a fixed parameter", "sweep", sweep + QStringList{"--pc", "abc"},
           "--pc: 'abc' is not a number");
        // Both values are bad and --pc is typed first, yet --f2 is the one reported: the
        // parameters are looked at in their own order, where f2 stands before pc.
        in("sweep, the first of two in their order", "sweep",
           sweep + QStringList{"--pc", "x", "--f2", "y"}, "--f2: 'y' is not a number");
        // A bound is given by its place on the line, so there is no option for the message to
        // name.
        in("sweep, a bound", "sweep", {"sweep", "MM", "140", "x", "1", "--csv", "s.csv"},
           "'x' is not a number");
        in("sweep --jobs", "sweep", sweep + QStringList{"--jobs", "0"},
           "--jobs takes a whole number from 1 to 1024");
        in("sweep --size", "sweep", sweep + QStringList{"--plot", "p.svg", "--size", "-3"},
           "--size takes a whole number of pixels from 1 to 16384");
        in("sweep --dpi", "sweep", sweep + QStringList{"--plot", "p.png", "--dpi", "0"},
           "--dpi takes a whole number from 1 to 100000");
        in("sweep --background", "sweep",
           sweep + QStringList{"--plot", "p.png", "--background", "none"},
           "--background takes white or transparent");
        in("sweep --plot", "sweep", sweep + QStringList{"--plot", "p.jpg"},
           "--plot writes a .svg or a .png file");
        in("map, a fixed parameter", "map", map + QStringList{"--C", "abc"},
           "--C: 'abc' is not a number");
        in("map --jobs", "map", map + QStringList{"--jobs", "all"},
           "--jobs takes a whole number from 1 to 1024");
        in("map --measure", "map", map + QStringList{"--measure", "median"},
           "--measure takes mean, pair or class");
        in("map --size", "map", map + QStringList{"--size", "0"},
           "--size takes a whole number of pixels from 1 to 16384");
        // Although 1e3 is a number within the range, it is not accepted as a whole number: the
        // digits have to be written out.
        in("map --dpi", "map", map + QStringList{"--dpi", "1e3"},
           "--dpi takes a whole number from 1 to 100000");
        // The value's case counts; only "white" in small letters is accepted.
        in("map --background", "map", map + QStringList{"--background", "White"},
           "--background takes white or transparent");
        // The first nine elements are the command and its two axes. This leaves out the valid
        // --png, so that the bad name is the only one given.
        in("map --png", "map", map.mid(0, 9) + QStringList{"--png", "m.jpg"},
           "--png writes a .png file, not 'm.jpg'");
        in("map --svg", "map", map + QStringList{"--svg", "m.png"},
           "--svg writes a .svg file, not 'm.png'");
        in("analyse, a parameter", "analyse", {"analyse", "--pc", "abc"},
           "--pc: 'abc' is not a number");
        // The upper limit is itself a parameter, and the message names it instead of giving a
        // number.
        in("analyse --bands", "analyse", {"analyse", "--bands", "0"},
           "--bands takes a whole number from 1 to Imax");
        in("analyse --size", "analyse", {"analyse", "--png", "a.png", "--size", "99999"},
           "--size takes a whole number of pixels from 1 to 16384");
        // Here too a value with a leading dash belongs to the option before it, and is then
        // refused for its range.
        in("analyse --dpi", "analyse", {"analyse", "--png", "a.png", "--dpi", "-1"},
           "--dpi takes a whole number from 1 to 100000");
        in("analyse --background", "analyse", {"analyse", "--svg", "a.svg", "--background", ""},
           "--background takes white or transparent");
        in("analyse --png", "analyse", {"analyse", "--png", "a.svg"},
           "--png writes a .png file, not 'a.svg'");
        in("analyse --svg", "analyse", {"analyse", "--svg", "a.jpg"},
           "--svg writes a .svg file, not 'a.jpg'");
    }
    void aBadValueIsAUsageErrorNamingItsOption()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        refusedWith(arguments, line);
    }

    // One dash or two: "-MM 160" is "--MM 160", in every command, and a
    // one-letter option still takes its value attached.
    void oneDashReadsAsTwo_data()
    {
        QTest::addColumn<QStringList>("oneDash");
        QTest::addColumn<QStringList>("twoDashes");
        // The same without the options, which must read otherwise.
        QTest::addColumn<QStringList>("without");
        QTest::addRow("run -MM") << QStringList{"-MM", "160"} << QStringList{"--MM", "160"}
                                 << QStringList{};
        QTest::addRow("run -Imax and -stepsPerDegree")
            << QStringList{"-Imax", "300", "-stepsPerDegree", "2"}
            << QStringList{"--Imax", "300", "--stepsPerDegree", "2"}
            << QStringList{"--Imax", "300"};
        // The value may follow a one-letter name directly or after an equals sign. Both forms are
        // compared with the value given as a separate argument.
        QTest::addRow("run -M100") << QStringList{"-M100"} << QStringList{"--M", "100"}
                                   << QStringList{};
        QTest::addRow("run -M=100") << QStringList{"-M=100"} << QStringList{"--M", "100"}
                                    << QStringList{};
        // M is the swept parameter, which leaves MM free to be set as an option. The CSV goes to
        // the standard output because that is what the test compares.
        const QStringList sweep = {"sweep", "M", "129", "130", "1"};
        QTest::addRow("sweep -MM")
            << sweep + QStringList{"-MM", "160", "-Imax", "300", "-csv", "-"}
            << sweep + QStringList{"--MM", "160", "--Imax", "300", "--csv", "-"}
            << sweep + QStringList{"--Imax", "300", "--csv", "-"};
        const QStringList downward = {"sweep", "MM", "151", "149", "-0.5"};
        // The step -0.5 has to be read as a number and not as an option. The third line changes
        // --Imax from 200 to 300 instead of leaving it out, which is enough to make its output
        // differ.
        QTest::addRow("sweep downward, a negative step")
            << downward + QStringList{"-Imax", "200", "--csv", "-"}
            << downward + QStringList{"--Imax", "200", "--csv", "-"}
            << downward + QStringList{"--Imax", "300", "--csv", "-"};
        // M and A are the axes here, and MM is again the option. The picture goes to a file, while
        // the CSV on the standard output carries the comparison.
        const QStringList map = {"map", "M", "129", "130", "2", "A", "20", "21", "2"};
        QTest::addRow("map -MM")
            << map + QStringList{"-MM", "160", "-Imax", "200", "--png", "m.png", "--csv", "-"}
            << map + QStringList{"--MM", "160", "--Imax", "200", "--png", "m.png", "--csv", "-"}
            << map + QStringList{"--Imax", "200", "--png", "m.png", "--csv", "-"};
        QTest::addRow("analyse -MM") << QStringList{"analyse", "-MM", "160", "-Imax", "300"}
                                     << QStringList{"analyse", "--MM", "160", "--Imax", "300"}
                                     << QStringList{"analyse", "--Imax", "300"};
    }
    void oneDashReadsAsTwo()
    {
        QFETCH(QStringList, oneDash);
        QFETCH(QStringList, twoDashes);
        QFETCH(QStringList, without);
        // The three runs share a folder and may overwrite each other's m.png. That does no harm,
        // as only what they print is compared.
        QTemporaryDir dir;
        const RawResult one = runRaw(dir.path(), oneDash);
        const RawResult two = runRaw(dir.path(), twoDashes);
        const RawResult other = runRaw(dir.path(), without);
        QVERIFY2(one.status == 0, qPrintable(one.err));
        QVERIFY2(two.status == 0, qPrintable(two.err));
        QVERIFY2(other.status == 0, qPrintable(other.err));
        // Two empty outputs would be equal as well and would prove nothing.
        QVERIFY(!two.out.isEmpty());
        QCOMPARE(one.out, two.out);
        // Without this, an option that both forms silently ignored would pass: the first two
        // outputs would agree because neither had used the value.
        QVERIFY(other.out != two.out);
    }

    // A name that is no parameter's, positional or option, is refused with
    // the names that are.
    void anUnknownNameListsTheParameters_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("command");
        // The name as the message quotes it, without its dashes: "--Mx" has to appear as 'Mx'.
        QTest::addColumn<QString>("named");
        QTest::addRow("sweep XX") << QStringList{"sweep", "XX", "1", "2", "1", "--csv", "s.csv"}
                                  << "sweep" << "'XX'";
        QTest::addRow("map Q") << QStringList{"map", "Q", "1", "2", "2", "M", "1", "2", "2",
                                              "--png", "m.png"}
                               << "map" << "'Q'";
        // Case counts in names: "mm" is not MM, just as "imax" in a row below is not Imax. The
        // first axis is valid, so the message has to be about the second.
        QTest::addRow("map, the second axis")
            << QStringList{"map", "M", "1", "2", "2", "mm", "1", "2", "2", "--png", "m.png"}
            << "map" << "'mm'";
        QTest::addRow("run --Mx") << QStringList{"--Mx", "3"} << "" << "'Mx'";
        QTest::addRow("run -Mxy, one dash") << QStringList{"-Imx", "3"} << "" << "'Imx'";
        QTest::addRow("sweep --Mx")
            << QStringList{"sweep", "MM", "1", "2", "1", "--Mx", "3", "--csv", "s.csv"} << "sweep"
            << "'Mx'";
        QTest::addRow("map --imax") << QStringList{"map", "M", "1", "2", "2", "MM", "1", "2", "2",
                                                   "--imax", "300", "--png", "m.png"}
                                    << "map" << "'imax'";
        QTest::addRow("analyse --Mx") << QStringList{"analyse", "--Mx", "3"} << "analyse" << "'Mx'";
    }
    void anUnknownNameListsTheParameters()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, command);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const ToolResult result = runToolIn(dir.path(), arguments);
        QCOMPARE(result.status, 2);
        const QString hint = command.isEmpty() ? QString() : "orbelle-cli " + command;
        QVERIFY2(isUsageHint(result.err, hint), qPrintable(result.err));
        QVERIFY2(result.err.contains(named), qPrintable(result.err));
        // The whole list is searched for as one text, so a name left out or put in another place
        // fails here.
        QVERIFY2(result.err.contains("the parameters are " + kParameterList),
                 qPrintable(result.err));
        QCOMPARE(entries(dir.path()), QStringList());
    }

    // "-" writes an output to standard output, the very bytes the file
    // would hold, and nothing else is printed there.
    void aDashWritesTheStandardOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("standardOutput"); // the name it is given
        // The option and its file name stay out of the arguments because the test runs each row
        // twice, once with the file and once with the name in the last column.
        QTest::addRow("run --csv") << QStringList{"--Imax", "200"} << "--csv" << "o.csv" << "-";
        QTest::addRow("run --png") << QStringList{"--Imax", "200", "--size", "120"} << "--png"
                                   << "o.png" << "-";
        QTest::addRow("run --svg") << QStringList{"--Imax", "200"} << "--svg" << "o.svg" << "-";
        QTest::addRow("sweep --csv") << commands()[1].base << "--csv" << "o.csv" << "-";
        QTest::addRow("map --png") << commands()[2].base << "--png" << "o.png" << "-";
        // The CSV is the output under test; m.png is an ordinary file that both runs write beside
        // it.
        QTest::addRow("map --csv") << commands()[2].base + QStringList{"--png", "m.png"} << "--csv"
                                   << "o.csv" << "-";
        QTest::addRow("analyse --csv") << commands()[3].base << "--csv" << "o.csv" << "-";
        QTest::addRow("analyse --svg") << commands()[3].base << "--svg" << "o.svg" << "-";
        // Its other names too: then nothing else is printed there either.
        QTest::addRow("analyse --csv /dev/stdout")
            << commands()[3].base << "--csv" << "o.csv" << "/dev/stdout";
        QTest::addRow("run --csv /dev/fd/1") << QStringList{"--Imax", "200"} << "--csv" << "o.csv"
                                             << "/dev/fd/1";
    }
    void aDashWritesTheStandardOutput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, option);
        QFETCH(QString, file);
        QFETCH(QString, standardOutput);
        QTemporaryDir toFile;
        QTemporaryDir toDash;
        // Each run has its own folder, so a file from the first cannot be taken for one that the
        // second wrote.
        const RawResult written = runRaw(toFile.path(), arguments + QStringList{option, file});
        QVERIFY2(written.status == 0, qPrintable(written.err));
        const RawResult dashed =
            runRaw(toDash.path(), arguments + QStringList{option, standardOutput});
        QVERIFY2(dashed.status == 0, qPrintable(dashed.err));
        QCOMPARE(dashed.err, QString());
        const QByteArray bytes = contents(QDir(toFile.path()).filePath(file));
        // An empty file and an empty standard output would otherwise compare equal.
        QVERIFY(!bytes.isEmpty());
        // A picture may say how it was made, and so name its file.
        if (file.endsWith(".png")) {
            // The eight bytes every PNG file begins with. Any line printed ahead of the picture
            // would push them from the start.
            QVERIFY(dashed.out.startsWith("\x89PNG\r\n\x1a\n"));
            // Comparing the decoded images takes in size, format and pixels but not the texts
            // stored beside them, where the two runs may differ.
            QCOMPARE(QImage::fromData(dashed.out, "PNG"), QImage::fromData(bytes, "PNG"));
        } else if (file.endsWith(".svg")) {
            QCOMPARE(drawing(dashed.out), drawing(bytes));
        } else {
            // A CSV is compared byte for byte, so a single extra line on the standard output fails
            // here.
            QCOMPARE(dashed.out, bytes);
        }
        // No file named "-", nor the output's own.
        QVERIFY(!entries(toDash.path()).contains("-"));
        // Other files are allowed: the row for the map's CSV leaves m.png in this folder.
        QVERIFY(!entries(toDash.path()).contains(file));
    }

    // Standard output takes one output at most, whatever names it, and no
    // progress lines beside it.
    void theStandardOutputTakesOneOutput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line");
        // The same message for all commands; only the help that the line points to changes.
        const QString once = QStringLiteral("only one output can go to the standard output");
        QTest::addRow("run, two dashes") << QStringList{"--csv", "-", "--png", "-"}
                                         << usageLine(once, {});
        QTest::addRow("sweep, two dashes")
            << commands()[1].base + QStringList{"--csv", "-", "--json", "-"}
            << usageLine(once, "sweep");
        QTest::addRow("map, two dashes")
            << commands()[2].base + QStringList{"--png", "-", "--csv", "-"}
            << usageLine(once, "map");
        QTest::addRow("analyse, two dashes")
            << commands()[3].base + QStringList{"--svg", "-", "--csv", "-"}
            << usageLine(once, "analyse");
        // The two names differ but lead to the same stream, so comparing the names as text would
        // not be enough to refuse this line.
        QTest::addRow("a dash and /dev/stdout")
            << QStringList{"--csv", "-", "--svg", "/dev/stdout"} << usageLine(once, {});
        // Progress lines would end up among the bytes of the CSV. The stream is again recognised
        // under its other name, and the next row has the dash give the same message.
        QTest::addRow("progress lines and /dev/fd/1")
            << QStringList{"--progress", "--csv", "/dev/fd/1"}
            << usageLine("--progress prints to the standard output, which an output already takes", {});
        QTest::addRow("progress lines and a dash")
            << QStringList{"--progress", "--csv", "-"}
            << usageLine("--progress prints to the standard output, which an output already takes", {});
        // Refused even though it is the only output: --plot chooses between SVG and PNG by the
        // suffix, and "-" has none.
        QTest::addRow("a plot, whose name is its format")
            << QStringList{"--plot", "-"}
            << usageLine("--plot writes a .svg or a .png file and takes its format from the name, "
                         "which '-' does not give",
                         {});
    }
    void theStandardOutputTakesOneOutput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        refusedWith(arguments, line);
    }

    // The options shared by the commands mean the same in each: a picture
    // option is refused, in the same words, only where no such picture is.
    void sharedOptionsMeanTheSameInEveryCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refusal"); // the message's start, empty when accepted
        for (const Command& c : commands()) {
            const QByteArray name = label(c).toUtf8();
            // Adds a row such as "map, --fit": the command's base with the extra options behind
            // it. An empty refusal marks a line that has to be accepted.
            const auto row = [&](const char* what, const QStringList& extra,
                                 const QString& refusal) {
                QTest::addRow("%s, %s", name.constData(), what)
                    << c.base + extra << c.name << refusal;
            };
            // The map's list is empty, so it gets none of these rows.
            if (!c.noPicture.isEmpty()) {
                // The text stops after "give " because the test compares only how the message
                // begins; the options named after that are left open.
                row("--size without a picture", c.noPicture + QStringList{"--size", "300"},
                    "--size is for pictures; give ");
                row("--background without a picture",
                    c.noPicture + QStringList{"--background", "transparent"},
                    "--background is for pictures; give ");
                // A JSON file alone is output enough, and needs no picture beside it.
                row("--json alone", {"--json", "o.json"}, {});
            }
            row("--size with a picture", c.png + QStringList{"--size", "300"}, {});
            row("--background with a picture", c.svg + QStringList{"--background", "transparent"},
                {});
            // An SVG picture is there, so the refusal is about its format and not about a missing
            // picture.
            row("--dpi without a PNG", c.svg + QStringList{"--dpi", "300"},
                "--dpi is for PNG pictures; give ");
            row("--dpi with a PNG", c.png + QStringList{"--dpi", "300"}, {});
            // A sweep uses --plot for both formats and can name only one here, which gives "--plot
            // O.PNG". The others have two options and get both: "--png O.PNG --svg O2.SVG". The
            // second name differs in more than its suffix.
            row("a picture's suffix in capitals",
                QStringList{c.png[0], c.png[1].toUpper()}
                    + (c.svg[0] != c.png[0] ? QStringList{c.svg[0], "O2.SVG"} : QStringList{}),
                {});
            row("--fit", c.png + QStringList{"--fit"},
                c.patterns ? QString()
                           : "--fit is for the pattern pictures of orbelle-cli and orbelle-cli "
                             "analyse");
        }
        // A plot is a picture but not one of a pattern, so --fit is refused although something is
        // drawn.
        QTest::addRow("run, --fit without a pattern picture")
            << QStringList{"--Imax", "200", "--plot", "p.svg", "--fit"} << QString()
            << "--fit is for pattern pictures; give --png or --svg";
        QTest::addRow("analyse, --fit without a picture")
            << QStringList{"analyse", "--Imax", "200", "--fit"} << "analyse"
            << "--fit is for pattern pictures; give --png or --svg";
    }
    void sharedOptionsMeanTheSameInEveryCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, command);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const ToolResult result = runToolIn(dir.path(), arguments);
        // For an accepted line the exit status is all that is checked. The checks below hold for
        // refusals only, hence the return.
        if (refusal.isEmpty()) {
            QVERIFY2(result.status == 0, qPrintable(result.err));
            return;
        }
        QCOMPARE(result.status, 2);
        // Only the start is compared, since the rows leave out how the message ends. The pointer
        // to the help at its end is checked separately.
        QVERIFY2(result.err.startsWith("orbelle-cli: " + refusal), qPrintable(result.err));
        QVERIFY2(isUsageHint(result.err, command.isEmpty() ? QString() : "orbelle-cli " + command),
                 qPrintable(result.err));
        QCOMPARE(entries(dir.path()), QStringList());
    }

    // Any output is enough for a sweep or a map; they need one.
    void whatEachCommandNeedsToWrite_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("refusal"); // the whole line, empty when it writes
        // The one file that has to be in the folder afterwards; empty where the line is refused.
        QTest::addColumn<QString>("written");
        QTest::addRow("sweep, a plot alone")
            << commands()[1].base + QStringList{"--plot", "p.svg"} << QString() << "p.svg";
        QTest::addRow("sweep, a CSV alone")
            << commands()[1].base + QStringList{"--csv", "s.csv"} << QString() << "s.csv";
        // The base alone names what to sweep but no output. The message lists every option that
        // would do, in a fixed order.
        QTest::addRow("sweep, nothing")
            << commands()[1].base
            << usageLine("sweep needs an output: --csv, --plot, --video, --json or --divergences", "sweep")
            << QString();
        QTest::addRow("map, a PNG alone")
            << commands()[2].base + QStringList{"--png", "m.png"} << QString() << "m.png";
        QTest::addRow("map, a CSV alone")
            << commands()[2].base + QStringList{"--csv", "m.csv"} << QString() << "m.csv";
        QTest::addRow("map, nothing")
            << commands()[2].base
            << usageLine("map needs an output: --png, --svg, --csv or --json", "map") << QString();
    }
    void whatEachCommandNeedsToWrite()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, refusal);
        QFETCH(QString, written);
        QTemporaryDir dir;
        const ToolResult result = runToolIn(dir.path(), arguments);
        // A refused line leaves the folder empty, and its whole message is compared, unlike in the
        // test before.
        if (!refusal.isEmpty()) {
            QCOMPARE(result.status, 2);
            QCOMPARE(result.err, refusal);
            QCOMPARE(entries(dir.path()), QStringList());
            return;
        }
        QVERIFY2(result.status == 0, qPrintable(result.err));
        // Exactly this file and no other: a temporary file left behind would fail here.
        QCOMPARE(entries(dir.path()), QStringList{written});
        QVERIFY(QFileInfo(dir.filePath(written)).size() > 0);
    }

    // The command a line records spells out every parameter, in words a
    // shell reads back as they were.
    void theCommandSpellsOutEveryParameter_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("command");
        // What was typed stays as it was, and the parameters not given follow with their values. A
        // single quote cannot stand inside single quotes, so the name is closed, an escaped quote
        // put in and the quotes opened again: 'it'\''s a file.csv'.
        QTest::addRow("run, a name to quote")
            << QStringList{"-MM", "160", "--Imax", "300", "--csv", "it's a file.csv"}
            << "orbelle-cli -MM 160 --Imax 300 --csv 'it'\\''s a file.csv' --f1 360 --f2 840 "
               "--f3 1440 --M 130 --A 21 --B 34 --C 55 --stepsPerDegree 1 --pc 84";
        // The added parameters go before "--", because what follows it is read by place. There -5
        // is a bound and not an option. MM is missing from the additions, as the sweep gives its
        // values.
        QTest::addRow("sweep, the swept one left out, options before --")
            << QStringList{"sweep", "-A=13", "--csv", "s.csv", "--", "MM", "-5", "5", "5"}
            << "orbelle-cli sweep -A=13 --csv s.csv --f1 360 --f2 840 --f3 1440 --M 130 --B 34 "
               "--C 55 --Imax 1200 --stepsPerDegree 1 --pc 84 -- MM -5 5 5";
        // The axes f1 and pc are not repeated as options. The dollar sign forces quotes around the
        // name, since a shell would otherwise put the value of HOME in its place.
        QTest::addRow("map, both mapped ones left out")
            << QStringList{"map", "f1", "1", "2", "2", "pc", "80", "84", "2", "--png", "$HOME.png",
                           "--jobs", "2"}
            << "orbelle-cli map f1 1 2 2 pc 80 84 2 --png '$HOME.png' --jobs 2 --f2 840 --f3 1440 "
               "--M 130 --MM 150 --A 21 --B 34 --C 55 --Imax 1200 --stepsPerDegree 1";
    }
    void theCommandSpellsOutEveryParameter()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, command);
        const CommandLineReading reading(bytesOf(arguments));
        // Has to come before the lines are asked for: a reading that was refused has no command
        // worth comparing.
        QVERIFY2(reading.verdict().proceeds(), reading.verdict().text().c_str());
        // Takes the first kind of line that is not null, and the analysis when the other three
        // are. The return type is written out because a lambda cannot deduce one from braces.
        const auto recorded = [&]() -> std::pair<std::string, std::string> {
            if (const SingleRunLine* line = reading.singleRun())
                return {line->command(), line->pictureOptions().command};
            if (const SweepLine* line = reading.sweep())
                return {line->command(), line->pictureOptions().command};
            if (const MapLine* line = reading.map())
                return {line->command(), line->pictureOptions().command};
            const AnalyseLine* line = reading.analyse();
            return {line->command(), line->pictureOptions().command};
        }();
        QCOMPARE(QString::fromStdString(recorded.first), command);
        // The picture options carry a copy of the command, which has to be the same text as the
        // line's own.
        QCOMPARE(QString::fromStdString(recorded.second), command);
    }

    // Run in a shell, the command a line records writes the same file
    // again.
    void theCommandMakesTheSameFileAgain_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        // The name holds a quote, a space and a dollar sign, each of which a shell would treat in
        // its own way if it were left bare.
        QTest::addRow("run")
            << QStringList{"-MM", "160", "--Imax", "300", "--csv", "it's a $file.csv"}
            << "it's a $file.csv";
        QTest::addRow("sweep")
            << QStringList{"sweep", "MM", "151", "149", "-0.5", "-Imax", "200", "--csv", "s.csv"}
            << "s.csv";
        // An unquoted semicolon would end the command in the shell, and the rest of the name would
        // be run as another.
        QTest::addRow("map") << QStringList{"map", "M", "129", "130", "2", "A", "20", "21", "2",
                                            "--Imax", "200", "--png", "m.png", "--csv", "m;.csv"}
                             << "m;.csv";
        QTest::addRow("analyse")
            << QStringList{"analyse", "--Imax", "300", "--bands", "3", "--csv", "a b.csv"}
            << "a b.csv";
    }
    void theCommandMakesTheSameFileAgain()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        const CommandLineReading reading(bytesOf(arguments));
        QVERIFY2(reading.verdict().proceeds(), reading.verdict().text().c_str());
        // Only one of the four kinds of line is there; the analysis is what remains when the first
        // three are null.
        std::string recorded;
        if (const SingleRunLine* line = reading.singleRun())
            recorded = line->command();
        else if (const SweepLine* line = reading.sweep())
            recorded = line->command();
        else if (const MapLine* line = reading.map())
            recorded = line->command();
        else
            recorded = reading.analyse()->command();
        const QString command = QString::fromStdString(recorded);

        // The first run gets the arguments directly, the second the recorded text through a shell.
        // With a folder for each, the second has to write the file itself.
        QTemporaryDir typed;
        const ToolResult first = runToolIn(typed.path(), arguments);
        QVERIFY2(first.status == 0, qPrintable(first.err));
        QTemporaryDir again;
        QProcess shell;
        shell.setWorkingDirectory(again.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The recorded command begins with the bare name "orbelle-cli", which the shell looks up
        // in PATH. The folder of the tool under test goes first, so that it is found before an
        // installed one; the old entries stay behind it.
        environment.insert("PATH", QFileInfo(QStringLiteral(ORBELLE_CLI)).absolutePath() + ':'
                                       + environment.value("PATH"));
        shell.setProcessEnvironment(environment);
        shell.start("/bin/sh", {"-c", command});
        QVERIFY(shell.waitForFinished(120000));
        // The shell ends with the exit code of the command it ran, so a line that it splits
        // wrongly or that the tool refuses shows here, with the reason.
        QVERIFY2(shell.exitCode() == 0, shell.readAllStandardError().constData());
        const QByteArray bytes = contents(QDir(typed.path()).filePath(file));
        // Two missing or empty files could otherwise pass as equal in the comparison below.
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(contents(QDir(again.path()).filePath(file)), bytes);
    }

    // Every command's help offers the options it takes, and only those.
    void theHelpListsEveryOption_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("absent");
        // What all four helps have in common, with the placeholder of each value, so a changed
        // placeholder fails as well as a missing option.
        const QStringList pictures = {"--size <N>", "--background <white|transparent>",
                                      "--dpi <n>", "--json <file>", "-M <number>",
                                      "--stepsPerDegree <number>", "-h, --help"};
        // The '-' in quotes looks for the explanation of the dash as an output name, not for an
        // option.
        QTest::addRow("run") << QString()
                             << pictures
                                    + QStringList{"--png <file>", "--svg <file>", "--csv <file>",
                                                  "--plot <file>", "--fit", "--progress",
                                                  "-v, --version", "'-'", "--video <file>",
                                                  "--fps <N>", "--seconds <S>"}
                             << QStringList{"--jobs", "--bands", "--measure"};
        // A sweep's --fit fits its video's frames.
        QTest::addRow("sweep") << "sweep"
                               << pictures + QStringList{"--csv <file>", "--plot <file>",
                                                         "--jobs <n>", "'-'", "--video <file>",
                                                         "--fps <N>", "--fit"}
                               << QStringList{"--png", "--svg", "--version", "--seconds"};
        QTest::addRow("map") << "map"
                             << pictures + QStringList{"--png <file>", "--svg <file>",
                                                       "--csv <file>", "--measure <mean|pair|class>",
                                                       "--jobs <n>", "'-'"}
                             << QStringList{"--fit", "--plot", "--version"};
        QTest::addRow("analyse") << "analyse"
                                 << pictures + QStringList{"--png <file>", "--svg <file>",
                                                           "--csv <file>", "--bands <n>", "--fit",
                                                           "'-'"}
                                 << QStringList{"--plot", "--jobs", "--version"};
    }
    void theHelpListsEveryOption()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, absent);
        const ToolResult help =
            runTool(command.isEmpty() ? QStringList{"--help"} : QStringList{command, "--help"});
        QCOMPARE(help.status, 0);
        for (const QString& option : offered)
            QVERIFY2(help.out.contains(option), qPrintable(option));
        // These are searched for in the whole text, without a placeholder: even a mention of
        // --plot in the description of another option would fail the map's row.
        for (const QString& option : absent)
            QVERIFY2(!help.out.contains(option), qPrintable(option));
        // Every option says what it does.
        static const QRegularExpression described(QStringLiteral("\\S\\s{2,}\\S"));
        // Option lines are those that begin with two spaces and a dash. The pattern asks for two
        // or more spaces between two other characters, so the indent does not count, and neither
        // does the single space in "--size <N>". A description placed on the next line would not
        // be enough.
        for (const QString& line : help.out.split('\n'))
            if (line.startsWith("  -"))
                QVERIFY2(line.contains(described), qPrintable(line));
    }
};

QTEST_MAIN(GrammarTest)
#include "grammar_test.moc"
