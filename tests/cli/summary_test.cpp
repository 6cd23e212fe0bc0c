// The tool's outputs say how they were made: a JSON summary of every
// command that Python reads and that a rerun of its command line makes
// again, and pictures that carry the command line that draws them.
#include "cli/toolprocess.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/resource.h>

namespace {

// Debian's own interpreter: the one a user's scripts meet.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Text that does not parse gives a warning and an empty object, so the caller's own comparisons
// then fail on missing values.
QJsonObject parsed(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("%s", qPrintable(error.errorString()));
    return document.object();
}

// Trimming removes the final newline, which would otherwise add an empty row at the end. Row 0 is
// the header.
QList<QByteArray> csvRows(const QString& path)
{
    return contents(path).trimmed().split('\n');
}

// A JSON number as the CSV writes it: the fewest digits that read back.
QByteArray cell(const QJsonValue& value)
{
    // A null becomes an empty cell. A key that is missing altogether is undefined, not null, and
    // comes out as "0", so it does not pass for an empty cell.
    if (value.isNull())
        return {};
    if (value.isString())
        return value.toString().toUtf8();
    return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data fills the table for the
// slot of the same name. The tests start the built tool as a separate process and look at its exit
// status, its streams and the files it leaves.
class SummaryTest : public QObject {
    Q_OBJECT

private slots:
    void everyCommandSummarisesItself_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("fixed"); // the parameters not varied
        // There are eleven parameters. A plain run and an analysis vary none of them, the sweep
        // varies one and leaves 10, and the map varies two and leaves 9. The run has no columns to
        // compare because its mean is checked separately.
        QTest::addRow("single run") << QStringList{"--Imax", "400", "--csv", "out.csv"} << "run"
                                    << QStringList() << 11;
        QTest::addRow("sweep") << QStringList{"sweep", "MM", "140", "150", "2.5", "--Imax", "300",
                                              "--csv", "out.csv"}
                               << "sweep" << QStringList{"MM", "mean", "deviation", "last"} << 10;
        QTest::addRow("map") << QStringList{"map", "M", "128", "132", "3", "pc", "80", "84", "2",
                                            "--Imax", "300", "--csv", "out.csv"}
                             << "map" << QStringList{"M", "pc", "mean", "m", "n", "class", "rows"}
                             << 9;
        QTest::addRow("analyse") << QStringList{"analyse", "--Imax", "500", "--csv", "out.csv"}
                                 << "analyse"
                                 << QStringList{"band", "first", "last", "innerRadius",
                                                "outerRadius", "m", "n", "class", "rows",
                                                "share", "contacts", "mean", "A", "B", "C"}
                                 << 11;
    }
    void everyCommandSummarisesItself()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, command);
        QFETCH(QStringList, columns);
        QFETCH(int, fixed);
        QTemporaryDir dir;
        // The file names are relative, so both outputs land in the temporary folder the tool runs
        // in.
        const ToolResult result = runToolIn(dir.path(), arguments + QStringList{"--json", "out.json"});
        QCOMPARE(result.status, 0);
        const QString json = dir.filePath("out.json");

        // Python's json reads it, and finds what the tool wrote.
        QProcess python;
        // With -c, the argument after the script is sys.argv[1], here the path of the summary.
        python.start(kPython, {"-c",
                               "import json, sys\n"
                               "summary = json.load(open(sys.argv[1]))\n"
                               "print(summary['command'], summary['outcome'], "
                               "len(summary['parameters']))",
                               json});
        // The time is in milliseconds. The call also returns false when the interpreter could not
        // be started.
        QVERIFY(python.waitForFinished(60000));
        QCOMPARE(python.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()),
                 QStringLiteral("%1 completed %2\n").arg(command).arg(fixed));

        const QJsonObject summary = parsed(contents(json));
        QCOMPARE(summary.value("command").toString(), command);
        QVERIFY(summary.value("software").toString().startsWith("orbelle-cli "));
        // The key must be there and hold null: a missing key gives an undefined value, for which
        // isNull() is false.
        QVERIFY(summary.value("fault").isNull());
        // Every row of the table must give --Imax. Without it indexOf() returns -1, and the first
        // argument would be read as the number.
        QCOMPARE(summary.value("parameters").toObject().value("Imax").toDouble(),
                 arguments.at(arguments.indexOf("--Imax") + 1).toDouble());
        QStringList written;
        for (const QJsonValue& output : summary.value("outputs").toArray())
            written.append(output.toObject().value("file").toString());
        // The summary counts itself among the outputs, after the CSV.
        QCOMPARE(written, QStringList({"out.csv", "out.json"}));

        // Its numbers are the CSV's, row for row.
        const QList<QByteArray> rows = csvRows(dir.filePath("out.csv"));
        if (command == QLatin1String("run")) {
            // For a plain run the number to match is the mean the tool prints on standard output,
            // so a second run is made without files. Its Imax has to stay the same as in the
            // "single run" row.
            const ToolResult mean = runTool({"--Imax", "400"});
            QCOMPARE(cell(summary.value("mean")) + '\n', mean.out.toUtf8());
        } else {
            const QJsonArray table =
                summary.value(command == QLatin1String("analyse") ? "bands" : "rows").toArray();
            // The header line is not a row of data.
            QCOMPARE(table.size(), rows.size() - 1);
            const QList<QByteArray> header = rows[0].split(',');
            for (qsizetype r = 0; r < table.size(); ++r) {
                // The split knows nothing of quotes, so a quoted comma ahead of a compared column
                // would shift it.
                const QList<QByteArray> cells = rows[r + 1].split(',');
                for (const QString& column : columns) {
                    // Columns are looked up by name, so their order in the CSV does not matter.
                    // The position is checked before it is used, as a missing column gives -1.
                    const qsizetype at = header.indexOf(column.toUtf8());
                    QVERIFY2(at >= 0, qPrintable(column));
                    QCOMPARE(cell(table[r].toObject().value(column)), cells[at]);
                }
            }
        }

        // The command line it records makes the same summary again.
        const QString line = summary.value("commandLine").toString();
        QVERIFY(line.startsWith("orbelle-cli "));
        // The first summary is moved aside, so that the file read below can only come from the
        // rerun.
        QVERIFY(QFile::rename(json, dir.filePath("first.json")));
        QProcess shell;
        shell.setWorkingDirectory(dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The recorded line names the tool without a path. Putting the folder of the tool under
        // test first on PATH makes the shell find that one before any installed copy.
        environment.insert("PATH", QFileInfo(QStringLiteral(ORBELLE_CLI)).absolutePath() + ':'
                                       + environment.value("PATH"));
        shell.setProcessEnvironment(environment);
        // A shell runs the line, so the quoting it was recorded with is tested too.
        shell.start("/bin/sh", {"-c", line});
        QVERIFY(shell.waitForFinished(120000));
        QCOMPARE(shell.exitCode(), 0);
        // A key that a command's summary lacks is undefined on both sides and compares equal, so
        // the same four comparisons serve every command.
        QCOMPARE(parsed(contents(json)).value("rows"), summary.value("rows"));
        QCOMPARE(parsed(contents(json)).value("bands"), summary.value("bands"));
        QCOMPARE(parsed(contents(json)).value("mean"), summary.value("mean"));
        QCOMPARE(parsed(contents(json)).value("parameters"), summary.value("parameters"));
    }

    // A run that faults writes its summary, which says why, and none of
    // its other files.
    void aFaultedRunSummarisesItsFault()
    {
        QTemporaryDir dir;
        // Imax 160 makes the divisor 160 - 160 = 0. The "-" sends the summary to standard output,
        // so the folder shows whether the run left anything else.
        const ToolResult result = runToolIn(dir.path(), {"--Imax", "160", "--png", "p.png",
                                                         "--json", "-"});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, QStringLiteral("orbelle-cli: division by zero: the mean divides by "
                                            "Imax - 160, which is 0\n"));
        const QJsonObject summary = parsed(result.out.toUtf8());
        QCOMPARE(summary.value("outcome").toString(), QStringLiteral("faulted"));
        // As with fault above, the key stays in place and holds null.
        QVERIFY(summary.value("mean").isNull());
        const QJsonObject fault = summary.value("fault").toObject();
        QCOMPARE(fault.value("kind").toString(), QStringLiteral("divisionByZero"));
        QCOMPARE(fault.value("message").toString(),
                 QStringLiteral("division by zero: the mean divides by Imax - 160, which is 0"));
        // Hidden files are listed as well, so that a leftover temporary file with a leading dot
        // would be seen.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // It lists what was written: itself.
        const QJsonArray outputs = summary.value("outputs").toArray();
        // The PNG was asked for but not written, and so it must not be listed.
        QCOMPARE(outputs.size(), 1);
        QCOMPARE(outputs[0].toObject().value("option").toString(), QStringLiteral("json"));

        // A sweep's faulted runs are rows with their fault.
        const ToolResult sweep = runTool({"sweep", "Imax", "159", "161", "1", "--json", "-"});
        // The sweep visits 159, 160 and 161. The middle run faults, yet the sweep as a whole ends
        // with status 0, unlike the single run above.
        QCOMPARE(sweep.status, 0);
        const QJsonArray rows = parsed(sweep.out.toUtf8()).value("rows").toArray();
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows[0].toObject().value("fault").isNull());
        QCOMPARE(rows[1].toObject().value("fault").toObject().value("cause").toString(),
                 QStringLiteral("meanDivisorZero"));
    }

    void everyPictureRecordsItsCommand_data()
    {
        // Each row writes one picture, and the ending of its name decides below whether it is read
        // as PNG or as SVG.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addRow("pattern png") << QStringList{"--MM", "160", "--png", "p.png"} << "p.png";
        QTest::addRow("pattern svg") << QStringList{"--MM", "160", "--svg", "p.svg"} << "p.svg";
        QTest::addRow("divergence plot")
            << QStringList{"--MM", "160", "--plot", "d.png"} << "d.png";
        QTest::addRow("sweep plot")
            << QStringList{"sweep", "MM", "150", "160", "5", "--Imax", "300", "--plot", "s.svg"}
            << "s.svg";
        QTest::addRow("map png") << QStringList{"map", "M", "128", "132", "2", "MM", "148", "152",
                                                "2", "--Imax", "300", "--png", "m.png"}
                                 << "m.png";
        QTest::addRow("map svg") << QStringList{"map", "M", "128", "132", "2", "MM", "148", "152",
                                                "2", "--Imax", "300", "--svg", "m.svg"}
                                 << "m.svg";
        QTest::addRow("analysis")
            << QStringList{"analyse", "--MM", "160", "--png", "a.png"} << "a.png";
    }
    void everyPictureRecordsItsCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QTemporaryDir dir;
        QCOMPARE(runToolIn(dir.path(), arguments).status, 0);
        const QString path = dir.filePath(file);
        QString software;
        QString command;
        if (file.endsWith(".png")) {
            // A PNG carries the record as text entries, found by their keys. Decoding the image
            // afterwards shows that the picture itself is whole, not just its header.
            QImageReader reader(path);
            software = reader.text("Software");
            command = reader.text("Parameters");
            QVERIFY(!reader.read().isNull());
        } else {
            // The first <title> and <desc>: the drawing's own.
            QXmlStreamReader svg(contents(path));
            QString title;
            QString description;
            // The loop ends when both texts are found, at the end of the document, or on an XML
            // error, for which atEnd() is also true. That is why hasError() is asked afterwards.
            while (!svg.atEnd() && (title.isEmpty() || description.isEmpty())) {
                if (svg.readNext() != QXmlStreamReader::StartElement)
                    continue;
                // The test for an empty title keeps the first one, so a later title inside the
                // drawing does not replace it.
                if (svg.name() == QLatin1String("title") && title.isEmpty())
                    title = svg.readElementText();
                else if (svg.name() == QLatin1String("desc") && description.isEmpty())
                    description = svg.readElementText();
            }
            QVERIFY(!svg.hasError());
            QVERIFY(!title.isEmpty());
            const qsizetype made = description.indexOf("Made with ");
            QVERIFY2(made >= 0, qPrintable(description));
            // "Made with " is 10 characters long, so the text from made + 10 on begins with the
            // tool's name.
            software = description.mid(made + 10);
            // An SVG has no separate entry for the command, so it is looked for in the whole
            // description.
            command = description;
        }
        QVERIFY2(software.startsWith("orbelle-cli"), qPrintable(software));
        // The command as typed, every parameter spelled out.
        for (const QString& argument : arguments)
            QVERIFY2(command.contains(argument), qPrintable(command));
        // No row types --f1, --pc or --stepsPerDegree, so finding them shows that defaults are
        // written out. The space at the end makes the whole option name match: "--f1 " is not
        // found in "--f10 ".
        for (const char* parameter : {"--f1 ", "--pc ", "--stepsPerDegree ", "--Imax "})
            QVERIFY2(command.contains(QLatin1String(parameter)), qPrintable(command));
    }

    // Text needs no GUI: a run that prints its mean or writes CSVs and
    // summaries starts without a platform plugin; a picture loads one.
    void onlyPicturesLoadAPlatform_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("platform");
        QTest::addRow("the mean") << QStringList{"--Imax", "200"} << false;
        // Here the CSV goes to standard output and the summary to a file; neither may bring in a
        // platform plugin.
        QTest::addRow("a CSV and a summary")
            << QStringList{"--Imax", "200", "--csv", "-", "--json", "s.json"} << false;
        QTest::addRow("a sweep to CSV")
            << QStringList{"sweep", "MM", "149", "150", "1", "--Imax", "200", "--csv", "s.csv"}
            << false;
        QTest::addRow("the help") << QStringList{"--help"} << false;
        QTest::addRow("a picture") << QStringList{"--Imax", "200", "--png", "p.png"} << true;
        QTest::addRow("a map's picture") << QStringList{"map", "M", "129", "130", "2", "MM", "149",
                                                        "150", "2", "--Imax", "200", "--svg", "m.svg"}
                                         << true;
    }
    void onlyPicturesLoadAPlatform()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, platform);
        QTemporaryDir dir;
        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        // The variable is added to the inherited environment, so that the tool keeps whatever else
        // it needs to start.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This variable makes Qt report its plugin loading on standard error, where the platform
        // plugin's name can be searched for.
        environment.insert("QT_DEBUG_PLUGINS", "1");
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(ORBELLE_CLI), arguments);
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        // The comparison works in both directions: text commands must not mention the plugin, and
        // pictures must.
        QCOMPARE(err.contains(QLatin1String("offscreen")), platform);
    }

    // A picture too large for the memory is said to be so before any run,
    // for a plot as for a pattern.
    void aPictureTooLargeForTheMemoryCostsNoRun_data()
    {
        // The message is the whole of standard error, newline included. Plots and patterns word it
        // differently.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addRow("divergence plot")
            << QStringList{"--size", "16384", "--plot", "d.png"}
            << "orbelle-cli: not enough memory for a plot 16384 pixels wide\n";
        QTest::addRow("sweep plot")
            << QStringList{"sweep", "stepsPerDegree", "20000", "20001", "1", "--Imax", "2000",
                           "--size", "16384", "--plot", "s.png"}
            << "orbelle-cli: not enough memory for a plot 16384 pixels wide\n";
        QTest::addRow("pattern")
            << QStringList{"--size", "16384", "--png", "p.png"}
            << "orbelle-cli: not enough memory for a 16384-pixel picture\n";
    }
    void aPictureTooLargeForTheMemoryCostsNoRun()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves far more address space than the limit set here");
#endif
        QTemporaryDir dir;
        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        // The modifier runs in the child between fork and exec, so the limit binds the tool and
        // not this test. Code here must keep to calls that are allowed at that point, such as
        // setrlimit().
        tool.setChildProcessModifier([] {
            // 700 << 20 is 734,003,200 bytes, set as both the soft and the hard limit. A picture
            // of 16384 by 16384 pixels at four bytes each would take 1,073,741,824 bytes and
            // cannot fit.
            const rlimit space{rlim_t{700} << 20, rlim_t{700} << 20};
            setrlimit(RLIMIT_AS, &space);
        });
        tool.start(QStringLiteral(ORBELLE_CLI), arguments);
        // The sweep's runs would take minutes: the answer must come first.
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(tool.readAllStandardError()), message);
        // No picture may be left behind, not even a partial or hidden one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A poster of the full table: with --fit nothing is cut off, there is
    // background all round, and the outlines are not six pixels wide.
    void aFittedPosterKeepsThePatternWhole()
    {
        QTemporaryDir dir;
        const QString cut = dir.filePath("cut.png");
        const QString fit = dir.filePath("fit.png");
        // The two commands differ in --fit alone, so a difference between the pictures comes from
        // that option.
        QCOMPARE(runTool({"--Imax", "2000", "--size", "2000", "--png", cut}).status, 0);
        QCOMPARE(runTool({"--Imax", "2000", "--size", "2000", "--fit", "--png", fit}).status, 0);
        // Counts the pixels on the four edges that are not exactly white, so faint antialiasing
        // counts as ink; a corner is counted twice. One index runs along both directions, which
        // requires a square picture.
        const auto inkAtEdges = [](const QImage& image) {
            int ink = 0;
            for (int k = 0; k < image.width(); ++k)
                for (const QPoint point : {QPoint(k, 0), QPoint(k, image.height() - 1),
                                           QPoint(0, k), QPoint(image.width() - 1, k)})
                    ink += image.pixelColor(point) != QColor(Qt::white) ? 1 : 0;
            return ink;
        };
        const QImage cutImage(cut);
        const QImage fitImage(fit);
        // The size comes first: a picture that failed to load has width 0, and inkAtEdges() would
        // return 0 for it as if its edges were clear. The loops below also rely on 2000 pixels
        // each way.
        QCOMPARE(fitImage.size(), QSize(2000, 2000));
        // Without --fit the pattern must reach the edge; otherwise the zero expected for the
        // fitted picture would show nothing.
        QVERIFY(inkAtEdges(cutImage) > 0);
        QCOMPARE(inkAtEdges(fitImage), 0);
        // Within a margin of 2 % on every side, something is drawn near
        // each edge: the pattern fills the picture.
        const int margin = 40;
        // The margin of 40 is 2 % of 2000. Bands twice as deep are searched, so on the left
        // columns 0 to 79 and on the right 1999 down to 1920 must hold some ink.
        bool left = false, right = false, top = false, bottom = false;
        // Every other line along the edge is enough to find the pattern, and halves the pixels
        // read.
        for (int k = 0; k < 2000; k += 2) {
            for (int d = 0; d < 2 * margin; ++d) {
                left = left || fitImage.pixelColor(d, k) != QColor(Qt::white);
                right = right || fitImage.pixelColor(1999 - d, k) != QColor(Qt::white);
                top = top || fitImage.pixelColor(k, d) != QColor(Qt::white);
                bottom = bottom || fitImage.pixelColor(k, 1999 - d) != QColor(Qt::white);
            }
        }
        QVERIFY(left && right && top && bottom);
    }
};

// QTEST_MAIN supplies main() for this class. The class is declared in a source file with Q_OBJECT,
// so the code moc generates for it has to be included below, after the declaration.
QTEST_MAIN(SummaryTest)
#include "summary_test.moc"
