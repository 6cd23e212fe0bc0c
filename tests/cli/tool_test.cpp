/*
 * Runs the command line tool as a separate process and checks what a user or script can see of it:
 * exit status, both output streams and the files left in a folder. The statuses tested are 0 for
 * success, 1 for a run or a write that failed, 2 for a refused command line and 130 for an
 * interrupted one. Tests that need files work in a temporary folder of their own and often list it
 * afterwards, hidden files included, so a leftover temporary file fails them. Plain runs go
 * through the shared helpers, while tests that redirect or signal the tool drive QProcess
 * themselves.
 */
#include "cli/toolprocess.h"
#include "cli/toolwatch.h"

#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using Result = ToolResult;

// There are no data members: what a test needs it sets up within its own function, so the tests do
// not depend on the order they run in.
class ToolTest : public QObject {
    Q_OBJECT

private slots:
    // The mean covers elements 161 to 1200, which is 1040 of them. The expected text is 143010 /
    // 1040 written to full double precision, so a change in a single divergence shows.
    void printsTheAverageOfADefaultRun()
    {
        const Result result = runTool({});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QStringLiteral("137.5096153846154\n"));
        QCOMPARE(result.err, QString());
    }

    void readsPointDecimalsWhateverTheLocale()
    {
        // The test runs in a French locale, whose separator is a comma.
        const Result point = runTool({"--M", "137.5", "--MM", "137.5", "--Imax", "200"});
        QCOMPARE(point.status, 0);
        QCOMPARE(point.out, QStringLiteral("137.5\n"));
        const Result comma = runTool({"--M", "137,5"});
        // A number that cannot be read is a usage error, status 2, found before any run starts. A
        // fault during a run gives 1.
        QCOMPARE(comma.status, 2);
        QVERIFY2(comma.err.startsWith(QStringLiteral("orbelle-cli: --M: '137,5' is not a number")),
                 qPrintable(comma.err));
    }

    void printsEveryProgressLineThenTheAverage()
    {
        const Result result = runTool({"--progress", "--Imax", "8"});
        QCOMPARE(result.status, 0);
        // Progress starts with element 4, so Imax 8 gives five lines. The closing 0 is the average
        // line: no element from 161 on was grown, and a single run then prints 0.
        QCOMPARE(result.out, QStringLiteral("4   150\n5   130\n6   130\n7   150\n8   145\n0\n"));
    }

    void reportsRunFaultsInEnglish_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addRow("division by zero")
            << QStringList{"--Imax", "160"}
            << QStringLiteral("orbelle-cli: division by zero: the mean divides by Imax - 160, "
                              "which is 0\n");
        // 2001 is the first value past the limit of 2000, so this row tests the boundary itself.
        QTest::addRow("index out of range")
            << QStringList{"--Imax", "2001"}
            << QStringLiteral("orbelle-cli: index out of range: element 2001 is past the last "
                              "possible element (2000)\n");
        QTest::addRow("no steps per degree")
            << QStringList{"--stepsPerDegree", "0"}
            << QStringLiteral("orbelle-cli: division by zero: the step between candidate angles "
                              "is 1 / stepsPerDegree, and stepsPerDegree is 0 (element 4)\n");
        // The angle in the message can be traced: the default M of 130 plus -1440 is -1310.
        QTest::addRow("negative candidate")
            << QStringList{"--f3", "-1440"}
            << QStringLiteral("orbelle-cli: invalid argument: square root of a negative candidate "
                              "angle (-1310 degrees, element 4)\n");
        // The step would be 1e-17, while neighbouring doubles near 130 lie about 3e-14 apart.
        // Adding the step leaves the angle as it was, and a search that relied on it to advance
        // would never end.
        QTest::addRow("step too small")
            << QStringList{"--stepsPerDegree", "1e17"}
            << QStringLiteral("orbelle-cli: invalid argument: the step between candidate angles "
                              "(1 / stepsPerDegree) is too small to move the candidate angle on "
                              "(element 4)\n");
    }
    // Every row asks for a picture as well, so that there is an output file the failed run could
    // have left behind. The average must not be printed either.
    void reportsRunFaultsInEnglish()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString png = dir.filePath("pattern.png");
        const Result result = runTool(arguments + QStringList{"--png", png});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, message);
        // A failed run leaves neither the picture nor a temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void refusesBadCommandLinesWithAOneLineHint_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("unknown option") << QStringList{"--bogus"};
        QTest::addRow("missing value") << QStringList{"--png"};
        QTest::addRow("stray argument") << QStringList{"pattern.png"};
        QTest::addRow("size not a number") << QStringList{"--png", "a.png", "--size", "big"};
        QTest::addRow("size zero") << QStringList{"--png", "a.png", "--size", "0"};
        QTest::addRow("size without a picture") << QStringList{"--csv", "a.csv", "--size", "100"};
        // Qt's widget applications take -style off the command line for themselves. Here it has to
        // be refused like any unknown option.
        QTest::addRow("an option of Qt's") << QStringList{"-style", "fusion"};
        QTest::addRow("plot format") << QStringList{"--plot", "plot.pdf"};
        // Two outputs under one name would leave only one of them, so the clash is refused before
        // anything is drawn.
        QTest::addRow("same file twice") << QStringList{"--png", "a.png", "--svg", "a.png"};
        QTest::addRow("sweep without csv") << QStringList{"sweep", "MM", "140", "150", "1"};
        QTest::addRow("sweep unknown parameter")
            << QStringList{"sweep", "Q", "1", "2", "1", "--csv", "s.csv"};
        // Adding 1 to 150 never leads to 140. The reverse case, a negative step with falling
        // bounds, is accepted and tested in sweepRowsAgreeWithSingleRuns.
        QTest::addRow("sweep step the wrong way")
            << QStringList{"sweep", "MM", "150", "140", "1", "--csv", "s.csv"};
        QTest::addRow("sweep zero step")
            << QStringList{"sweep", "MM", "140", "150", "0", "--csv", "s.csv"};
        QTest::addRow("sweep bound not a number")
            << QStringList{"sweep", "MM", "140", "x", "1", "--csv", "s.csv"};
        // Only three of the four positional arguments are given, and --csv must not be taken for
        // the fourth.
        QTest::addRow("sweep missing step") << QStringList{"sweep", "MM", "140", "150", "--csv", "s.csv"};
        // MM cannot be swept and held at 3 at the same time.
        QTest::addRow("sweep swept parameter set")
            << QStringList{"sweep", "MM", "140", "150", "1", "--MM", "3", "--csv", "s.csv"};
        QTest::addRow("sweep help-all") << QStringList{"sweep", "--help-all"};
        QTest::addRow("sweep no jobs")
            << QStringList{"sweep", "MM", "140", "150", "1", "--jobs", "0", "--csv", "s.csv"};
        // Texts a run would fault on are refused before it.
        QTest::addRow("not a number") << QStringList{"--pc", "abc", "--png", "a.png"};
        // 1e999 has the form of a number but lies beyond the largest double, about 1.8e308.
        QTest::addRow("overflow") << QStringList{"--f1", "1e999", "--png", "a.png"};
    }
    void refusesBadCommandLinesWithAOneLineHint()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        // The rows name their files without a folder, so the tool has to run inside the temporary
        // one. Any file it wrote would land there and show in the listing below.
        const ToolResult result = runToolIn(dir.path(), arguments);
        QCOMPARE(result.status, 2);
        // No command is passed to the check, so a hint pointing to the help of the tool or of one
        // of its commands will do.
        QVERIFY2(isUsageHint(result.err), qPrintable(result.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void helpListsEveryParameterWithItsDefault()
    {
        const Result result = runTool({"--help"});
        QCOMPARE(result.status, 0);
        // The two lists are matched by position: a parameter added to one needs its default at the
        // same place in the other.
        const QStringList options = {"--f1", "--f2", "--f3", "-M", "--MM", "-A", "-B",
                                     "-C", "--Imax", "--stepsPerDegree", "--pc"};
        const QStringList defaults = {"360", "840", "1440", "130", "150", "21",
                                      "34", "55", "1200", "1", "84"};
        for (int k = 0; k < options.size(); ++k) {
            // Between the option and its default no parenthesis may occur, so the match cannot run
            // on into a later option and find the default there. Line breaks are allowed, since
            // the help text may wrap, even between the word default and its value.
            const QRegularExpression line(
                QStringLiteral("^  %1 <number>[^()]*\\(default\\s+%2\\)")
                    .arg(QRegularExpression::escape(options[k]), defaults[k]),
                QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
            QVERIFY2(line.match(result.out).hasMatch(), qPrintable(options[k]));
        }
        for (const char* command : {"orbelle-cli analyse", "orbelle-cli sweep", "orbelle-cli map"})
            QVERIFY2(result.out.contains(command), command);
        const Result sweepHelp = runTool({"sweep", "--help"});
        QCOMPARE(sweepHelp.status, 0);
        QVERIFY(sweepHelp.out.contains("sweep [options] PARAM FROM TO STEP"));
        QVERIFY(sweepHelp.out.contains("--jobs"));
    }

    void anUnwritableOutputIsAnErrorAndTouchesNothing()
    {
        QTemporaryDir dir;
        // Several levels of the path do not exist. The tool must report that and not create the
        // folders itself.
        const QString missing = dir.filePath("no/such/folder/pattern.png");
        Result result = runTool({"--png", missing});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("cannot write"), qPrintable(result.err));
        QVERIFY(!QFile::exists(missing));

        // A folder that refuses new files; as root nothing refuses, so the
        // target is a folder instead, which no file can replace.
        const QString locked = dir.filePath("locked");
        QVERIFY(QDir().mkpath(locked));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // For root the folder stays writable whatever its permissions say, and the target becomes
        // the folder itself. For anyone else it is a new file inside the folder, which the missing
        // write permission prevents.
        const QString target = QFileInfo(locked).isWritable() ? locked : locked + "/pattern.csv";
        result = runTool({"--csv", target});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("cannot write"), qPrintable(result.err));
        // The write permission is given back so that the temporary folder can be removed with all
        // it holds when the test ends.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
        // When the target was the folder itself, it must still be a folder and not have been
        // replaced by the CSV.
        QVERIFY(QFileInfo(locked).isDir());
        QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void aFailedWriteIsNeverASuccess()
    {
        // The average is the whole result of a plain run: losing it is a
        // failure.
        QProcess tool;
        // Opening /dev/full succeeds and every write to it fails for lack of space, so the error
        // only appears once the tool has its result and tries to deliver it.
        tool.setStandardOutputFile(QStringLiteral("/dev/full"));
        // The reason comes from the C library, in the user's language.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides the other locale variables, which makes the system's reason come out in
        // English and lets the test compare the whole message.
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(ORBELLE_CLI), QStringList{});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardError()),
                 QStringLiteral("orbelle-cli: cannot write the standard output: No space left on "
                                "device\n"));

        // A device is written in place, never replaced by a regular file.
        const Result full = runTool({"--csv", "/dev/full"});
        QCOMPARE(full.status, 1);
        QVERIFY2(full.err.startsWith("orbelle-cli: cannot write '/dev/full'"), qPrintable(full.err));
        // A file renamed over the device would turn it into a regular file, which a test run as
        // root could really bring about.
        QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile());
        const Result piped = runTool({"--Imax", "5", "--csv", "/dev/stdout"});
        QCOMPARE(piped.status, 0);
        // The first element has the angle 360 and an empty divergence, there being no element
        // before it to measure from.
        QVERIFY(piped.out.startsWith("index,angle,divergence,distance,x,y,radius,fill\n1,360,,"));
        // The header and five elements make six lines. A seventh would be the average, which is
        // not printed when an output is given.
        QCOMPARE(piped.out.count('\n'), 6);
    }

    void aFailedRunKeepsTheFileThatWasThere()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("pattern.csv");
        QVERIFY(runTool({"--Imax", "10", "--csv", csv}).status == 0);
        const QByteArray before = contents(csv);
        QVERIFY(!before.isEmpty());
        // Imax 160 faults, and it does so with the same target as the good run before. The old
        // file has to survive byte for byte, with no temporary file beside it.
        QCOMPARE(runTool({"--Imax", "160", "--csv", csv}).status, 1);
        QCOMPARE(contents(csv), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pattern.csv"});
    }

    void anInterruptedRunLeavesNoFileBehind()
    {
        QTemporaryDir dir;
        QProcess tool;
        // With 5000 steps per degree and 2000 elements the run lasts long enough to be stopped
        // halfway. The progress lines are what tells the test that it has begun.
        tool.start(QStringLiteral(ORBELLE_CLI),
                   {"--stepsPerDegree", "5000", "--Imax", "2000", "--progress", "--png",
                    dir.filePath("p.png")});
        // Once the first element is out, the run is under way.
        QVERIFY(tool.waitForReadyRead(60000));
        tool.terminate();
        QVERIFY(tool.waitForFinished(60000));
        // The tool has to catch the request and exit by itself with 130, the status shells give
        // for an interrupt (128 + 2), although terminate() sends SIGTERM.
        QCOMPARE(tool.exitCode(), 130);
        QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains("interrupted"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The longest names a folder takes are written like any other: the new
    // file's temporary name beside the target is short.
    void theLongestNamesAreWritten()
    {
        QTemporaryDir dir;
        // 251 letters and a suffix of four make 255, the usual limit for a file name. A temporary
        // name formed by adding to the target's would go past it.
        const QString csv = QString(251, 'c') + ".csv";
        const QString plot = QString(251, 'p') + ".svg";
        // The CSV is there beforehand and the plot is not, so one run covers both replacing a file
        // and creating one.
        QVERIFY(setContents(dir.filePath(csv), "old"));
        const Result result = runToolIn(dir.path(), {"--Imax", "200", "--csv", csv, "--plot", plot});
        QCOMPARE(result.status, 0);
        QVERIFY(contents(dir.filePath(csv)).startsWith("index,"));
        QVERIFY(contents(dir.filePath(plot)).contains("<svg"));
        QCOMPARE(entries(dir.path()), (QStringList{csv, plot}));
    }

    // The shell's redirection keeps what it held and what follows the tool.
    void standardOutputRedirectedToAFileIsWrittenInPlace()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath("log");
        QVERIFY(setContents(log, "before\n"));
        QProcess shell;
        // After the script, sh takes the next arguments as $0 and $1, here the tool and the log.
        // Passed this way, paths with spaces need no further quoting.
        shell.start("/bin/sh", {"-c", QString("\"$0\" --Imax 10 --csv /dev/stdout >> \"$1\"; echo after >> \"$1\""),
                                QStringLiteral(ORBELLE_CLI), log});
        QVERIFY(shell.waitForFinished(60000));
        // This is the status of the last command, the echo. Whether the tool did its part is read
        // from the log below.
        QCOMPARE(shell.exitCode(), 0);
        const QByteArray written = contents(log);
        // Truncating the log would lose the first line, and writing from a position of its own
        // could overwrite one. Both ends are checked for that reason.
        QVERIFY2(written.startsWith("before\nindex,") && written.endsWith("\nafter\n"),
                 written.constData());
        // before, the header, ten elements, after.
        QCOMPARE(written.count('\n'), 1 + 1 + 10 + 1);
    }

    void anEmptyFileNameIsAUsageError()
    {
        QTemporaryDir dir;
        // The SVG before it has a proper name, but the command line is refused as a whole and
        // x.svg must not appear either.
        const Result result = runToolIn(dir.path(), {"--svg", "x.svg", "--csv", ""});
        QCOMPARE(result.status, 2);
        QCOMPARE(result.err, QStringLiteral("orbelle-cli: --csv needs a file name ('-' for the "
                                            "standard output) (see 'orbelle-cli --help')\n"));
        QCOMPARE(entries(dir.path()), QStringList());
    }

    void aStopRequestEndsAnyWorkWithinAMoment_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("signal");
        // Each would run for hours: one element's search of 10^12
        // candidates, or of 10^8 steps per degree near the table's end.
        const QStringList hugeZone = {"--MM", "1e12", "--png", "out.png"};
        // The same work is stopped by each of the two signals, so a handler missing for one of
        // them is noticed.
        QTest::addRow("run, huge zone, SIGTERM") << hugeZone << SIGTERM;
        QTest::addRow("run, huge zone, SIGINT") << hugeZone << SIGINT;
        QTest::addRow("run, dense steps")
            << QStringList{"--Imax", "2000", "--stepsPerDegree", "1e8", "--csv", "out.csv"}
            << SIGTERM;
        // From 0 to 1e308 by 1e303 is about 100,000 values, nearly all with an enormous zone. The
        // request must end the whole sweep, not just the run in hand.
        QTest::addRow("sweep of huge zones")
            << QStringList{"sweep", "MM", "0", "1e308", "1e303", "--csv", "out.csv"} << SIGTERM;
        // Two values on each axis make four cells, and even the smallest MM among them is 1e11, so
        // no cell finishes quickly.
        QTest::addRow("map of huge zones")
            << QStringList{"map", "MM", "1e11", "1e12", "2", "M", "100", "120", "2", "--png",
                           "out.png"}
            << SIGINT;
        QTest::addRow("analyse, huge zone")
            << QStringList{"analyse", "--MM", "1e12", "--svg", "out.svg"} << SIGTERM;
    }

    void aStopRequestEndsAnyWorkWithinAMoment()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, signal);
        QTemporaryDir dir;
        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        tool.start(QStringLiteral(ORBELLE_CLI), arguments);
        QVERIFY(tool.waitForStarted());
        // The signal must not come too early: before the tool has its handlers in place, the
        // default action would kill it, and the test would fail for a reason that has nothing to
        // do with the search.
        QVERIFY2(ToolWatch::waitUntilWorking(tool), "the tool ended before its work was under way");
        ::kill(pid_t(tool.processId()), signal);
        // Minutes, or days, before the search could notice between
        // elements; a generous bound for a loaded or sanitized build.
        QVERIFY2(tool.waitForFinished(60000), "still running a minute after the request");
        // A process killed by the signal counts as a crash exit. A normal one shows that the tool
        // handled the request and came to its own end.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 130);
        QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains("interrupted"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void writesAValidSvgOfEveryCircle()
    {
        QTemporaryDir dir;
        const QString svg = dir.filePath("pattern.svg");
        const Result result = runTool({"--svg", svg, "--size", "500"});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QString()); // an output given: nothing on stdout
        QXmlStreamReader xml(contents(svg));
        int circles = 0;
        int filled = 0;
        QString width;
        while (!xml.atEnd()) {
            // End tags, text and the rest are skipped, so each element is counted once, at its
            // start tag.
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("svg"))
                width = xml.attributes().value("viewBox").toString();
            if (xml.name() == QLatin1String("circle"))
                ++circles;
            // The red fill is set on a group and not on the circles, so this counts groups. One is
            // enough for the check below.
            if (xml.name() == QLatin1String("g")
                && xml.attributes().value("fill") == QLatin1String("#ff0000"))
                ++filled;
        }
        // The loop also ends at malformed XML, since atEnd() is true after an error. Without this
        // check a file cut short could pass for a complete one.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(width, QStringLiteral("0 0 500 500"));
        // One circle for each element of a default run, whose Imax is 1200.
        QCOMPARE(circles, 1200);
        QVERIFY(filled > 0);
        // Well-formed XML need not be a drawing, so Qt's SVG renderer has to accept the file as
        // well.
        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
    }

    void plotsToSvgAndPng_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addRow("divergences as png") << QStringList{"--Imax", "400"} << "plot.png";
        QTest::addRow("divergences as svg") << QStringList{"--Imax", "400"} << "plot.svg";
        // The extension is in capitals here and must still select the PNG format. In the test it
        // takes the second branch, as any name not ending in .svg does.
        QTest::addRow("sweep as png")
            << QStringList{"sweep", "MM", "140", "160", "5", "--csv", "s.csv"} << "plot.PNG";
        QTest::addRow("sweep as svg")
            << QStringList{"sweep", "MM", "140", "160", "5", "--csv", "s.csv"} << "plot.svg";
    }
    void plotsToSvgAndPng()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QTemporaryDir dir;
        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        tool.start(QStringLiteral(ORBELLE_CLI), arguments + QStringList{"--plot", file});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QString path = dir.filePath(file);
        if (file.endsWith(".svg")) {
            QSvgRenderer renderer(path);
            QVERIFY(renderer.isValid());
            const QByteArray svg = contents(path);
            // Axis titles are text in the drawing.
            QVERIFY(svg.contains("divergence (°)"));
        } else {
            QImage image(path);
            QCOMPARE(image.size(), QSize(1200, 800));
            int coloured = 0;
            // Every fourth pixel each way gives 300 x 200 samples. White, black and grey have no
            // saturation, so a blank picture or one with bare axes counts none, and more than 50
            // hits mean that coloured data was drawn.
            for (int y = 0; y < image.height(); y += 4)
                for (int x = 0; x < image.width(); x += 4)
                    coloured += image.pixelColor(x, y).saturation() > 100;
            QVERIFY(coloured > 50);
        }
    }

    void sweepsGiveTheSameCsvOnOneThreadOrEight()
    {
        QTemporaryDir dir;
        const QString one = dir.filePath("one.csv");
        const QString eight = dir.filePath("eight.csv");
        // 45 degrees in steps of 1.5 make 30 steps and so 31 values, enough to keep eight threads
        // busy and let runs finish out of order.
        const QStringList sweep = {"sweep", "MM", "135", "180", "1.5", "--Imax", "600"};
        QCOMPARE(runTool(sweep + QStringList{"--jobs", "1", "--csv", one}).status, 0);
        QCOMPARE(runTool(sweep + QStringList{"--jobs", "8", "--csv", eight}).status, 0);
        const QByteArray csv = contents(one);
        // The files must be equal byte for byte: rows follow the order of the values, not the
        // order in which threads finish.
        QCOMPARE(contents(eight), csv);
        const QList<QByteArray> rows = csv.trimmed().split('\n');
        QCOMPARE(rows.size(), 32); // the header, then 135, 136.5, … 180
        QCOMPARE(rows[0], QByteArray("MM,mean,noMean,deviation,last,m,n,class,share,fault"));
        QVERIFY(rows[1].startsWith("135,"));
        QVERIFY(rows[2].startsWith("136.5,"));
        QVERIFY(rows[31].startsWith("180,"));
    }

    void sweepRowsAgreeWithSingleRuns()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("sweep.csv");
        QCOMPARE(runTool({"sweep", "Imax", "159", "161", "1", "--csv", csv}).status, 0);
        const QList<QByteArray> rows = contents(csv).trimmed().split('\n');
        QCOMPARE(rows.size(), 4);
        // 159: no element from 161 on, so no mean, whatever a single run
        // prints; 160: the division by zero, quoted whole.
        // 159 still grew a pattern, whose outermost band has its pair.
        QCOMPARE(rows[1], QByteArray("159,,no mean,,139,13,21,Fibonacci,0.6666666666666666,"));
        QCOMPARE(rows[2], QByteArray("160,,faulted,,136,,,faulted,,\"division by zero: the mean "
                                     "divides by Imax - 160, which is 0\""));
        // The second column is the mean, and the newline is added because a single run prints one.
        // Comparing text holds both to the same digits. Splitting at commas works here because
        // this row has no quoted fault message, unlike the one for 160.
        QCOMPARE(rows[3].split(',').value(1) + '\n', runTool({"--Imax", "161"}).out.toUtf8());
        // A sweep downward with a negative step, options first.
        QCOMPARE(runTool({"sweep", "--csv", csv, "-A", "21", "M", "131", "130", "-0.5"}).status, 0);
        const QList<QByteArray> down = contents(csv).trimmed().split('\n');
        // The header, then 131, 130.5 and 130: the end value belongs to the sweep in this
        // direction too.
        QCOMPARE(down.size(), 4);
        QVERIFY(down[2].startsWith("130.5,"));
        // The last row has M at 130, and -A was given its default of 21, so it must equal a run
        // without any arguments.
        QCOMPARE(down[3].split(',').value(1) + '\n', runTool({}).out.toUtf8());
    }
};

// With Qt's GUI module in use this main creates a GUI application, which the rendering classes
// above may need, whereas QTEST_GUILESS_MAIN would create only a core one.
QTEST_MAIN(ToolTest)
#include "tool_test.moc"
