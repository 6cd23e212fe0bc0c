/*
 * Grows whole runs and checks the charts made from them against values worked out again from each
 * run's view: legend, series, axes, notes and page layout. Charted does the growing in its
 * constructor, and the tests then read its view, noMean and chart. They find series by the start
 * of their names and axes by orientation and type, so renaming a series in the chart affects the
 * checks here. Four tests share the cases of addRuns and fetch the columns they need. The subtitle
 * test also runs the tool itself and searches the SVG it writes.
 */
#include "cli/toolprocess.h"

#include "chartfile.h"
#include "commandlineview.h"
#include "divergencechart.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "meanabsence.h"
#include "plainnumberlocale.h"
#include "referenceangles.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

using Texts = QList<QPair<QString, QString>>;

// A run grown as `orbelle-cli --plot` grows it, and its chart.
struct Charted {
    // The element table and the DrawingRun last only as long as this constructor; what the tests
    // need afterwards is in the members. The mean's start goes to the run, to MeanAbsence and to
    // the chart's options, and the three must agree.
    explicit Charted(const Texts& changes, const QString& changed = {},
                     int meanFrom = kFirstAveragedElement)
        : view(textsWith(changes), locale)
    {
        const auto table = std::make_unique<ElementTable>();
        DrawingRun run(view, *table, locale);
        run.setMeanFrom(meanFrom);
        const RunOutcome outcome = run.run();
        // Kept for the test to check, because a QVERIFY here would leave only the constructor and
        // the test would carry on.
        completed = outcome.status == RunOutcome::Status::completed;
        noMean = MeanAbsence::of(outcome, view, locale, meanFrom);
        PictureOptions options;
        options.changed = changed.toStdString();
        options.meanFrom = meanFrom;
        chart = std::make_unique<DivergenceChart>(view, noMean, options);
    }

    // Starts from the defaults and replaces the texts whose parameter name matches. A name that
    // matches no parameter changes nothing, so a misspelt one in a test row quietly gives the
    // default run. It is static because it runs before any member exists.
    static CommandLineView::Texts textsWith(const Texts& changes)
    {
        CommandLineView::Texts texts = CommandLineView::defaultTexts();
        for (const auto& [name, text] : changes)
            for (std::size_t p = 0; p < kParameterCount; ++p)
                if (name == QString::fromUtf8(parameterName(static_cast<Parameter>(p)).data()))
                    texts[p] = text.toStdString();
        return texts;
    }

    // The mean the run's average is made of, element by element from 161.
    std::vector<double> runningMeans() const
    {
        std::vector<double> means;
        double sum = 0;
        // The start is fixed at kFirstAveragedElement, whatever meanFrom the run was given, so the
        // result fits runs with the default start. A run that ends earlier gives an empty vector.
        for (int i = kFirstAveragedElement; i <= view.elementsDrawn(); ++i) {
            // The divergences are indexed by element number. An element without one adds 0 but
            // still counts in the divisor below.
            sum += view.divergences()[static_cast<std::size_t>(i)].value_or(0);
            // The divisor is the number of elements so far: 1 at element 161, 2 at 162, 40 at 200.
            means.push_back(sum / (i - kFirstAveragedElement + 1));
        }
        return means;
    }

    // Declared before view because members are built in this order and view's constructor is given
    // it.
    const PlainNumberLocale locale{'.'};
    CommandLineView view;
    bool completed = false;
    // Empty when the run has a mean, else the reason it has none.
    std::optional<MeanAbsence::Reason> noMean;
    // Declared last, so it is destroyed before the view and noMean it was built from.
    std::unique_ptr<DivergenceChart> chart;
};

// Returns the first series whose name begins with the prefix, still owned by the chart. Null means
// no such series, or that the first match is not an XY series.
QXYSeries* seriesNamed(QChart& chart, const QString& prefix)
{
    for (QAbstractSeries* series : chart.series())
        if (series->name().startsWith(prefix))
            return qobject_cast<QXYSeries*>(series);
    return nullptr;
}

// Null unless the chart has exactly one axis in that direction and it is of the asked type. The
// tests use it to tell a linear axis from a logarithmic one as well as to reach the axis.
template <typename Axis>
Axis* axisOf(QChart& chart, Qt::Orientation orientation)
{
    const QList<QAbstractAxis*> axes = chart.axes(orientation);
    return axes.size() == 1 ? qobject_cast<Axis*>(axes.front()) : nullptr;
}

// Whether a step is 1, 2, 2.5 or 5 times a power of ten.
bool isRoundStep(double step)
{
    // The largest power of ten not above the step; the small addend keeps an exact power from
    // being floored one too low by rounding. For 250 the power is 100 and 2.5 matches; for 300 no
    // factor does. A step of 0 gives power 0, and the strict comparison then fails, so it is not
    // round.
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (std::abs(step - factor * power) < 1e-9 * power)
            return true;
    return false;
}

// The run's cases: what each draws.
void addRuns()
{
    // The columns are what the tests fetch by name, and each row must fill them in this order.
    QTest::addColumn<Texts>("changes");
    QTest::addColumn<bool>("hasMean");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("referenceDrawn");
    QTest::addRow("defaults") << Texts{} << true << "golden angle 137.5078°" << true;
    QTest::addRow("Lucas angles")
        << Texts{{"M", "96"}, {"MM", "104"}} << true << "Lucas angle 99.5016°" << true;
    // The zone starts at 100, so the nearby reference, 99.5016, lies under the divergences and is
    // named without a line.
    QTest::addRow("Lucas angle below the divergences")
        << Texts{{"M", "100"}, {"MM", "110"}, {"stepsPerDegree", "20"}, {"Imax", "600"}} << true
        << "Lucas angle 99.5016°" << false;
    // The mirror case: the zone ends at 132, under 137.5078.
    QTest::addRow("golden angle above the divergences")
        << Texts{{"M", "120"}, {"MM", "132"}} << true << "golden angle 137.5078°" << false;
    // Has divergences to plot but stops before the averaging starts, so the reference is drawn
    // without a mean.
    QTest::addRow("ends before element 161")
        << Texts{{"Imax", "100"}} << false << "golden angle 137.5078°" << true;
    QTest::addRow("seeds alone") << Texts{{"Imax", "3"}} << false << "golden angle 137.5078°"
                                 << false;
    // M lies above MM, which leaves no angles between them. This is the other reason for having no
    // mean, told apart from an early end in the notes.
    QTest::addRow("empty zone") << Texts{{"M", "150"}, {"MM", "130"}} << false
                                << "golden angle 137.5078°" << false;
}

} // namespace

// Qt Test runs each private slot as a test, once per row of the slot with the same name and _data.
// A failed check returns from the slot, which is why pointers are verified before the lines that
// use them.
class DivergenceChartTest : public QObject {
    Q_OBJECT

private slots:
    // The legend names what the upper panel draws and nothing else, each
    // swatch drawn as its series is; the reference angle is in the legend
    // when its line is drawn, else named in a note, never both.
    void theLegendNamesWhatIsDrawn_data() { addRuns(); }
    void theLegendNamesWhatIsDrawn()
    {
        QFETCH(Texts, changes);
        QFETCH(bool, hasMean);
        QFETCH(QString, reference);
        QFETCH(bool, referenceDrawn);
        const Charted run(changes);
        QVERIFY(run.completed);
        QCOMPARE(run.noMean.has_value(), !hasMean);
        QCOMPARE(run.chart->referenceName(), reference);
        QChart& panel = run.chart->divergencePanel();

        QStringList named;
        for (QLegendMarker* marker : panel.legend()->markers()) {
            // A hidden marker takes no part in what the reader sees, so it is left out of the
            // names compared below.
            if (!marker->isVisible())
                continue;
            named.append(marker->label());
            auto* series = qobject_cast<QXYSeries*>(marker->series());
            QVERIFY2(series && panel.series().contains(series) && series->isVisible(),
                     qPrintable(marker->label()));
            // Drawn means: some of it lies inside the axes.
            const auto* y = axisOf<QValueAxis>(panel, Qt::Vertical);
            QVERIFY(y);
            const QList<QPointF> points = series->points();
            QVERIFY2(std::any_of(points.begin(), points.end(),
                                 [y](const QPointF& p) { return p.y() >= y->min() && p.y() <= y->max(); }),
                     qPrintable(marker->label()));
            // A marker left at the default shape takes the legend's, so the shape in effect has to
            // be worked out before it is compared.
            const QLegend::MarkerShape shape = marker->shape() == QLegend::MarkerShapeDefault
                                                   ? panel.legend()->markerShape()
                                                   : marker->shape();
            QCOMPARE(shape, QLegend::MarkerShapeFromSeries);
        }
        // Built in the legend's order, since comparing the lists checks order as well as content.
        QStringList expected;
        const auto& divergences = run.view.divergences();
        // Some runs have no divergence at all, and then the legend must not name any.
        if (std::any_of(divergences.begin(), divergences.end(),
                        [](const std::optional<double>& d) { return d.has_value(); }))
            expected.append("divergence");
        if (hasMean)
            expected.append("running mean from element 161");
        if (referenceDrawn)
            expected.append(reference);
        QCOMPARE(named, expected);

        // A line is drawn as its swatch shows it: the mean solid, the
        // reference dashed over it.
        if (QXYSeries* mean = seriesNamed(panel, "running mean"))
            QCOMPARE(mean->pen().style(), Qt::SolidLine);
        if (QXYSeries* line = seriesNamed(panel, reference)) {
            QVERIFY(line->pen().style() != Qt::SolidLine);
            QVERIFY(qobject_cast<QLineSeries*>(line));
        }
        // Reads as an implication: if the legend should name divergences, they must be a scatter
        // series.
        QVERIFY(qobject_cast<QScatterSeries*>(seriesNamed(panel, "divergence")) || !expected.contains("divergence"));

        const QStringList notes = run.chart->notes();
        const qsizetype naming = notes.filter(reference).size();
        // One note names the reference when the legend shows other things but not its line. With
        // the line drawn, or with an empty legend, no note may name it.
        QCOMPARE(naming, referenceDrawn || named.isEmpty() ? 0 : 1);
    }

    // A run without a mean draws no running mean, in either panel, and
    // says why; a line at 0 would be a mean it does not have.
    void aRunWithoutAMeanDrawsNoRunningMean_data() { addRuns(); }
    void aRunWithoutAMeanDrawsNoRunningMean()
    {
        QFETCH(Texts, changes);
        QFETCH(bool, hasMean);
        const Charted run(changes);
        QChart& upper = run.chart->divergencePanel();
        QChart& lower = run.chart->convergencePanel();
        QCOMPARE(seriesNamed(upper, "running mean") != nullptr, hasMean);
        QCOMPARE(lower.series().size(), hasMean ? 1 : 0);
        const QStringList said = run.chart->notes().filter("No running mean");
        QCOMPARE(said.size(), hasMean ? 0 : 1);
        if (!hasMean) {
            // The note must give the right reason: the zone if it is empty, else the element the
            // average would have started from.
            const QString why = *run.noMean == MeanAbsence::Reason::emptyZone
                                    ? QStringLiteral("zone")
                                    : QStringLiteral("161");
            QVERIFY2(said.front().contains(why), qPrintable(said.front()));
        }
        for (QAbstractSeries* series : upper.series()) {
            const QList<QPointF> points = qobject_cast<QXYSeries*>(series)->points();
            // Any series left must have a value other than 0. An empty series fails too, since
            // any_of finds nothing in it.
            QVERIFY2(std::any_of(points.begin(), points.end(), [](const QPointF& p) { return p.y() != 0; }),
                     qPrintable(series->name()));
        }
    }

    // The lower panel is |running mean − reference| against the element,
    // on a log scale, for every element from 161 on: the same values as a
    // mean computed here, ending on the run's own average.
    void theConvergencePanelIsTheMeansDistanceFromTheReference_data()
    {
        // The reference is given as the constant itself, so the angle the chart picks for the zone
        // is checked along with the distances.
        QTest::addColumn<Texts>("changes");
        QTest::addColumn<double>("reference");
        QTest::addRow("defaults") << Texts{} << kGoldenAngle;
        QTest::addRow("Lucas angles") << Texts{{"M", "96"}, {"MM", "104"}} << kLucasAngle;
        QTest::addRow("many steps a degree")
            << Texts{{"stepsPerDegree", "20"}, {"Imax", "600"}} << kGoldenAngle;
    }
    void theConvergencePanelIsTheMeansDistanceFromTheReference()
    {
        QFETCH(Texts, changes);
        QFETCH(double, reference);
        const Charted run(changes);
        QCOMPARE(run.chart->referenceAngle(), reference);
        QChart& lower = run.chart->convergencePanel();
        QVERIFY(axisOf<QLogValueAxis>(lower, Qt::Vertical));
        QXYSeries* distance = seriesNamed(lower, "distance from the");
        QVERIFY(distance);

        const std::vector<double> means = run.runningMeans();
        const int last = run.view.elementsDrawn();
        // One point per element from 161 on, with no gaps, is what lets the loop below turn an
        // element number into an index by subtraction.
        QCOMPARE(distance->count(), static_cast<int>(means.size()));
        // The fixed elements need runs of at least 400, which a new row has to keep to.
        for (const int element : {161, 162, 200, 400, last}) {
            const QPointF point = distance->at(element - kFirstAveragedElement);
            QCOMPARE(point.x(), static_cast<double>(element));
            const double expected = std::abs(means[static_cast<std::size_t>(element - 161)] - reference);
            // The tolerance is relative. At a distance of 0.002 it allows 2e-15, less than the
            // 2.8e-14 between neighbouring doubles near 137, so the chart's sums must round as
            // runningMeans does: same elements, same order.
            QVERIFY2(std::abs(point.y() - expected) <= 1e-12 * expected,
                     qPrintable(QStringLiteral("element %1: %2, not %3")
                                    .arg(element).arg(point.y(), 0, 'g', 17).arg(expected, 0, 'g', 17)));
        }
        // This average comes back from the view's text, hence the looser absolute tolerance.
        // std::stod throws on text that does not start with a number, so the rows here all need a
        // mean.
        const double average = std::stod(run.view.averageText());
        QVERIFY(std::abs(distance->at(distance->count() - 1).y() - std::abs(average - reference))
                < 1e-9);
        const auto* y = axisOf<QLogValueAxis>(lower, Qt::Vertical);
        for (const QPointF& point : distance->points())
            QVERIFY(point.y() >= y->min() && point.y() <= y->max());
    }

    void theRunningMeanStartsWhereTheMeanDoes_data()
    {
        QTest::addColumn<int>("meanFrom");
        QTest::addRow("the default") << 161;
        QTest::addRow("past the transient") << 400;
        QTest::addRow("the first grown element") << 4;
        // The smallest case: start and end coincide, and each series is a single point.
        QTest::addRow("the last element alone") << 1200;
    }
    // With --mean-from N both panels start at element N and the running
    // mean ends on the run's average.
    void theRunningMeanStartsWhereTheMeanDoes()
    {
        QFETCH(int, meanFrom);
        const Charted run({}, {}, meanFrom);
        // The name carries the start element, so a series still labelled 161 is not found when the
        // mean starts at 400.
        QXYSeries* mean = seriesNamed(run.chart->divergencePanel(),
                                      QStringLiteral("running mean from element %1").arg(meanFrom));
        QVERIFY(mean);
        QXYSeries* distance = seriesNamed(run.chart->convergencePanel(), "distance from the");
        QVERIFY(distance);
        // Both ends count: with 1200 elements drawn, a start at 400 gives 801 points and a start
        // at 1200 gives 1.
        const int count = run.view.elementsDrawn() - meanFrom + 1;
        for (QXYSeries* series : {mean, distance}) {
            QCOMPARE(series->count(), count);
            QCOMPARE(series->at(0).x(), static_cast<double>(meanFrom));
        }
        const double average = std::stod(run.view.averageText());
        QVERIFY(std::abs(mean->at(count - 1).y() - average) < 1e-9);
    }

    // At the defaults the mean ends 0.002° from the golden angle: on the
    // upper panel's axis the two cannot be told apart, on the lower one the
    // distance falls more than two decades from where the mean starts.
    void theDefaultRunsApproachShows()
    {
        const Charted run({});
        QXYSeries* distance = seriesNamed(run.chart->convergencePanel(), "distance from the");
        QVERIFY(distance);
        const double start = distance->at(0).y();
        const double end = distance->at(distance->count() - 1).y();
        // The end is bounded at 0.003, a little above the 0.002 expected. A change to the default
        // parameters or to the growth can move these figures.
        QVERIFY2(start > 1 && end < 0.003 && start / end > 100,
                 qPrintable(QStringLiteral("%1 to %2").arg(start).arg(end)));
    }

    // Each axis runs from its first value to its last, the divergences'
    // within a few percent of them, with ticks on round values.
    void theAxesFitTheData_data() { addRuns(); }
    void theAxesFitTheData()
    {
        QFETCH(Texts, changes);
        const Charted run(changes);
        for (QChart* panel : {&run.chart->divergencePanel(), &run.chart->convergencePanel()}) {
            // A run without a mean leaves the lower panel without series, and then it must not
            // show bare axes either.
            if (panel->series().isEmpty()) {
                QVERIFY(panel->axes().isEmpty());
                continue;
            }
            // Starting from the infinities lets the first point set all four bounds.
            double first = INFINITY;
            double last = -INFINITY;
            double low = INFINITY;
            double high = -INFINITY;
            // The reference's line spans the axis: it is no value.
            for (QAbstractSeries* series : panel->series())
                if (series->name() != run.chart->referenceName())
                    for (const QPointF& point : qobject_cast<QXYSeries*>(series)->points()) {
                        first = std::min(first, point.x());
                        last = std::max(last, point.x());
                        low = std::min(low, point.y());
                        high = std::max(high, point.y());
                    }
            const auto* x = axisOf<QValueAxis>(*panel, Qt::Horizontal);
            QVERIFY(x);
            // A lone element has no width to span, so the exact ends are checked only when there
            // are two different positions.
            if (last > first) {
                QCOMPARE(x->min(), first);
                QCOMPARE(x->max(), last);
            }
            // Dynamic ticks fall at the anchor plus multiples of the interval. With the anchor at
            // 0 they land on round numbers, such as 200 and 400, even when the axis starts at 161.
            QCOMPARE(x->tickType(), QValueAxis::TicksDynamic);
            QCOMPARE(x->tickAnchor(), 0.0);
            // The axis counts elements, so a step under 1 would put ticks between them.
            QVERIFY2(isRoundStep(x->tickInterval()) && x->tickInterval() >= 1,
                     qPrintable(QString::number(x->tickInterval())));
            if (auto* y = axisOf<QValueAxis>(*panel, Qt::Vertical)) {
                QVERIFY(y->min() <= low && y->max() >= high);
                // With equal values the allowed span would be 0, which no axis could meet.
                // Otherwise data from 130 to 150 allows an axis up to 22 long.
                if (high > low)
                    QVERIFY2(y->max() - y->min() <= (high - low) * 1.1,
                             qPrintable(QStringLiteral("%1 to %2 for %3 to %4")
                                            .arg(y->min()).arg(y->max()).arg(low).arg(high)));
                QCOMPARE(y->tickAnchor(), 0.0);
                QVERIFY(isRoundStep(y->tickInterval()));
            } else {
                // A log scale holds a power of ten at least, its labels.
                const auto* log = axisOf<QLogValueAxis>(*panel, Qt::Vertical);
                QVERIFY(log && log->min() <= low && log->max() >= high);
                // Holds when a whole power of ten lies in the range. From 0.002 to 3 the exponents
                // are 0 and -2, which passes; from 0.2 to 0.9 they are -1 and 0, which fails.
                QVERIFY(std::floor(std::log10(log->max())) >= std::ceil(std::log10(log->min())));
            }
        }
    }

    // Under the title, the parameters that differ from the defaults, as
    // the command line gives them; and the tool passes them and the mean's
    // absence through.
    void theSubtitleSaysWhatDiffers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("unsaid");
        QTest::addRow("defaults") << QStringList{} << QStringList{"default parameters"}
                                  << QStringList{"No running mean"};
        QTest::addRow("two changed")
            << QStringList{"--Imax", "600", "--stepsPerDegree", "20"}
            << QStringList{"Imax 600, stepsPerDegree 20"} << QStringList{"default parameters"};
        // The angle brackets are the markup around the text in the SVG, so the subtitle must be
        // exactly "Imax 100" with nothing before or after it.
        QTest::addRow("no mean")
            << QStringList{"--Imax", "100"}
            << QStringList{">Imax 100<", "No running mean: the run ends at element 100"}
            << QStringList{"running mean from element 161"};
    }
    void theSubtitleSaysWhatDiffers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, said);
        QFETCH(QStringList, unsaid);
        QTemporaryDir dir;
        const QString svg = dir.filePath("plot.svg");
        // The picture is read only after the tool has reported success, as the texts are searched
        // in the file it wrote.
        QCOMPARE(runTool(arguments + QStringList{"--plot", svg}).status, 0);
        const QString document = QString::fromUtf8(contents(svg));
        for (const QString& text : said)
            QVERIFY2(document.contains(text), qPrintable(text));
        for (const QString& text : unsaid)
            QVERIFY2(!document.contains(text), qPrintable(text));

        // The run itself has default parameters: the chart repeats the text it is handed and does
        // not work out the differences.
        const Charted run({}, QStringLiteral("M 100, Imax 600"));
        QCOMPARE(run.chart->subtitle(), QStringLiteral("M 100, Imax 600"));
        QVERIFY(run.chart->description().contains("M 100, Imax 600"));
    }

    // The parts of the page lie apart, inside it: the legend above the
    // upper plot, the two plots one above the other and lined up, the
    // notes under them.
    void thePagesPartsLieApart_data() { addRuns(); }
    void thePagesPartsLieApart()
    {
        QFETCH(Texts, changes);
        const Charted run(changes);
        QChart& upper = run.chart->divergencePanel();
        QChart& lower = run.chart->convergencePanel();
        const QRectF page(QPointF(0, 0), ChartFile::kSize);
        // Plot areas and legends are given in their own chart's coordinates. Shifting them by the
        // chart's corner puts both panels on the page's scale; unshifted, the two plots would seem
        // to overlap.
        const auto onPage = [](QChart& chart, const QRectF& rect) {
            return rect.translated(chart.geometry().topLeft());
        };
        const QRectF upperPlot = onPage(upper, upper.plotArea());
        const QRectF lowerPlot = onPage(lower, lower.plotArea());
        const QRectF legend = onPage(upper, upper.legend()->geometry());
        for (const QRectF& part : {upperPlot, lowerPlot, legend})
            QVERIFY(page.contains(part));
        QVERIFY(!legend.intersects(upperPlot) && legend.bottom() <= upperPlot.top());
        QVERIFY(upperPlot.bottom() < lowerPlot.top());
        // Margins are whole pixels: lined up within one.
        QVERIFY2(std::abs(upperPlot.left() - lowerPlot.left()) < 1
                     && std::abs(upperPlot.right() - lowerPlot.right()) < 1,
                 qPrintable(QStringLiteral("%1 to %2 above, %3 to %4 below")
                                .arg(upperPlot.left()).arg(upperPlot.right())
                                .arg(lowerPlot.left()).arg(lowerPlot.right())));
        QVERIFY(upper.geometry().bottom() <= lower.geometry().top());
        // The notes take the room under the lower panel.
        const double room = page.bottom() - lower.geometry().bottom();
        // Each note needs 20 units of height, so two notes need 40; without notes it is enough
        // that the panel ends on the page.
        QVERIFY2(room >= 20.0 * static_cast<double>(run.chart->notes().size()),
                 qPrintable(QString::number(room)));
    }
};

// The class is declared in a source file, so moc's output has to be included after it for
// Q_OBJECT's definitions to be compiled in.
QTEST_MAIN(DivergenceChartTest)
#include "divergencechart_test.moc"
