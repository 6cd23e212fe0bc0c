// orbelle-cli map --refine: the map refined where it changes, against the
// full map of the same final size; its run record; its options; a stop
// request.
#include "cli/toolprocess.h"
#include "cli/toolwatch.h"

#include "mapgrid.h"
#include "mappicture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

using Result = ToolResult;

// A CSV's lines after the header; its header apart.
QStringList csvLines(const QString& path, QString* header = nullptr)
{
    // SkipEmptyParts drops the empty piece after the last line break, which would otherwise count
    // as a row.
    QStringList lines = QString::fromUtf8(contents(path)).split('\n', Qt::SkipEmptyParts);
    // An empty file gives no lines and leaves the header untouched; first() and removeFirst()
    // below need at least one line.
    if (lines.isEmpty())
        return lines;
    if (header)
        *header = lines.first();
    lines.removeFirst();
    return lines;
}

// A refined map's line without its run column, and that column.
QString withoutRun(const QString& line)
{
    // The run column is the last one, so cutting at the last comma holds even when a quoted field
    // before it contains commas.
    return line.left(line.lastIndexOf(','));
}

bool wasRun(const QString& line)
{
    // The comma is part of the match, so a last field such as 11 does not pass for 1.
    return line.endsWith(QLatin1String(",1"));
}

// The fields before the first quoted one: the values, mean and noMean.
QStringList leadingFields(const QString& line)
{
    // Cutting at the first quote before splitting keeps commas inside quoted text from shifting
    // the fields. By the header, index 2 is the mean, 3 noMean and 6 the class.
    return line.left(line.indexOf('"')).split(',');
}

// The two places take the names of the axes, first and second. A refined map's header is this one
// with ",run" added at its end.
const QString kPlainHeader = QStringLiteral(
    "%1,%2,mean,noMean,m,n,class,rows,arms,share,neighbourShare,fault");

} // namespace

// Most slots run the tool as a process and compare the files it leaves; the last one draws a
// hand-made grid directly. Each slot that runs the tool does so in a temporary folder of its own,
// so the slots do not depend on one another's files.
class RefineTest : public QObject {
    Q_OBJECT

private slots:
    void aMapWhereNothingChangesRunsItsStartAndEqualsTheFullMap()
    {
        // The marking periods colour the circles and change no run: every
        // cell is alike, so only the starting grid runs, and every filled
        // cell is the full map's.
        QTemporaryDir dir;
        // Each level halves the step of an axis, so 5 values become 9, 17 and then 33: (5 - 1) *
        // 2^3 + 1. The full map is therefore asked for with 33 values per axis.
        const Result refined = runToolIn(dir.path(), {"map", "A", "1", "33", "5", "B", "1", "33", "5",
                                                      "--refine", "3", "--measure", "class",
                                                      "--csv", "refined.csv"});
        QCOMPARE(refined.status, 0);
        const Result full = runToolIn(dir.path(), {"map", "A", "1", "33", "33", "B", "1", "33",
                                                   "33", "--csv", "full.csv"});
        QCOMPARE(full.status, 0);
        QString header;
        const QStringList lines = csvLines(dir.filePath("refined.csv"), &header);
        const QStringList fullLines = csvLines(dir.filePath("full.csv"));
        QCOMPARE(header, kPlainHeader.arg("A", "B") + ",run");
        // Checked before the loop, which uses one index for both lists.
        QCOMPARE(lines.size(), 33 * 33);
        QCOMPARE(fullLines.size(), 33 * 33);
        int runs = 0;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            // Compared as text, so a filled cell must match the full map's line in every column,
            // down to how its numbers are written.
            QCOMPARE(withoutRun(lines[k]), fullLines[k]);
            const bool start = (k / 33) % 8 == 0 && (k % 33) % 8 == 0;
            QCOMPARE(wasRun(lines[k]), start);
            runs += wasRun(lines[k]) ? 1 : 0;
        }
        // The starting indices 0, 8, 16, 24 and 32 on each axis give 5 * 5 runs.
        QCOMPARE(runs, 25);
    }

    void aRegionOfOneClassRunsItsStartAndHasTheFullMapsClasses()
    {
        // Over M 100 to 110 by MM 150 to 160 every pattern is disordered:
        // the class map runs its starting grid and no more, and each cell
        // has the full map's class; the cells run are the full map's.
        QTemporaryDir dir;
        // Items 4 and 8 hold the place of the two counts, which the lambda below fills in on a
        // copy.
        const QStringList axes{"map", "M", "100", "110", "%1", "MM", "150", "160", "%1"};
        const auto map = [&axes](int count) {
            QStringList arguments = axes;
            arguments[4] = arguments[8] = QString::number(count);
            return arguments;
        };
        // 5 values refined over 3 levels must land on the 33 of the full map that follows.
        QCOMPARE(runToolIn(dir.path(), map(5) + QStringList{"--refine", "3", "--measure", "class",
                                                            "--csv", "refined.csv"})
                     .status,
                 0);
        QCOMPARE(runToolIn(dir.path(), map(33) + QStringList{"--csv", "full.csv"}).status, 0);
        const QStringList lines = csvLines(dir.filePath("refined.csv"));
        const QStringList fullLines = csvLines(dir.filePath("full.csv"));
        QCOMPARE(lines.size(), 33 * 33);
        QCOMPARE(fullLines.size(), 33 * 33);
        int runs = 0;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const QStringList fields = leadingFields(lines[k]);
            const QStringList fullFields = leadingFields(fullLines[k]);
            // Values reached by halving steps must read the same as those of the full map, or the
            // lines compared would not be the same cell.
            QCOMPARE(fields.mid(0, 2), fullFields.mid(0, 2));
            // Naming the class also keeps the next comparison from passing on two missing fields,
            // as value() gives an empty string past the end.
            QCOMPARE(fields.value(6), QStringLiteral("disordered"));
            QCOMPARE(fields.value(6), fullFields.value(6));
            // Only cells that were run must match in full; a filled one is held to its axis values
            // and class alone, since its other numbers are not its own run's.
            if (wasRun(lines[k])) {
                ++runs;
                QCOMPARE(withoutRun(lines[k]), fullLines[k]);
            }
        }
        // The 5 * 5 starting cells and none added by a level.
        QCOMPARE(runs, 25);
    }

    void aBoundaryIsRunAtTheFinalLevelAndEveryCellIsTheFullMaps()
    {
        // Imax 96 to 352 by 8: below 160 no divergence enters the mean, at
        // 160 the mean divides by zero, above it there is a mean. A
        // tolerance wider than any mean leaves those boundaries alone to
        // refine, straight across A.
        QTemporaryDir dir;
        // Imax starts at 96, 160, 224, 288 and 352, a step of 64 that three levels bring down to
        // 8. The value 160 is thus on the starting grid, and its neighbours 152 and 168 are
        // reached only at the last level.
        const Result refined = runToolIn(
            dir.path(), {"map", "Imax", "96", "352", "5", "A", "1", "33", "5", "--refine", "3",
                         "--refine-tolerance", "1000", "--csv", "refined.csv", "--json",
                         "refined.json"});
        QCOMPARE(refined.status, 0);
        const Result full = runToolIn(dir.path(), {"map", "Imax", "96", "352", "33", "A", "1",
                                                   "33", "33", "--csv", "full.csv"});
        QCOMPARE(full.status, 0);
        const QStringList lines = csvLines(dir.filePath("refined.csv"));
        const QStringList fullLines = csvLines(dir.filePath("full.csv"));
        QCOMPARE(lines.size(), fullLines.size());
        int runs = 0;
        for (qsizetype k = 0; k < lines.size(); ++k) {
            const QStringList fields = leadingFields(lines[k]);
            const QStringList fullFields = leadingFields(fullLines[k]);
            // The same values, to the digit, and the same absence of a mean.
            QCOMPARE(fields.mid(0, 2), fullFields.mid(0, 2));
            // The mean itself, field 2, is left out here because a filled cell's may differ; cells
            // that were run have it compared with the whole line below.
            QCOMPARE(fields.value(3), fullFields.value(3));
            const int imax = fields[0].toInt();
            const int a = fields[1].toInt();
            // Both sides of both boundaries on the starting rows. As A
            // changes nothing, the boundaries are refined along Imax
            // alone: no row that the last level adds along A is run.
            if ((imax == 152 || imax == 160 || imax == 168) && (a - 1) % 8 == 0)
                QVERIFY2(wasRun(lines[k]), qPrintable(lines[k]));
            // A starts at 1 in steps of 8, and the levels bring the step to 4, 2 and 1. It stays
            // odd until the last level, so an even A can only come from there.
            if (a % 2 == 0)
                QVERIFY2(!wasRun(lines[k]), qPrintable(lines[k]));
            if (wasRun(lines[k])) {
                ++runs;
                QCOMPARE(withoutRun(lines[k]), fullLines[k]);
            }
        }
        // The check on even A still allows 17 * 33 = 561 runs of the 1089 cells; this bound, 544,
        // also requires cells to be spared along Imax.
        QVERIFY2(runs < lines.size() / 2, qPrintable(QString::number(runs)));

        // The summary says the same of each row, and counts them.
        const QJsonObject json =
            QJsonDocument::fromJson(contents(dir.filePath("refined.json"))).object();
        const QJsonObject refine = json["map"].toObject()["refine"].toObject();
        // The record keeps the grid as it was asked for, 5 by 5 with 3 levels, not the final 33 by
        // 33.
        QCOMPARE(refine["levels"].toInt(), 3);
        QCOMPARE(refine["xStartCount"].toInt(), 5);
        QCOMPARE(refine["yStartCount"].toInt(), 5);
        QCOMPARE(refine["tolerance"].toDouble(), 1000.0);
        QCOMPARE(refine["runs"].toInt(), runs);
        // Runs and filled cells together make up every row, so no cell is counted twice or left
        // out.
        QCOMPARE(refine["filled"].toInt(), int(lines.size()) - runs);
        const QJsonArray rows = json["rows"].toArray();
        // The rows are matched by position, so the summary must list the cells in the CSV's order.
        QCOMPARE(rows.size(), lines.size());
        for (qsizetype k = 0; k < rows.size(); ++k)
            QCOMPARE(rows[k].toObject()["run"].toBool(), wasRun(lines[k]));
    }

    void aPlainMapIsUnchanged_data()
    {
        // The row without extra options runs the same map twice, which shows that the output
        // repeats; a difference in the other row would then come from "--refine 0".
        QTest::addColumn<QStringList>("extra");
        QTest::addRow("no --refine") << QStringList();
        QTest::addRow("--refine 0") << QStringList{"--refine", "0"};
    }

    void aPlainMapIsUnchanged()
    {
        QFETCH(QStringList, extra);
        QTemporaryDir dir;
        // The list ends in --json so that the first item added to it becomes that option's file
        // name.
        const QStringList map{"map", "M", "128", "132", "3", "MM", "140", "150", "2", "--json"};
        QCOMPARE(runToolIn(dir.path(), map + QStringList{"plain.json", "--csv", "plain.csv"}).status, 0);
        QCOMPARE(runToolIn(dir.path(), map + QStringList{"other.json", "--csv", "other.csv"} + extra)
                     .status,
                 0);
        QString header;
        // 3 values of M by 2 of MM.
        QCOMPARE(csvLines(dir.filePath("other.csv"), &header).size(), 6);
        QCOMPARE(header, kPlainHeader.arg("M", "MM"));
        QCOMPARE(contents(dir.filePath("other.csv")), contents(dir.filePath("plain.csv")));
        QJsonObject plain = QJsonDocument::fromJson(contents(dir.filePath("plain.json"))).object();
        QJsonObject other = QJsonDocument::fromJson(contents(dir.filePath("other.json"))).object();
        // Looked for by name as well as through the comparison at the end, which two summaries
        // with the same stray key would pass.
        QVERIFY(!other["map"].toObject().contains("refine"));
        QVERIFY(!other["rows"].toArray().first().toObject().contains("run"));
        // The command lines and the files named aside.
        for (QJsonObject* summary : {&plain, &other}) {
            // These two differ by the file names and the extra option alone; what is left must be
            // equal.
            summary->remove("commandLine");
            summary->remove("outputs");
        }
        QCOMPARE(other, plain);
    }

    void refusesOptionsThatCannotHold_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // A map that is valid by itself, with 33 and 17 values, so that a refusal comes from the
        // options each row adds.
        const QStringList map{"map", "M", "100", "140", "33", "MM", "140", "180", "17", "--csv",
                              "out.csv"};
        QTest::addRow("negative levels")
            << map + QStringList{"--refine", "-1"}
            << "--refine takes a whole number of levels from 0 to 10, not '-1'";
        QTest::addRow("not a number")
            << map + QStringList{"--refine", "two"}
            << "--refine takes a whole number of levels from 0 to 10, not 'two'";
        // An axis needs 2 values to be split, and 10 levels already take 2 to 2^10 + 1 = 1025, the
        // most allowed.
        QTest::addRow("past any axis")
            << map + QStringList{"--refine", "11"}
            << "--refine takes a whole number of levels from 0 to 10, not '11'";
        // M would get 32 * 2^6 + 1 = 2049 values, while 5 levels give 32 * 2^5 + 1 = 1025, which
        // just fits. MM, with 16 * 2^6 + 1 = 1025, would still fit at 6, so the message names M.
        QTest::addRow("past the largest grid")
            << map + QStringList{"--refine", "6"}
            << "--refine 6 would give 2049 M values; a refined map has at most 1025 per axis: "
               "--refine 5 at most here";
        // With one value on each axis there is no step to halve.
        QTest::addRow("one run")
            << QStringList{"map", "M", "100", "140", "1", "MM", "140", "180", "1", "--csv",
                           "out.csv", "--refine", "2"}
            << "--refine splits cells: N1 or N2 needs 2 values at least";
        QTest::addRow("tolerance without --refine")
            << map + QStringList{"--refine-tolerance", "0.5"}
            << "--refine-tolerance is for a mean map refined: --refine with --measure mean";
        // This map is refined, so it is the measure alone that rules the tolerance out.
        QTest::addRow("tolerance of a pair map")
            << map + QStringList{"--refine", "2", "--measure", "pair", "--refine-tolerance", "0.5"}
            << "--refine-tolerance is for a mean map refined: --refine with --measure mean";
        QTest::addRow("negative tolerance")
            << map + QStringList{"--refine", "2", "--refine-tolerance", "-0.5"}
            << "--refine-tolerance takes degrees, 0 or more, not '-0.5'";
        // A picture is asked for too, leaving --refine as the only thing missing.
        QTest::addRow("runs shown without --refine")
            << map + QStringList{"--show-runs", "--png", "out.png"}
            << "--show-runs shows a refined map's runs: give --refine";
    }

    void refusesOptionsThatCannotHold()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const Result result = runToolIn(dir.path(), arguments);
        // Status 2 marks a command line that is refused, unlike the 130 of an interrupted run.
        QCOMPARE(result.status, 2);
        QVERIFY2(isUsageHint(result.err, "orbelle-cli map"), qPrintable(result.err));
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        // The refusal must come before any output is made; hidden files are listed so that a
        // temporary one left behind would show as well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void aStopRequestEndsARefinedMapAndWritesNothing()
    {
        // Zones so wide that no run of the starting grid ends by itself.
        QTemporaryDir dir;
        // If a check below returns early, the destructor of QProcess kills the tool, so it does
        // not run on after the test.
        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        tool.start(QStringLiteral(ORBELLE_CLI),
                   {"map", "MM", "1e11", "1e12", "3", "M", "100", "120", "3", "--refine", "2",
                    "--csv", "out.csv", "--json", "out.json"});
        QVERIFY(tool.waitForStarted());
        // A signal sent too early could end the process by its default action, before the tool is
        // ready to answer it.
        QVERIFY2(ToolWatch::waitUntilWorking(tool), "the tool ended before its work was under way");
        ::kill(pid_t(tool.processId()), SIGINT);
        QVERIFY2(tool.waitForFinished(60000), "still running a minute after the request");
        // A process killed by the signal itself would be reported as CrashExit; the tool has to
        // catch the request and exit by its own code.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        // The shell's convention for a stop by SIGINT: 128 + 2.
        QCOMPARE(tool.exitCode(), 130);
        QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains("interrupted"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void showRunsVeilsTheFilledCellsAlone()
    {
        // Built by hand, without running the tool, so which cells count as run is known exactly.
        MapGrid grid;
        grid.xs = {0, 1, 2};
        grid.ys = {0, 1};
        for (int k = 0; k < 6; ++k) {
            MapPoint point;
            point.mean = 130 + k;
            point.m = 34;
            point.n = 55;
            point.pairClass = PairClass::fibonacci;
            point.share = 0.66;
            grid.points.push_back(point);
        }
        // The second axis runs fastest: cell (i, j) is at i * 2 + j. The cells run are (0, 0), (1,
        // 1) and (2, 0), a pattern that would not match if the axes were swapped.
        grid.wasRun = {1, 0, 0, 1, 1, 0};
        PictureOptions plain;
        PictureOptions shown;
        shown.showRuns = true;
        for (const Pictures::MapMeasure measure :
             {Pictures::MapMeasure::mean, Pictures::MapMeasure::pairClass}) {
            // Both pictures come from the same grid and measure, so showRuns is all that can make
            // their colours differ.
            const MapPicture without(grid, measure, plain);
            const MapPicture with(grid, measure, shown);
            for (std::size_t i = 0; i < 3; ++i)
                for (std::size_t j = 0; j < 2; ++j) {
                    const QColor colour = without.cellColour(i, j);
                    const bool run = grid.wasRun[i * 2 + j] != 0;
                    QCOMPARE(with.cellColour(i, j), run ? colour : MapPicture::veiled(colour));
                    // Without this, a veil that changed nothing would pass the comparison above.
                    QVERIFY(MapPicture::veiled(colour) != colour);
                    // The veil must also be distinct from the paler shade, or the two could not be
                    // told apart in a picture.
                    QVERIFY(MapPicture::veiled(colour) != MapPicture::paler(colour));
                }
            QVERIFY(with.legendNames().contains("filled, not run"));
            QVERIFY(!without.legendNames().contains("filled, not run"));
        }
        // Every cell run: nothing veiled, nothing in the legend.
        grid.wasRun.assign(6, 1);
        QVERIFY(!MapPicture(grid, Pictures::MapMeasure::mean, shown)
                     .legendNames()
                     .contains("filled, not run"));
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included here; without it the
// meta-object would be undefined when linking.
QTEST_MAIN(RefineTest)
#include "refine_test.moc"
