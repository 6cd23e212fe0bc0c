// Runs whose numbers are the model's degenerate values complete as before,
// their standard output unchanged, and the tool says so: once on standard
// error ("orbelle-cli: warning: …", a batch once with its count), in the
// JSON summary's `warnings`, and for a zone too wide to end, before the run.
#include "cli/toolprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

// The trailing space belongs to the prefix: cutting kWarning.size() characters off a line leaves
// the bare message, the same text the JSON summary carries in `message`.
const QString kWarning = QStringLiteral("orbelle-cli: warning: ");

// Picks the warnings out of everything the tool wrote to standard error, in the order written and
// without their prefix. Lines that do not start with the prefix are dropped, so other text there
// does not disturb the counts the tests make.
QStringList warningLines(const QString& err)
{
    QStringList lines;
    for (const QString& line : err.split('\n', Qt::SkipEmptyParts))
        if (line.startsWith(kWarning))
            lines.append(line.mid(kWarning.size()));
    return lines;
}

// Reads the codes in array order. A summary with no `warnings` key gives the same empty list as
// one with an empty array, so a caller that cares must check for the array itself.
QStringList codesOf(const QJsonObject& summary)
{
    QStringList codes;
    for (const QJsonValue& warning : summary.value(QStringLiteral("warnings")).toArray())
        codes.append(warning.toObject().value(QStringLiteral("code")).toString());
    return codes;
}

} // namespace

// Qt Test calls each `_data` slot first and then runs the slot of the same name once for every row
// it added. QFETCH looks the columns up by name and type, so a renamed or retyped column has to
// change in both. Each row starts the real tool as a process of its own.
class RunWarningsTest : public QObject {
    Q_OBJECT

private slots:
    void saidOnceOnStandardError_data();
    void saidOnceOnStandardError();
    void summaryListsThem_data();
    void summaryListsThem();
    void plainRunKeepsItsOutput_data();
    void plainRunKeepsItsOutput();
    void wideZoneSaidBeforeTheRun_data();
    void wideZoneSaidBeforeTheRun();
};

void RunWarningsTest::saidOnceOnStandardError_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What the one warning line starts with; empty for none.
    QTest::addColumn<QString>("warning");

    // M stays at its default of 130, so of the values 120, 125, 130, 135 and 140 only the first
    // two lie below it: 2 of 5. MM 130 equals M and its zone is not counted as empty.
    const QStringList sweep{"sweep", "MM", "120", "140", "5", "--Imax", "300", "--csv", "-"};
    // Two values on each axis make four runs. Only M 140 with MM 145 has M below MM; 140 with 130,
    // 150 with 130 and 150 with 145 are empty: 3 of 4.
    const QStringList map{"map", "M", "140", "150", "2", "MM", "130", "145", "2",
                          "--Imax", "300", "--csv", "-"};
    QTest::addRow("default run") << QStringList{} << QString();
    QTest::addRow("default analyse") << QStringList{"analyse"} << QString();
    QTest::addRow("sweep of full zones")
        << QStringList{"sweep", "MM", "140", "150", "5", "--Imax", "300", "--csv", "-"}
        << QString();
    QTest::addRow("run, empty zone")
        << QStringList{"-M", "150", "-MM", "130"} << "the zone is empty (M 150 is above MM 130";
    // A negative step turns the condition round: the default M 130 below MM 150, a full zone for a
    // positive step, is now the empty case.
    QTest::addRow("run, empty zone of a negative step")
        << QStringList{"--stepsPerDegree", "-1"} << "the zone is empty (M 130 is below MM 150";
    QTest::addRow("run, Imax below 161")
        << QStringList{"--Imax", "100"} << "Imax 100 is below 161: no divergence enters the mean";
    QTest::addRow("run, Imax not whole")
        << QStringList{"--Imax", "1200.5"}
        << "Imax 1200.5 is not whole: the mean divides by Imax - 160 = 1040.5, not by the 1040";
    QTest::addRow("analyse, empty zone")
        << QStringList{"analyse", "-M", "150", "-MM", "130"} << "the zone is empty";
    QTest::addRow("analyse, Imax below 161")
        << QStringList{"analyse", "--Imax", "100"} << "Imax 100 is below 161";
    QTest::addRow("analyse, Imax not whole")
        << QStringList{"analyse", "--Imax", "300.5"} << "Imax 300.5 is not whole";
    QTest::addRow("sweep, empty zones counted") << sweep << "2 of 5 runs have an empty zone";
    // The values are 100, 150 and 200, and the first two are below 161.
    QTest::addRow("sweep, Imax below 161 counted")
        << QStringList{"sweep", "Imax", "100", "200", "50", "--csv", "-"}
        << "2 of 3 runs have Imax below 161";
    // The values are 200, 200.5 and 201. One run counts, so the message has to say "run has" where
    // the other counts say "runs have".
    QTest::addRow("sweep, Imax not whole counted")
        << QStringList{"sweep", "Imax", "200", "201", "0.5", "--csv", "-"}
        << "1 of 3 runs has an Imax that is not whole";
    QTest::addRow("map, empty zones counted") << map << "3 of 4 runs have an empty zone";
}

void RunWarningsTest::saidOnceOnStandardError()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, warning);
    const ToolResult result = runTool(arguments);
    // A degenerate value is a warning and not a failure, so the exit status stays 0.
    QCOMPARE(result.status, 0);
    const QStringList lines = warningLines(result.err);
    if (warning.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(result.err));
        return;
    }
    // One line even for a batch with several such runs. The check also guards lines[0] below,
    // since a failed QCOMPARE leaves the function.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(warning), qPrintable(lines[0]));
    // Rows with `--csv -` send their table to standard output, where a warning would corrupt the
    // data for whoever reads it.
    QVERIFY(!result.out.contains(QLatin1String("warning")));
}

void RunWarningsTest::summaryListsThem_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("codes");
    // The JSON's `noMean` of a single run or analysis; "-" where the
    // summary has rows instead.
    QTest::addColumn<QString>("noMean");
    // How many runs a batch's first warning counts; -1 for a single run.
    QTest::addColumn<int>("runs");

    QTest::addRow("default run") << QStringList{} << QStringList{} << QString() << -1;
    QTest::addRow("run, empty zone") << QStringList{"-M", "150", "-MM", "130"}
                                     << QStringList{"emptyZone"} << "empty zone" << -1;
    QTest::addRow("run, Imax below 161") << QStringList{"--Imax", "100"}
                                         << QStringList{"noDivergence"} << "no mean" << -1;
    QTest::addRow("run, Imax not whole") << QStringList{"--Imax", "1200.5"}
                                         << QStringList{"fractionalImax"} << QString() << -1;
    QTest::addRow("analyse, empty zone") << QStringList{"analyse", "-M", "150", "-MM", "130"}
                                         << QStringList{"emptyZone"} << "empty zone" << -1;
    QTest::addRow("analyse, Imax below 161") << QStringList{"analyse", "--Imax", "100"}
                                             << QStringList{"noDivergence"} << "no mean" << -1;
    // The same ranges as the sweep and map of the standard error test, so the counts are again 2
    // and 3, here as a number in `runs` rather than inside the message.
    QTest::addRow("sweep")
        << QStringList{"sweep", "MM", "120", "140", "5", "--Imax", "300"}
        << QStringList{"emptyZone"} << "-" << 2;
    QTest::addRow("map")
        << QStringList{"map", "M", "140", "150", "2", "MM", "130", "145", "2", "--Imax", "300"}
        << QStringList{"emptyZone"} << "-" << 3;
}

void RunWarningsTest::summaryListsThem()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, codes);
    QFETCH(QString, noMean);
    QFETCH(int, runs);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("summary.json"));
    // QFETCH made a local copy of the row's list, so the two arguments are appended for this run
    // only.
    const ToolResult result = runTool(arguments << "--json" << path);
    QCOMPARE(result.status, 0);
    // Text that does not parse gives an empty object, which the check for the array then fails.
    const QJsonObject summary = QJsonDocument::fromJson(contents(path)).object();
    // Asked separately because codesOf() cannot tell a missing array from an empty one: the
    // default run must still write `warnings`, with nothing in it.
    QVERIFY(summary.value(QStringLiteral("warnings")).isArray());
    QCOMPARE(codesOf(summary), codes);
    // Each entry says what standard error said.
    const QStringList lines = warningLines(result.err);
    // The codes have just been matched to the array's entries, so equal sizes here mean that lines
    // and entries pair up one to one and the index k is valid in both.
    QCOMPARE(lines.size(), codes.size());
    const QJsonArray warnings = summary.value(QStringLiteral("warnings")).toArray();
    for (qsizetype k = 0; k < lines.size(); ++k)
        QCOMPARE(warnings[k].toObject().value(QStringLiteral("message")).toString(), lines[k]);
    // The rows with a count of 0 or more also expect a code, so entry 0 exists. The default run,
    // with no entry at all, has -1 and skips this.
    if (runs >= 0)
        QCOMPARE(warnings[0].toObject().value(QStringLiteral("runs")).toInt(), runs);
    if (noMean == QLatin1String("-"))
        return;
    // isNull() is false for a key that is not there, so `noMean` must be written as an explicit
    // null. An Imax that is not whole belongs here too: it brings a warning but still has a mean.
    if (noMean.isEmpty()) {
        QVERIFY(summary.value(QStringLiteral("noMean")).isNull());
        QVERIFY(summary.value(QStringLiteral("mean")).isDouble());
    } else {
        // The summary gives the reason and a null mean, although the same run prints 0 on standard
        // output.
        QCOMPARE(summary.value(QStringLiteral("noMean")).toString(), noMean);
        QVERIFY(summary.value(QStringLiteral("mean")).isNull());
    }
}

void RunWarningsTest::plainRunKeepsItsOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The model's mean when no divergence entered it: its sum, 0, divided.
    QTest::addColumn<bool>("zero");
    QTest::addRow("empty zone") << QStringList{"-M", "150", "-MM", "130"} << true;
    QTest::addRow("Imax below 161") << QStringList{"--Imax", "100"} << true;
    QTest::addRow("Imax not whole") << QStringList{"--Imax", "1200.5"} << false;
}

// The mean the model computes is still the whole of standard output.
void RunWarningsTest::plainRunKeepsItsOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, zero);
    const ToolResult plain = runTool(arguments);
    QCOMPARE(plain.status, 0);
    // Makes sure the row really is one that warns; otherwise the comparison of outputs below would
    // say nothing about warnings.
    QVERIFY(!warningLines(plain.err).isEmpty());
    // The same run with its progress lines prints the same mean last,
    // which the progress path has always printed as the model gives it.
    const ToolResult progress = runTool(QStringList(arguments) << "--progress");
    QCOMPARE(progress.status, 0);
    const QStringList lines = progress.out.split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // Comparing the whole text, and not just its last line, shows that nothing was added before or
    // after the mean.
    QCOMPARE(plain.out, lines.last() + '\n');
    QCOMPARE(plain.out.count('\n'), 1);
    // For Imax 100 the divisor is 100 - 160 = -60, yet the sum of 0 must print as a plain 0
    // without a sign.
    if (zero)
        QCOMPARE(plain.out, QStringLiteral("0\n"));
    else
        QVERIFY(plain.out != QStringLiteral("0\n"));
}

void RunWarningsTest::wideZoneSaidBeforeTheRun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("warning");
    // The figures follow from each other: 1e17 candidates × 1197 elements = 1.197e20, shown as
    // 1.2e+20.
    QTest::addRow("run") << QStringList{"--MM", "1e17"}
                         << "the zone is so wide that the run may not end: about 1e+17 "
                            "candidates an element × 1197 elements = 1.2e+20 candidates; at 1 ns";
    QTest::addRow("analyse") << QStringList{"analyse", "--MM", "1e17"}
                             << "the zone is so wide that the run may not end";
    // The two runs are added up: (1e17 + 2e17) × 1197 = 3.591e20, shown as 3.59e+20.
    QTest::addRow("sweep") << QStringList{"sweep", "MM", "1e17", "2e17", "1e17", "--csv", "-"}
                           << "the zones are so wide that the runs may not end: about 3.59e+20 "
                              "candidates in all over 2 runs";
    QTest::addRow("map") << QStringList{"map", "M", "130", "131", "2", "MM", "1e12", "2e12", "2",
                                        "--csv", "-"}
                         << "the zones are so wide that the runs may not end";
}

// The warning comes before the run: the run is still going when it is
// read, and Ctrl-C, as the warning says, stops it.
void RunWarningsTest::wideZoneSaidBeforeTheRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, warning);
    QProcess tool;
    // waitForReadyRead() waits on the current read channel, which is standard output unless
    // changed. These runs are not expected to get as far as a result there.
    tool.setReadChannel(QProcess::StandardError);
    tool.start(QStringLiteral(ORBELLE_CLI), arguments);
    QVERIFY(tool.waitForStarted());
    QByteArray err;
    // The line may arrive in pieces, so reading goes on until its newline. Each wait has its own
    // limit of a minute, and a tool that ends early breaks the loop as well.
    while (!err.contains('\n') && tool.waitForReadyRead(60000))
        err += tool.readAllStandardError();
    const QString line = QString::fromUtf8(err.left(err.indexOf('\n')));
    QVERIFY2(line.startsWith(kWarning + warning), qPrintable(line));
    QVERIFY(line.endsWith(QLatin1String("(an estimate); Ctrl-C stops it")));
    QCOMPARE(tool.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(tool.processId()), SIGINT);
    QVERIFY(tool.waitForFinished(60000));
    // A process killed by the signal would be reported as CrashExit. NormalExit shows that the
    // tool caught SIGINT and ended by itself, with the shell's usual code for it, 128 + 2 = 130.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 130);
}

// Makes a main() with a core application only, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(RunWarningsTest)
#include "runwarnings_test.moc"
