// What a sweep writes of each value beside its mean: the outermost band's
// pair as a map and an analysis find it, and the divergences behind the
// bifurcation diagram, in long form.
#include "cli/toolprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Text that is not valid JSON gives a null document and so an empty object here. A broken output
// then shows up in the callers as missing rows, not as an error of its own.
QJsonObject parsed(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Trimming drops the final newline, which would otherwise add an empty last line. Empty text still
// gives one (empty) line, so the first element can be read in any case.
QList<QByteArray> lines(const QString& text)
{
    return text.toUtf8().trimmed().split('\n');
}

} // namespace

// Each test obtains the same figures by two routes, a sweep and the tool's other commands, and
// demands that they agree. No expected figure is written down here.
class SweepOutputsTest : public QObject {
    Q_OBJECT

private slots:
    void thePairIsTheMapCellsAndTheAnalysis_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("fixed");
        QTest::addRow("MM across Fibonacci and disorder")
            << "MM" << QStringList{"140", "150", "160"} << QStringList{"--Imax", "600"};
        // Imax 160 is the faulting value, since the mean divides by Imax - 160. Its neighbours 159
        // and 161 run through.
        QTest::addRow("Imax, a fault among them")
            << "Imax" << QStringList{"159", "160", "161"} << QStringList{"--MM", "145"};
        QTest::addRow("finer steps") << "M" << QStringList{"126", "131"}
                                     << QStringList{"--Imax", "500", "--stepsPerDegree", "3"};
    }

    // Each row's m, n, class and share are the map cell's of the same
    // parameters, and the outermost band of an analysis of that run.
    void thePairIsTheMapCellsAndTheAnalysis()
    {
        QFETCH(QString, parameter);
        QFETCH(QStringList, values);
        QFETCH(QStringList, fixed);
        const QString first = values.first();
        const QString last = values.last();
        QJsonArray rows;
        // Every value is swept alone, from itself to itself, so each sweep gives one row and
        // rows[k] belongs to values[k].
        for (const QString& value : values) {
            const ToolResult sweep = runTool(QStringList{"sweep", parameter, value, value, "1",
                                                         "--json", "-"} + fixed);
            QCOMPARE(sweep.status, 0);
            rows.append(parsed(sweep.out).value("rows").toArray().first());
        }
        // The pc axis holds one value: its default.
        const ToolResult map = runTool(QStringList{"map", parameter, first, last,
                                                   QString::number(values.size()), "pc", "84",
                                                   "84", "1", "--json", "-"} + fixed);
        QCOMPARE(map.status, 0);
        const QJsonArray cells = parsed(map.out).value("rows").toArray();
        // With a single pc value the cells run along the swept parameter alone, one for each
        // value. The indexing below relies on that.
        QCOMPARE(cells.size(), values.size());
        int paired = 0;
        for (qsizetype k = 0; k < values.size(); ++k) {
            const QJsonObject row = rows[k].toObject();
            const QJsonObject cell = cells[k].toObject();
            // The map was given a count where a sweep takes a step: 140 to 160 in 3 must come out
            // as 140, 150 and 160 for the cells to line up with the rows.
            QCOMPARE(cell.value(parameter).toDouble(), values[k].toDouble());
            for (const char* field : {"m", "n", "class", "share"})
                QVERIFY2(row.value(field) == cell.value(field),
                         qPrintable(values[k] + ' ' + field));
            // A faulted row is compared with its map cell only, because the analysis below has to
            // exit with 0.
            if (row.value("class") == QStringLiteral("faulted"))
                continue;
            const ToolResult analyse = runTool(QStringList{"analyse", "--" + parameter, values[k],
                                                           "--json", "-"} + fixed);
            QCOMPARE(analyse.status, 0);
            const QJsonObject outer =
                parsed(analyse.out).value("bands").toArray().last().toObject();
            for (const char* field : {"m", "n", "class", "share"})
                QVERIFY2(row.value(field) == outer.value(field),
                         qPrintable(values[k] + ' ' + field));
            paired += row.value("m").isNull() ? 0 : 1;
        }
        // Rows without a pair agree too, null with null. At least one real pair must have been
        // compared for the test to mean something.
        QVERIFY(paired > 0);
    }

    void theDivergencesAreTheRunsElementCsvs_data()
    {
        QTest::addColumn<QStringList>("sweep");
        QTest::addColumn<QStringList>("fixed");
        QTest::addRow("MM") << QStringList{"MM", "140", "160", "10"} << QStringList{"--Imax", "400"};
        // Imax 150 ends before element 161 and adds no line, 160 faults, and 170 can add at most
        // ten, for elements 161 to 170.
        QTest::addRow("Imax across 160, a fault and a short run")
            << QStringList{"Imax", "150", "170", "10"} << QStringList{};
        QTest::addRow("an empty zone") << QStringList{"M", "150", "160", "10"}
                                       << QStringList{"--MM", "155", "--Imax", "300"};
        // The values are 150, 150.25, 150.5, 150.75 and 151. Three threads share these five runs,
        // yet the lines must come out in the order of the values.
        QTest::addRow("several threads, fine steps")
            << QStringList{"MM", "150", "151", "0.25"}
            << QStringList{"--Imax", "300", "--stepsPerDegree", "4", "--jobs", "3"};
    }

    // The long form holds, value by value, every element from 161 on that
    // has a divergence in that run's element CSV, and nothing else.
    void theDivergencesAreTheRunsElementCsvs()
    {
        QFETCH(QStringList, sweep);
        QFETCH(QStringList, fixed);
        const ToolResult result = runTool(QStringList{"sweep"} + sweep + fixed
                                          + QStringList{"--divergences", "-"});
        QCOMPARE(result.status, 0);
        // The same sweep again, as a summary: its rows tell which values were run and which of
        // them faulted.
        const ToolResult summary = runTool(QStringList{"sweep"} + sweep + fixed
                                           + QStringList{"--json", "-"});
        QCOMPARE(summary.status, 0);
        QList<QByteArray> expected{sweep[0].toUtf8() + ",element,divergence"};
        QStringList single = fixed;
        // The option goes together with its number, hence two entries. A number left behind would
        // be a stray argument to the single run.
        if (const qsizetype jobs = single.indexOf("--jobs"); jobs >= 0)
            single.remove(jobs, 2);
        for (const QJsonValue& row : parsed(summary.out).value("rows").toArray()) {
            // The shortest text that reads back as the same double, such as 150.25. It serves both
            // as the single run's argument and as the first field of the expected lines, so it
            // must match the tool's own spelling.
            const QByteArray value =
                QByteArray::number(row.toObject().value(sweep[0]).toDouble(), 'g',
                                   QLocale::FloatingPointShortest);
            // A run that faults at its mean (Imax 160) grew no element
            // from 161 on, and writes no element CSV.
            if (!row.toObject().value("fault").isNull())
                continue;
            const ToolResult run = runTool(QStringList{"--" + sweep[0], QString::fromUtf8(value),
                                                       "--csv", "-"} + single);
            QCOMPARE(run.status, 0);
            const QList<QByteArray> csv = lines(run.out);
            // The columns are looked up by name in the header, so their position in the element
            // CSV does not matter.
            const qsizetype index = csv[0].split(',').indexOf("index");
            const qsizetype divergence = csv[0].split(',').indexOf("divergence");
            for (qsizetype r = 1; r < csv.size(); ++r) {
                const QList<QByteArray> cells = csv[r].split(',');
                if (cells[index].toInt() >= 161 && !cells[divergence].isEmpty())
                    expected.append(value + ',' + cells[index] + ',' + cells[divergence]);
            }
        }
        // Comparing the whole lists also catches a wrong order, a repeated line or one too many.
        QCOMPARE(lines(result.out), expected);
        QVERIFY(expected.size() > 1);
    }
};

QTEST_GUILESS_MAIN(SweepOutputsTest)
#include "sweepoutputs_test.moc"
