/*
 * Runs the command-line tool's analyse command as a separate process and checks its exit status,
 * its printed table and the CSV, SVG and PNG files it writes. Where exact figures are needed,
 * Analysed grows the same pattern inside the test, and the tool's cells or lines are compared with
 * the ones computed there. The tests expect status 0 for success, 2 for a command line that is
 * refused, 1 for a run or a file that fails and 130 for an interrupted run. Files go to a
 * temporary directory per test, so a failed run can be shown to leave nothing there.
 */
#include "cli/toolprocess.h"
#include "cli/toolwatch.h"

#include "analysispicture.h"
#include "commandlineview.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "parastichylines.h"
#include "patternanalysis.h"
#include "plainnumberlocale.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Row 0 is the header. Empty lines are dropped, so the final line break adds no row, but empty
// fields are kept, so the columns stay in place when a value is missing. Quotes have no special
// meaning here.
QList<QStringList> csvRows(const QString& path)
{
    QList<QStringList> rows;
    for (const QString& line : QString::fromUtf8(contents(path)).split('\n', Qt::SkipEmptyParts))
        rows.append(line.split(','));
    return rows;
}

// A run grown in-process with the tool's own view, and its analysis.
struct Analysed {
    explicit Analysed(const CommandLineView::Texts& texts)
        : view(texts, locale)
    {
        // The run comes first because it fills the table and the view; the analysis then takes the
        // number of elements drawn and the divergences from that view.
        DrawingRun run(view, *table, locale);
        outcome = run.run();
        analysis = std::make_unique<PatternAnalysis>(*table, view.elementsDrawn(),
                                                     view.divergences());
    }
    // Members are initialised in the order they are declared, and the view's constructor takes the
    // locale, so the locale must stay above the view.
    PlainNumberLocale locale{'.'};
    std::unique_ptr<ElementTable> table = std::make_unique<ElementTable>();
    CommandLineView view;
    RunOutcome outcome;
    // Declared last, so it is destroyed before the table and the view it was built from.
    std::unique_ptr<PatternAnalysis> analysis;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table of rows for
// the slot of the same name without that ending. A failing QCOMPARE or QVERIFY returns from the
// slot, so the lines after it may rely on what it checked.
class AnalyseTest : public QObject {
    Q_OBJECT

private slots:
    void printsATableOfTheDefaultPattern()
    {
        const ToolResult result = runTool({"analyse"});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.err, QString());
        const QStringList lines = result.out.split('\n');
        // The pattern matches only rows that open with a band number and a range of elements, so
        // headings and the closing lines are not counted.
        QCOMPARE(lines.filter(QRegularExpression("^ +\\d+  \\d+-\\d+ ")).size(), 12);
        QCOMPARE(lines.filter("Fibonacci").size(), 12);
        // Twelve bands over 1200 elements hold 100 each, which makes the last one 1101-1200.
        QVERIFY(result.out.contains("  1101-1200    275.25-300.00 "));
        QVERIFY(result.out.contains("Mean divergence from element 161 on: 137.5096153846154\n"));
    }

    // The periods suggested, pasted into a run, mark chains of neighbours
    // in the outer part: each marked element's next one of the same period
    // is among its six nearest, the neighbours a circle has in a packing,
    // so the marks draw spirals.
    void suggestsPeriodsThatDrawSpirals()
    {
        const ToolResult result = runTool({"analyse"});
        // Captures 1 and 2 are the band's first and last element, 3 is the whole option text as a
        // user would paste it, and 4 to 6 are the three periods in it. Only the first such line of
        // the output is used.
        const QRegularExpressionMatch marking =
            QRegularExpression("elements (\\d+)-(\\d+) \\(\\d+/\\d+\\): (--A (\\d+) --B (\\d+) --C (\\d+))\n")
                .match(result.out);
        QVERIFY2(marking.hasMatch(), qPrintable(result.out));
        QTemporaryDir dir;
        const QString csv = dir.filePath("marked.csv");
        // No analyse here: this is a plain run with the suggested options, and its CSV lists
        // elements instead of bands.
        QCOMPARE(runTool(marking.captured(3).split(' ') + QStringList{"--csv", csv}).status, 0);
        const QList<QStringList> rows = csvRows(csv);
        // The header and 1200 elements, so rows[i] is element i and the loops below can index by
        // element number.
        QCOMPARE(rows.size(), 1201);
        const auto distance = [&rows](int a, int b) {
            return std::hypot(rows[b][4].toDouble() - rows[a][4].toDouble(),
                              rows[b][5].toDouble() - rows[a][5].toDouble());
        };
        const int first = marking.captured(1).toInt();
        const int last = marking.captured(2).toInt();
        // p is the number of a capture in the match, not a period: 4, 5 and 6 are the values after
        // --A, --B and --C.
        for (int p = 4; p <= 6; ++p) {
            const int period = marking.captured(p).toInt();
            // Both ends of a pair must lie in the band the suggestion was made for. With a band of
            // 1101-1200 and a period of 55, for instance, i would go from 1101 to 1145.
            for (int i = first; i + period <= last; ++i) {
                const double gap = distance(i, i + period);
                int nearer = 0;
                // The search covers the whole pattern, as a near neighbour may lie outside the
                // band. The comparison is strict, so element i + period doesn't count itself, and
                // at most five nearer ones put it among the nearest six.
                for (int j = 1; j <= 1200; ++j)
                    nearer += j != i && distance(i, j) < gap;
                QVERIFY2(nearer < 6, qPrintable(QStringLiteral("period %1 from %2: %3 nearer")
                                                    .arg(period).arg(i).arg(nearer)));
            }
        }
    }

    void writesTheCoreAnalysisAsCsv()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("bands.csv");
        const QStringList arguments = {"--M", "99.5016", "--MM", "99.5016", "--Imax", "1000"};
        QCOMPARE(runTool(QStringList{"analyse", "--csv", csv} + arguments).status, 0);
        // These three parameters must stay equal to the arguments above: the cells are compared
        // with a run grown from these texts.
        CommandLineView::Texts texts = CommandLineView::defaultTexts();
        texts[static_cast<std::size_t>(Parameter::M)] = "99.5016";
        texts[static_cast<std::size_t>(Parameter::MM)] = "99.5016";
        texts[static_cast<std::size_t>(Parameter::Imax)] = "1000";
        const Analysed analysed(texts);
        const std::vector<PatternAnalysis::Band> bands = analysed.analysis->bandsOfSize();

        const QList<QStringList> rows = csvRows(csv);
        // The header and ten bands: 1000 elements give ten bands of 100, as the default 1200 give
        // twelve.
        QCOMPARE(rows.size(), 11);
        QCOMPARE(rows[0].join(','), QStringLiteral("band,first,last,innerRadius,outerRadius,m,n,"
                                                   "class,rows,arms,share,neighbourShare,contacts,"
                                                   "mean,A,B,C"));
        // Numbers are compared as text, so they are written through the same kind of locale
        // conversion rather than with a format of the test's own.
        const auto text = [&](double value) { return QString::fromStdString(analysed.locale.toText(value)); };
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const PatternAnalysis::Band& band = bands[b];
            const auto marking = analysed.analysis->suggestMarking(band);
            // One entry per column of the header, in its order. A neighbour share or a marking
            // that the analysis doesn't have is expected as an empty cell, which csvRows keeps.
            const QStringList expected = {
                QString::number(b + 1), QString::number(band.first), QString::number(band.last),
                text(band.innerRadius), text(band.outerRadius), QString::number(band.m),
                QString::number(band.n), "Lucas", "0", "0", text(band.share),
                band.neighbourShare ? text(*band.neighbourShare) : QString(),
                QString::number(band.contacts), text(*band.meanDivergence),
                marking ? QString::number(marking->a) : QString(),
                marking ? QString::number(marking->b) : QString(),
                marking ? QString::number(marking->c) : QString()};
            // Band b stands in row b + 1, below the header.
            QCOMPARE(rows[static_cast<qsizetype>(b) + 1], expected);
        }
    }

    void splitsIntoTheBandsAsked()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("bands.csv");
        QCOMPARE(runTool({"analyse", "--bands", "3", "--csv", csv}).status, 0);
        const QList<QStringList> rows = csvRows(csv);
        QCOMPARE(rows.size(), 4);
        // The first three columns are the band's number, first and last element; 1200 elements in
        // three bands make 400 each.
        QCOMPARE(rows[1].mid(0, 3), (QStringList{"1", "1", "400"}));
        QCOMPARE(rows[2].mid(0, 3), (QStringList{"2", "401", "800"}));
        QCOMPARE(rows[3].mid(0, 3), (QStringList{"3", "801", "1200"}));
    }

    // The pair column is a regular expression for the row's text, with " +" standing for padding
    // of any width between the columns.
    void rowsHaveNothingToMark_data()
    {
        QTest::addColumn<QString>("divergence");
        QTest::addColumn<QString>("pair");
        QTest::addRow("half turns") << "180" << " 1/1 +distichous ";
        QTest::addRow("quarter turns") << "90" << " 4 rows +rows ";
    }
    void rowsHaveNothingToMark()
    {
        QFETCH(QString, divergence);
        QFETCH(QString, pair);
        // The same angle is given for M and MM, as in the Lucas test above.
        const ToolResult result = runTool({"analyse", "--M", divergence, "--MM", divergence});
        QCOMPARE(result.status, 0);
        // Every one of the twelve bands must show the pair; finding nothing to mark is still a
        // success with status 0.
        QCOMPARE(result.out.split('\n').filter(QRegularExpression(pair)).size(), 12);
        QVERIFY(result.out.contains("No marking to suggest"));
    }

    void aShortPatternHasNoMean()
    {
        // Seeds alone have no joins; the run's mean counts from element 161.
        const ToolResult result = runTool({"analyse", "--Imax", "3", "--bands", "3"});
        QCOMPARE(result.status, 0);
        // With three bands for three elements each range has single digits, such as 1-1, and the
        // row shows dashes and "none" where there is nothing to give.
        QCOMPARE(result.out.split('\n').filter(QRegularExpression("^ +\\d+ +\\d-\\d .* - +none +- ")).size(), 3);
        QVERIFY(result.out.contains("No mean divergence: the pattern ends before element 161."));
    }

    // The drawn stretches' parastichies over the pattern, each family in
    // its colour: each join of the pair's families, from element to
    // element. The legend's swatches lie beside the pattern.
    void drawsEachBandsParastichiesOverThePattern()
    {
        QTemporaryDir dir;
        const QString svg = dir.filePath("lines.svg");
        const QString png = dir.filePath("lines.png");
        QCOMPARE(runTool({"analyse", "--Imax", "500", "--svg", svg, "--png", png}).status, 0);
        CommandLineView::Texts texts = CommandLineView::defaultTexts();
        texts[static_cast<std::size_t>(Parameter::Imax)] = "500";
        const Analysed analysed(texts);
        const std::vector<PatternAnalysis::Band> bands = analysed.analysis->bandsOfSize();
        // Lines are gathered by colour name, and the order within a colour matters because they
        // are compared one by one: legend row by legend row, band by band, the m family before the
        // n family.
        QMap<QString, QList<QLineF>> expected;
        // Element coordinates are relative to the pattern's centre; adding kPatternCentre to both
        // gives the place in the picture.
        const auto point = [&analysed](int i) {
            return QPointF(kPatternCentre + analysed.table->x(i), kPatternCentre + analysed.table->y(i));
        };
        for (const AnalysisPicture::LegendRow& row : AnalysisPicture::legendRows(bands)) {
            // Must come before the next line, which dereferences row.drawn.
            QVERIFY(row.drawn);
            const ParastichyLines::Colours colours = ParastichyLines::colours(*row.drawn);
            for (const std::size_t b : row.bands) {
                const ParastichyLines::Families families =
                    ParastichyLines::familiesOf(*analysed.analysis, bands[b]);
                for (const auto& [inner, outer] : families.m)
                    expected[colours.m.name()].append(QLineF(point(inner), point(outer)));
                for (const auto& [inner, outer] : families.n)
                    expected[colours.n.name()].append(QLineF(point(inner), point(outer)));
            }
        }

        QXmlStreamReader xml(contents(svg));
        QMap<QString, QList<QLineF>> drawn;
        int circles = 0;
        QString stroke;
        bool placed = false;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // stroke and placed keep their values until the next group that has a stroke. Closing
            // tags are skipped above, so leaving a group doesn't reset them, and a group without a
            // stroke changes neither.
            if (xml.name() == QLatin1String("g") && xml.attributes().hasAttribute("stroke")) {
                stroke = xml.attributes().value("stroke").toString();
                // The legend's swatches, beside the pattern.
                placed = xml.attributes().hasAttribute("transform");
            }
            if (xml.name() == QLatin1String("circle"))
                ++circles;
            if (xml.name() == QLatin1String("polyline")) {
                // The points are split at spaces and commas, so two ends give four numbers; a
                // polyline through more points would fail the size check.
                const QStringList ends = xml.attributes().value("points").toString().split(
                    QRegularExpression("[ ,]"), Qt::SkipEmptyParts);
                QCOMPARE(ends.size(), 4);
                const QLineF line(ends[0].toDouble(), ends[1].toDouble(), ends[2].toDouble(),
                                  ends[3].toDouble());
                if (!placed)
                    drawn[stroke].append(line);
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // One circle for each element; the legend must add none.
        QCOMPARE(circles, 500);
        // QMap returns its keys sorted, so the lists compare directly, and a colour found on only
        // one side fails here before the lines are looked at.
        QCOMPARE(drawn.keys(), expected.keys());
        for (const QString& colour : expected.keys()) {
            QCOMPARE(drawn[colour].size(), expected[colour].size());
            for (qsizetype k = 0; k < expected[colour].size(); ++k) {
                const QLineF& a = drawn[colour][k];
                const QLineF& e = expected[colour][k];
                // Start is compared with start and end with end, so a line drawn from the outer
                // element to the inner one fails even though it would look the same.
                QVERIFY2(QLineF(a.p1(), e.p1()).length() < 0.005 && QLineF(a.p2(), e.p2()).length() < 0.005,
                         qPrintable(colour + QStringLiteral(" line %1").arg(k)));
            }
        }
        QVERIFY(QSvgRenderer(svg).isValid());
        const QImage image(png);
        // 702 is passed as the size of the pattern; the picture must come out wider, since the
        // legend stands beside it.
        QCOMPARE(image.size(), AnalysisPicture::pictureSize(702));
        QVERIFY(image.width() > 702);
    }

    void refusesBadCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addRow("no bands") << QStringList{"--bands", "0"};
        QTest::addRow("bands not a number") << QStringList{"--bands", "many"};
        // A band needs at least one element: 301 bands for 300 elements are refused, while
        // aShortPatternHasNoMean has three bands for three accepted.
        QTest::addRow("more bands than elements") << QStringList{"--bands", "301", "--Imax", "300"};
        QTest::addRow("more bands than seeds") << QStringList{"--bands", "4", "--Imax", "2"};
        QTest::addRow("stray argument") << QStringList{"bands.csv"};
        // Two outputs under one name would overwrite each other, so the command line is refused
        // before anything is written.
        QTest::addRow("same file twice") << QStringList{"--svg", "a.svg", "--csv", "a.svg"};
        QTest::addRow("unknown option") << QStringList{"--plot", "a.svg"};
    }
    void refusesBadCommandLines()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        // The tool runs inside the temporary directory, so a relative name such as a.svg would
        // land there and show up in the listing below.
        const ToolResult result = runToolIn(dir.path(), QStringList{"analyse"} + arguments);
        QCOMPARE(result.status, 2);
        QVERIFY2(isUsageHint(result.err, "orbelle-cli analyse"), qPrintable(result.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void aFaultedRunIsAFailureAndWritesNothing()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("bands.csv");
        const ToolResult result = runTool({"analyse", "--stepsPerDegree", "0", "--csv", csv,
                                           "--svg", dir.filePath("lines.svg")});
        // Status 1, not 2: the command line is well formed and it is the run that faults. Standard
        // output stays empty, so no part of a table is printed before the fault is known.
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, QString());
        QVERIFY2(result.err.contains("stepsPerDegree is 0"), qPrintable(result.err));
        // Hidden files are listed too, so a temporary file with a leading dot would also be
        // noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The default run succeeds here, and the failure comes from the directory no/such, which
        // doesn't exist.
        const ToolResult unwritable = runTool({"analyse", "--csv", dir.filePath("no/such/bands.csv")});
        QCOMPARE(unwritable.status, 1);
        QVERIFY(unwritable.err.contains("cannot write"));
    }

    void anInterruptedAnalysisLeavesNoFileBehind()
    {
        QTemporaryDir dir;
        QProcess tool;
        // Started through QProcess directly, because the test must act while the tool is still
        // running. The large stepsPerDegree makes the run long enough to be interrupted.
        tool.start(QStringLiteral(ORBELLE_CLI), {"analyse", "--stepsPerDegree", "100000", "--Imax",
                                                 "2000", "--csv", dir.filePath("bands.csv")});
        QVERIFY(tool.waitForStarted(60000));
        // The analysis prints nothing while it grows: the tool is seen at
        // work instead, its handler set.
        QVERIFY2(ToolWatch::waitUntilWorking(tool), "the tool ended before its work was under way");
        tool.terminate();
        QVERIFY(tool.waitForFinished(60000));
        // A process killed by a signal would be reported as CrashExit; NormalExit shows that the
        // tool handled the request and ended by itself, with the status checked next.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 130);
        QCOMPARE(tool.readAllStandardOutput(), QByteArray());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void helpNamesTheCommand()
    {
        const ToolResult help = runTool({"analyse", "--help"});
        // Asked-for help is a success and goes to standard output, unlike the usage hint for a bad
        // command line.
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("analyse [options]"));
        QVERIFY(help.out.contains("--bands <n>"));
        QVERIFY(help.out.contains("--Imax <number>"));
    }

    // The analysis leaves the A/B/C marking off, its lines being the
    // marking; --marking puts it back as the window fills it.
    void theMarkingIsLeftOffUnlessAsked()
    {
        QTemporaryDir dir;
        // Counts the pixels of pure red in a picture made with the extra options. A failed run
        // gives -1, which satisfies neither check below, so it can't be mistaken for a picture
        // without marks.
        const auto filled = [&dir](const QStringList& extra) {
            const QString png = dir.filePath("a.png");
            const ToolResult result = runTool(QStringList{"analyse", "--png", png} + extra);
            if (result.status != 0)
                return -1;
            // In this format every pixel is opaque, as qRgb values are, so the two can be compared
            // for equality.
            const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
            return count;
        };
        // Zero also requires that the parastichy lines and the legend use no pure red; otherwise
        // the count would not single out the marking.
        QCOMPARE(filled({}), 0);
        // Both calls write the same a.png, so this one also relies on the tool replacing an
        // existing file.
        QVERIFY(filled({"--marking"}) > 1000);
    }
};

// Supplies main and the application object. The generated moc file is included after it because
// the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(AnalyseTest)
#include "analyse_test.moc"
