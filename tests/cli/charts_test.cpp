#include "cli/imagedifference.h"
#include "cli/testfiles.h"

#include "chartfile.h"
#include "commandlineview.h"
#include "divergencechart.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "outputfile.h"
#include "plainnumberlocale.h"

#include <QChart>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

// The first series whose name starts with the prefix, or null. The start is enough, as names run
// on: golden angle is followed by its degrees. The prefix mean does not find running mean, which
// starts otherwise.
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
    OutputFile file(fileBytes(path));
    if (!chart || !file.open() || !chart->write(format, file, options) || !file.commit())
        return {};
    return QImage(path);
}

// Adds up the differences of the three channels, so slightly blended pixels still pass:
// differences of 20, 15 and 20 make 55 and are near, 20 each make 60 and are not.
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
        OutputFile file(fileBytes(dir.filePath("c.svg")));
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
