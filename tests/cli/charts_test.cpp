#include "bifurcationchart.h"
#include "bifurcationdots.h"
#include "chartfile.h"
#include "commandlineview.h"
#include "divergencechart.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "plainnumberlocale.h"
#include "runpool.h"
#include "sweeprunner.h"

#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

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
        const std::vector<double> values = {140, 150, 160};
        BifurcationDots dots(values);
        std::mutex mutex;
        std::map<std::size_t, std::vector<double>> divergencesOf;
        runner.onDivergences = [&](std::size_t index, const std::vector<double>& divergences) {
            dots.add(index, divergences);
            const std::lock_guard lock(mutex);
            divergencesOf[index] = divergences;
        };
        const std::vector<SweepPoint> points = runner.run(values, 3);
        const std::unique_ptr<QChart> chart = BifurcationChart::create(points, dots, "MM");

        QXYSeries* mean = seriesNamed(*chart, "mean");
        QVERIFY(mean);
        QCOMPARE(mean->count(), 3);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(mean->at(k), QPointF(points[static_cast<std::size_t>(k)].value,
                                          *points[static_cast<std::size_t>(k)].mean));

        // Each value's divergences are all there, equal ones drawn once.
        QXYSeries* shown = seriesNamed(*chart, "divergences");
        QVERIFY(shown);
        QCOMPARE(divergencesOf.size(), values.size());
        for (const auto& [index, divergences] : divergencesOf) {
            QSet<double> expected(divergences.begin(), divergences.end());
            QSet<double> drawn;
            for (const QPointF& dot : shown->points())
                if (dot.x() == values[index])
                    drawn.insert(dot.y());
            QCOMPARE(drawn, expected);
        }
        QCOMPARE(seriesNamed(*chart, "golden angle")->at(0).y(), 137.5078);
        QCOMPARE(seriesNamed(*chart, "Lucas angle")->at(0).y(), 99.5016);
        QCOMPARE(axisTitles(*chart), (QStringList{"MM", "divergence (°)"}));
    }

    // Values sharing a pixel column show the dot of the earliest value, as
    // a plot drawing every dot in sweep order shows it, whatever the order
    // the runs end in.
    void valuesSharingAColumnShowTheEarliestDot_data()
    {
        QTest::addColumn<bool>("downward");
        QTest::addRow("upward") << false;
        QTest::addRow("downward") << true;
    }
    void valuesSharingAColumnShowTheEarliestDot()
    {
        QFETCH(bool, downward);
        const std::size_t count = 2400; // two values or so to a column
        std::vector<double> values;
        for (std::size_t k = 0; k < count; ++k)
            values.push_back(static_cast<double>(downward ? count - 1 - k : k));
        BifurcationDots dots(values);
        // Whole degrees, as one step a degree gives, a row or more apart.
        std::vector<std::vector<double>> runs(count);
        std::map<std::pair<std::size_t, double>, double> earliest; // (column, divergence) -> value
        for (std::size_t k = 0; k < count; ++k) {
            for (std::size_t j = 0; j < 30; ++j)
                runs[k].push_back(100 + static_cast<double>((k * 7 + j * 13) % 60));
            for (const double d : runs[k])
                earliest.try_emplace({dots.columnOf(values[k]), d}, values[k]);
        }
        for (std::size_t k = count; k-- > 0;)
            dots.add(k, runs[k]);

        const std::unique_ptr<QChart> chart = BifurcationChart::create({}, dots, "f1");
        QSet<QPair<double, double>> expected;
        for (const auto& [cell, value] : earliest)
            expected.insert({value, cell.second});
        QSet<QPair<double, double>> drawn;
        for (const QPointF& dot : seriesNamed(*chart, "divergences")->points())
            drawn.insert({dot.x(), dot.y()});
        QCOMPARE(drawn.size(), expected.size());
        QCOMPARE(drawn, expected);
    }

    // Divergences a fraction of a pixel apart, as many steps a degree give:
    // each one has a dot drawn in its column, within a cell of it.
    void everyDivergenceHasADotWithinACell()
    {
        const std::size_t count = 3000;
        std::vector<double> values;
        for (std::size_t k = 0; k < count; ++k)
            values.push_back(140 + static_cast<double>(k) / 300);
        BifurcationDots dots(values);
        std::vector<std::vector<double>> runs(count);
        std::uint64_t state = 12345;
        for (std::size_t k = 0; k < count; ++k)
            for (int j = 0; j < 40; ++j) {
                state = state * 6364136223846793005u + 1442695040888963407u;
                runs[k].push_back(100 + static_cast<double>(state >> 11) * 0x1p-53 * 45);
            }
        runs[0] = {104.251, 104.26}; // straddling a pixel's edge of the old chart
        for (std::size_t k = 0; k < count; ++k)
            dots.add(k, runs[k]);

        const std::unique_ptr<QChart> chart = BifurcationChart::create({}, dots, "MM");
        std::map<std::size_t, std::vector<double>> drawn; // column -> divergences drawn
        for (const QPointF& dot : seriesNamed(*chart, "divergences")->points())
            drawn[dots.columnOf(dot.x())].push_back(dot.y());
        const double cell = dots.rowHeight();
        QVERIFY(cell < (dots.high() - dots.low()) / (ChartFile::kSize.height() * 2 - 2) * 2);
        for (std::size_t k = 0; k < count; ++k) {
            const std::vector<double>& column = drawn[dots.columnOf(values[k])];
            for (const double d : runs[k]) {
                const bool near = std::any_of(column.begin(), column.end(),
                                              [&](double y) { return std::abs(y - d) < cell; });
                QVERIFY2(near, qPrintable(QString("value %1, divergence %2").arg(values[k]).arg(d, 0, 'g', 17)));
            }
        }
    }

    // However the runs' ends interleave, and however late the divergences
    // spread, the store ends with the same dots.
    void binnedDotsDoNotDependOnTheOrderOfTheRuns()
    {
        const std::size_t count = 600;
        std::vector<double> values;
        std::vector<std::vector<double>> runs(count);
        for (std::size_t k = 0; k < count; ++k) {
            values.push_back(140 + static_cast<double>(k) * 0.01);
            // Each run spreads further than the one before: rows keep
            // doubling as they come in order.
            const double spread = 1 + static_cast<double>(k) * 0.5;
            for (int j = 0; j < 200; ++j)
                runs[k].push_back(137.5 + spread * std::sin(j * 0.7 + static_cast<double>(k)));
        }
        const auto dotsOf = [](const BifurcationDots& store) {
            std::vector<std::tuple<std::size_t, std::size_t, double, double>> result;
            for (const BifurcationDots::Dot& dot : store.dots())
                result.emplace_back(dot.index, dot.order, dot.value, dot.divergence);
            return result;
        };
        BifurcationDots inOrder(values);
        for (std::size_t k = 0; k < count; ++k)
            inOrder.add(k, runs[k]);
        BifurcationDots reversed(values);
        for (std::size_t k = count; k-- > 0;)
            reversed.add(k, runs[k]);
        BifurcationDots together(values);
        RunPool(8).forEach(static_cast<int>(count), [&](int k) {
            together.add(static_cast<std::size_t>(k), runs[static_cast<std::size_t>(k)]);
        });
        QVERIFY(inOrder.cellCount() > 10000);
        QCOMPARE(dotsOf(reversed), dotsOf(inOrder));
        QCOMPARE(dotsOf(together), dotsOf(inOrder));
        QCOMPARE(reversed.low(), inOrder.low());
        QCOMPARE(reversed.high(), inOrder.high());
    }

    void aLongSweepKeepsAtMostACellPerPixel()
    {
        // Many values, each with many distinct divergences: ten times the
        // values keep no more cells, and the dots stay within the chart's
        // pixels however long the sweep.
        const auto filled = [](std::size_t count) {
            std::vector<double> values;
            for (std::size_t k = 0; k < count; ++k)
                values.push_back(static_cast<double>(k));
            auto dots = std::make_unique<BifurcationDots>(values);
            std::vector<double> divergences(1000);
            for (std::size_t k = 0; k < count; ++k) {
                for (std::size_t d = 0; d < divergences.size(); ++d)
                    divergences[d] =
                        100 + static_cast<double>(d) * 0.05 + static_cast<double>(k) * 1e-6;
                dots->add(k, divergences);
            }
            return dots;
        };
        const std::unique_ptr<BifurcationDots> few = filled(1200);
        const std::unique_ptr<BifurcationDots> many = filled(12000);
        const std::size_t bound =
            (static_cast<std::size_t>(ChartFile::kSize.width()) + 1) * BifurcationDots::kRows;
        QVERIFY2(many->cellCount() <= bound, qPrintable(QString::number(many->cellCount())));
        QVERIFY2(many->cellCount() < few->cellCount() * 11 / 10,
                 qPrintable(QStringLiteral("%1 against %2")
                                .arg(many->cellCount())
                                .arg(few->cellCount())));
        QVERIFY(few->cellCount() > 100000);

        const std::unique_ptr<QChart> chart = BifurcationChart::create({}, *many, "f1");
        QXYSeries* dots = seriesNamed(*chart, "divergences");
        QVERIFY(dots);
        QVERIFY2(dots->count() <= 1201 * 801, qPrintable(QString::number(dots->count())));
        QVERIFY(dots->count() > 1000);
    }
};

QTEST_MAIN(ChartsTest)
#include "charts_test.moc"
