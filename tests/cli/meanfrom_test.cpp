// --mean-from: where every command's mean starts, said in its summary,
// checked as the other whole-number options are.
#include "cli/toolprocess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Text that is not a JSON object gives an empty object, so a lookup with toInt(-1) then yields -1
// and the comparison fails instead of passing by chance.
QJsonObject parsed(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The mean the model makes from element `from`: the divergences of
// elements from..Imax of an element CSV, in order, an empty one counting
// 0, over Imax - (from - 1).
double meanOfCsv(const QByteArray& csv, int from)
{
    // Without the trim, the newline at the end would add an empty last row, which has no cell to
    // read an index from.
    const QList<QByteArray> rows = csv.trimmed().split('\n');
    const QList<QByteArray> header = rows[0].split(',');
    // The columns are found by their names in the header, so others may be added or moved without
    // touching this sum.
    const qsizetype index = header.indexOf("index");
    const qsizetype divergence = header.indexOf("divergence");
    double sum = 0;
    int last = 0;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QList<QByteArray> cells = rows[r].split(',');
        // Updated for rows before `from` too; after the loop it is the last row's index, which the
        // divisor needs.
        last = cells[index].toInt();
        if (last >= from && !cells[divergence].isEmpty())
            sum += cells[divergence].toDouble();
    }
    // With from 161 and a last index of 600 the divisor is 600 - 160 = 440. A `from` one past the
    // last index would make it 0.
    return sum / (last - (from - 1));
}

} // namespace

// Qt Test calls the slot with the _data ending first and then runs its namesake once for each row,
// so the column names and types must match the QFETCH lines.
class MeanFromTest : public QObject {
    Q_OBJECT

private slots:
    // Imax is 500 in each row, so both 161 and 300 leave elements to average. The test appends
    // --mean-from after these arguments.
    void theDefaultIsElementOneSixtyOne_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("single run") << QStringList{"--Imax", "500", "--json", "-"};
        QTest::addRow("sweep")
            << QStringList{"sweep", "MM", "140", "150", "5", "--Imax", "500", "--json", "-"};
        QTest::addRow("map") << QStringList{"map", "M", "128", "132", "2", "MM", "148", "152", "2",
                                            "--Imax", "500", "--json", "-"};
        QTest::addRow("analyse") << QStringList{"analyse", "--Imax", "500", "--json", "-"};
    }

    // Choosing element 161 changes nothing, to the last digit of every row,
    // and the summary says where the mean starts.
    void theDefaultIsElementOneSixtyOne()
    {
        QFETCH(QStringList, arguments);
        const ToolResult plain = runTool(arguments);
        const ToolResult chosen = runTool(arguments + QStringList{"--mean-from", "161"});
        const ToolResult later = runTool(arguments + QStringList{"--mean-from", "300"});
        QCOMPARE(plain.status, 0);
        QCOMPARE(chosen.status, 0);
        QCOMPARE(later.status, 0);
        const QJsonObject a = parsed(plain.out);
        const QJsonObject b = parsed(chosen.out);
        const QJsonObject c = parsed(later.out);
        QCOMPARE(a.value("meanFrom").toInt(-1), 161);
        QCOMPARE(b.value("meanFrom").toInt(-1), 161);
        QCOMPARE(c.value("meanFrom").toInt(-1), 300);
        // An output has either member or lacks it in both runs; two missing values compare equal,
        // so the branch on "rows" below picks the one that must differ.
        QCOMPARE(a.value("mean"), b.value("mean"));
        QCOMPARE(a.value("rows"), b.value("rows"));
        // Another start, another mean.
        if (a.contains("rows"))
            QVERIFY(a.value("rows") != c.value("rows"));
        else
            QVERIFY(a.value("mean") != c.value("mean"));
    }

    // The divisors, Imax - (from - 1), are 597, 440, 201, 1 and 651 in the order of the rows.
    void aChosenMeanIsTheElementCsvs_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("imax");
        QTest::addRow("first grown element") << 4 << 600;
        QTest::addRow("the default") << 161 << 600;
        QTest::addRow("past the transient") << 400 << 600;
        QTest::addRow("the last element alone") << 600 << 600;
        QTest::addRow("a longer run") << 250 << 900;
    }

    // The mean the tool prints is the model's sum of the divergences its
    // element CSV lists, from the chosen element on.
    void aChosenMeanIsTheElementCsvs()
    {
        QFETCH(int, from);
        QFETCH(int, imax);
        QTemporaryDir dir;
        // MM is not given, so the comparison with the sweep below holds only while the tool's
        // default for it is 150.
        const QStringList common{"--Imax", QString::number(imax), "--mean-from",
                                 QString::number(from)};
        const ToolResult mean = runTool(common);
        QCOMPARE(mean.status, 0);
        const ToolResult csv = runToolIn(dir.path(), common + QStringList{"--csv", "-"});
        QCOMPARE(csv.status, 0);
        const double expected = meanOfCsv(csv.out.toUtf8(), from);
        // Compared as text, to the shortest digits that give the same double back. The CSV must
        // therefore carry its divergences in full, and the sum above must add them in the model's
        // order, as another order can round differently.
        QCOMPARE(mean.out.trimmed().toUtf8(),
                 QByteArray::number(expected, 'g', QLocale::FloatingPointShortest));
        // A sweep's row of the same parameters has the same mean.
        const ToolResult sweep = runTool({"sweep", "MM", "150", "150", "1", "--Imax",
                                          QString::number(imax), "--mean-from",
                                          QString::number(from), "--json", "-"});
        QCOMPARE(sweep.status, 0);
        const QJsonArray rows = parsed(sweep.out).value("rows").toArray();
        QCOMPARE(rows.size(), 1);
        // QCOMPARE allows doubles a tiny relative difference, so this check is looser than the one
        // on the text.
        QCOMPARE(rows[0].toObject().value("mean").toDouble(), expected);
    }

    // 3 and 2001 lie just outside the limits. 1e3 would be 1000, inside them, but is refused for
    // how it is written; -5 must be read as the option's value, not as another option.
    void refusesAnElementOutOfRange_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("a seed") << QStringList{"--mean-from", "3"};
        QTest::addRow("past the table") << QStringList{"--mean-from", "2001"};
        QTest::addRow("a fraction") << QStringList{"--mean-from", "161.5"};
        QTest::addRow("a word") << QStringList{"--mean-from", "abc"};
        QTest::addRow("empty") << QStringList{"--mean-from", ""};
        QTest::addRow("in a sweep")
            << QStringList{"sweep", "MM", "140", "150", "5", "--csv", "-", "--mean-from", "0"};
        QTest::addRow("in a map") << QStringList{"map", "M", "128", "132", "2", "MM", "148",
                                                 "152", "2", "--csv", "-", "--mean-from", "-5"};
        QTest::addRow("in an analysis") << QStringList{"analyse", "--mean-from", "1e3"};
    }

    // A refused option ends with status 2 and an empty standard output, even where --csv - asked
    // for rows there.
    void refusesAnElementOutOfRange()
    {
        QFETCH(QStringList, arguments);
        const ToolResult result = runTool(arguments);
        QCOMPARE(result.status, 2);
        QVERIFY2(result.err.contains("--mean-from takes a whole number from 4 to 2000"),
                 qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
    }

    // Imax - (N - 1) is 0: the mean divides by zero, and says by what.
    void aDivisorOfZeroNamesTheStart()
    {
        // 300 is within 4 to 2000, so the option itself is accepted. The run then fails on 299 -
        // 299 = 0 with status 1, not the 2 of a refused option.
        const ToolResult result = runTool({"--Imax", "299", "--mean-from", "300"});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.contains("the mean divides by Imax - 299, which is 0"),
                 qPrintable(result.err));
    }
};

// Starts a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(MeanFromTest)
#include "meanfrom_test.moc"
