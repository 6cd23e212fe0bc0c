#include "bifurcationchart.h"
#include "commandlineview.h"
#include "divergencechart.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "plainnumberlocale.h"
#include "sweeprunner.h"

#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QtTest>

namespace {

QXYSeries* seriesNamed(QChart& chart, const QString& prefix)
{
    for (QAbstractSeries* series : chart.series())
        if (series->name().startsWith(prefix))
            return qobject_cast<QXYSeries*>(series);
    return nullptr;
}

QStringList axisTitles(QChart& chart)
{
    QStringList titles;
    for (QAbstractAxis* axis : chart.axes())
        titles.append(axis->titleText());
    return titles;
}

} // namespace

class ChartsTest : public QObject {
    Q_OBJECT

private slots:
    void divergenceChartShowsTheRunAndItsMean()
    {
        const PlainNumberLocale locale;
        CommandLineView view(CommandLineView::defaultTexts(), locale);
        ElementTable table;
        QCOMPARE(DrawingRun(view, table, locale).run().status, RunOutcome::Status::completed);
        const std::unique_ptr<QChart> chart = DivergenceChart::create(view);

        QXYSeries* dots = seriesNamed(*chart, "divergence");
        QVERIFY(dots);
        QCOMPARE(dots->count(), 1197); // elements 4 to 1200
        QCOMPARE(dots->at(0), QPointF(4, 150));
        QCOMPARE(dots->at(1196), QPointF(1200, 137));

        // The running mean starts at element 161 and ends on the average.
        QXYSeries* mean = seriesNamed(*chart, "running mean");
        QVERIFY(mean);
        QCOMPARE(mean->count(), 1040);
        QCOMPARE(mean->at(0), QPointF(161, 139));
        QCOMPARE(mean->at(1039).x(), 1200.0);
        QCOMPARE(mean->at(1039).y(), 137.5096153846154);

        QXYSeries* golden = seriesNamed(*chart, "golden angle");
        QVERIFY(golden);
        for (const QPointF& point : golden->points())
            QCOMPARE(point.y(), 137.5078);
        QCOMPARE(axisTitles(*chart), (QStringList{"element", "divergence (°)"}));
    }

    void bifurcationChartShowsEachValueAndTheReferences()
    {
        const PlainNumberLocale locale;
        SweepRunner runner(Parameter::MM, CommandLineView::defaultTexts(), locale);
        runner.keepDivergences = true;
        const std::vector<SweepPoint> points = runner.run({140, 150, 160}, 3);
        const std::unique_ptr<QChart> chart = BifurcationChart::create(points, "MM");

        QXYSeries* mean = seriesNamed(*chart, "mean");
        QVERIFY(mean);
        QCOMPARE(mean->count(), 3);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(mean->at(k), QPointF(points[static_cast<std::size_t>(k)].value,
                                          *points[static_cast<std::size_t>(k)].mean));

        // Each value's divergences are all there, equal ones drawn once.
        QXYSeries* dots = seriesNamed(*chart, "divergences");
        QVERIFY(dots);
        for (const SweepPoint& point : points) {
            QSet<double> expected(point.divergences.begin(), point.divergences.end());
            QSet<double> shown;
            for (const QPointF& dot : dots->points())
                if (dot.x() == point.value)
                    shown.insert(dot.y());
            QCOMPARE(shown, expected);
        }
        QCOMPARE(seriesNamed(*chart, "golden angle")->at(0).y(), 137.5078);
        QCOMPARE(seriesNamed(*chart, "Lucas angle")->at(0).y(), 99.5016);
        QCOMPARE(axisTitles(*chart), (QStringList{"MM", "divergence (°)"}));
    }

    void aLongSweepDrawsAtMostADotPerPixel()
    {
        // Many values, each with many distinct divergences: the dots stay
        // within the chart's pixels however long the sweep.
        std::vector<SweepPoint> points(3000);
        for (std::size_t k = 0; k < points.size(); ++k) {
            points[k].value = static_cast<double>(k);
            for (int d = 0; d < 1000; ++d)
                points[k].divergences.push_back(100 + d * 0.05 + static_cast<double>(k) * 1e-6);
        }
        const std::unique_ptr<QChart> chart = BifurcationChart::create(points, "f1");
        QXYSeries* dots = seriesNamed(*chart, "divergences");
        QVERIFY(dots);
        QVERIFY2(dots->count() <= 1201 * 801, qPrintable(QString::number(dots->count())));
        QVERIFY(dots->count() > 1000);
    }
};

QTEST_MAIN(ChartsTest)
#include "charts_test.moc"
