#include "cli/imagedifference.h"
#include "cli/testfiles.h"

#include "bifurcationchart.h"
#include "bifurcationdots.h"
#include "chartfile.h"
#include "commandlineview.h"
#include "divergencechart.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "outputfile.h"
#include "plainnumberlocale.h"
#include "runpool.h"
#include "sweeprunner.h"

#include <QChart>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXmlStreamReader>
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

QValueAxis* axisTitled(QChart& chart, const QString& title)
{
    for (QAbstractAxis* axis : chart.axes())
        if (axis->titleText() == title)
            return qobject_cast<QValueAxis*>(axis);
    return nullptr;
}

std::unique_ptr<DivergenceChart> defaultDivergenceChart(int imax = 1200)
{
    const PlainNumberLocale locale;
    CommandLineView::Texts texts = CommandLineView::defaultTexts();
    texts[static_cast<std::size_t>(Parameter::Imax)] = std::to_string(imax);
    CommandLineView view(texts, locale);
    const auto table = std::make_unique<ElementTable>();
    if (DrawingRun(view, *table, locale).run().status != RunOutcome::Status::completed)
        return nullptr;
    return std::make_unique<DivergenceChart>(view, std::nullopt, PictureOptions{});
}

// The chart written as the tool writes it, read back; a null image when
// anything failed.
QImage writtenChart(DivergenceChart* chart, const PictureOptions& options,
                    ChartFile::Format format = ChartFile::Format::png)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(format == ChartFile::Format::png ? "c.png" : "c.svg");
    OutputFile file(path);
    if (!chart || !file.open() || !chart->write(format, file, options) || !file.commit())
        return {};
    return QImage(path);
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
               + std::abs(a.blue() - b.blue())
           < 60;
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
        const DivergenceChart divergences(view, std::nullopt, {});
        QChart* chart = &divergences.divergencePanel();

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

    // The running mean ends within a hundredth of a degree of the golden
    // angle: the golden angle's line is drawn over it, thinner and dashed,
    // in another colour, and both show along the whole right half.
    void theGoldenAngleShowsOverTheRunningMean()
    {
        const std::unique_ptr<DivergenceChart> divergences = defaultDivergenceChart();
        QVERIFY(divergences);
        QChart* chart = &divergences->divergencePanel();
        QXYSeries* mean = seriesNamed(*chart, "running mean");
        QXYSeries* golden = seriesNamed(*chart, "golden angle");
        QVERIFY(mean && golden);
        QVERIFY(chart->series().indexOf(golden) > chart->series().indexOf(mean));
        QVERIFY(golden->pen().widthF() < mean->pen().widthF());
        QVERIFY(golden->pen().style() != Qt::SolidLine);
        const QColor meanColour = mean->pen().color();
        const QColor goldenColour = golden->pen().color();
        QVERIFY(!near(meanColour, goldenColour));

        const QImage image = writtenChart(divergences.get(), {});
        QCOMPARE(image.size(), ChartFile::kSize);
        // In the upper panel's plot: its legend's markers, and the lower
        // panel's line, have the same colours.
        const QRect plot =
            chart->plotArea().translated(chart->geometry().topLeft()).toAlignedRect();
        int both = 0;
        const int columns = 400;
        for (int x = 650; x < 650 + columns; ++x) {
            bool meanSeen = false;
            bool goldenSeen = false;
            for (int y = plot.top(); y <= plot.bottom(); ++y) {
                meanSeen = meanSeen || near(image.pixelColor(x, y), meanColour);
                goldenSeen = goldenSeen || near(image.pixelColor(x, y), goldenColour);
            }
            both += meanSeen && goldenSeen;
        }
        // Dashes leave gaps: more than half the columns show both.
        QVERIFY2(both > columns / 2, qPrintable(QString::number(both)));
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

    // The divergence axis fits the divergences and means, not the
    // reference angles; a reference off the axis says where it lies.
    void theSweepAxisFitsTheDivergences_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QString>("goldenName");
        QTest::addColumn<QString>("lucasName");
        QTest::addRow("well above the Lucas angle")
            << 130.0 << 180.0 << "golden angle 137.5078°" << "Lucas angle 99.5016°, below the axis";
        QTest::addRow("down to the Lucas angle")
            << 95.0 << 140.0 << "golden angle 137.5078°" << "Lucas angle 99.5016°";
        QTest::addRow("under the golden angle")
            << 100.0 << 120.0 << "golden angle 137.5078°, above the axis" << "Lucas angle 99.5016°";
        QTest::addRow("between the two")
            << 110.0 << 130.0 << "golden angle 137.5078°, above the axis"
            << "Lucas angle 99.5016°, below the axis";
    }
    void theSweepAxisFitsTheDivergences()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(QString, goldenName);
        QFETCH(QString, lucasName);
        const std::vector<double> values = {150, 151, 152};
        BifurcationDots dots(values);
        std::vector<SweepPoint> points;
        for (std::size_t k = 0; k < values.size(); ++k) {
            std::vector<double> divergences;
            for (int d = 0; d <= 50; ++d)
                divergences.push_back(low + (high - low) * d / 50);
            dots.add(k, divergences);
            SweepPoint point;
            point.value = values[k];
            point.mean = (low + high) / 2;
            points.push_back(point);
        }
        QCOMPARE(dots.low(), low);
        QCOMPARE(dots.high(), high);
        const std::unique_ptr<QChart> chart = BifurcationChart::create(points, dots, "MM");
        QValueAxis* y = axisTitled(*chart, QStringLiteral("divergence (°)"));
        QVERIFY(y);
        QVERIFY2(y->min() <= low && y->max() >= high && y->max() - y->min() < (high - low) * 1.5,
                 qPrintable(QStringLiteral("%1 to %2").arg(y->min()).arg(y->max())));
        QVERIFY(seriesNamed(*chart, "golden angle"));
        QCOMPARE(seriesNamed(*chart, "golden angle")->name(), goldenName);
        QCOMPARE(seriesNamed(*chart, "Lucas angle")->name(), lucasName);
    }

    // At another width a chart is the same picture scaled, its height in
    // proportion: shrunk or grown back to the default size it all but
    // matches the default picture, texts and lines included.
    void aChartAtAnotherSizeIsTheSamePictureScaled_data()
    {
        QTest::addColumn<int>("width");
        QTest::addRow("twice as wide") << 2400;
        QTest::addRow("poster") << 3600;
        QTest::addRow("half as wide") << 600;
    }
    void aChartAtAnotherSizeIsTheSamePictureScaled()
    {
        QFETCH(int, width);
        PictureOptions options;
        options.size = width;
        const QImage scaled = writtenChart(defaultDivergenceChart(400).get(), options);
        const QImage plain = writtenChart(defaultDivergenceChart(400).get(), {});
        QCOMPARE(scaled.size(), QSize(width, width * 2 / 3));
        const QImage back =
            scaled.scaled(ChartFile::kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage plainBack =
            width < ChartFile::kSize.width()
                ? plain.scaled(scaled.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .scaled(ChartFile::kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                : plain;
        const double difference = meanDifference(back, plainBack);
        QVERIFY2(difference < 4, qPrintable(QString::number(difference)));

        // The SVG says its size and draws in its own pixels.
        QTemporaryDir dir;
        OutputFile file(dir.filePath("c.svg"));
        QVERIFY(file.open());
        QVERIFY(defaultDivergenceChart(400)->write(ChartFile::Format::svg, file, options));
        QVERIFY(file.commit());
        QXmlStreamReader xml(contents(dir.filePath("c.svg")));
        while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement
                                 && xml.name() == QLatin1String("svg"))) {
        }
        QCOMPARE(xml.attributes().value("viewBox").toString(),
                 QStringLiteral("0 0 %1 %2").arg(width).arg(width * 2 / 3));
    }
};

QTEST_MAIN(ChartsTest)
#include "charts_test.moc"
