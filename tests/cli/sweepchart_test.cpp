/*
 * Checks that a bifurcation chart agrees with the sweep it was built from, in its mean line,
 * legend, notes, axes and painted pixels. Most cases write their runs by hand; Sweep turns them
 * into sweep points and a filled density, and the chart is built from both. The assertions then
 * read the chart's own accessors, or a PNG written into memory and decoded again. Other cases take
 * their divergences from a real SweepRunner or run the command-line tool and search the file it
 * plots. In each case the density has to be filled before the chart is constructed from it.
 */
#include "cli/toolprocess.h"

#include "bifurcationchart.h"
#include "bifurcationdensity.h"
#include "chartfile.h"
#include "commandlineview.h"
#include "memorysink.h"
#include "plainnumberlocale.h"
#include "referenceangles.h"
#include "roundstep.h"
#include "sweeprunner.h"

#include <QTemporaryDir>
#include <QChart>
#include <QImage>
#include <QValueAxis>
#include <QtTest>

#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using Reason = MeanAbsence::Reason;

// A run of the sweep as the chart sees it: its value, its mean, why it has
// none, and its divergences from element 161 on.
struct Run {
    double value;
    // May hold a number although the run counts as having no mean: an empty zone is written as 0.0
    // together with a reason. Test noMean, not this, to know whether a mean should be drawn.
    std::optional<double> mean;
    std::optional<Reason> noMean;
    // Independent of the mean: a faulted run may still have divergences, and they count in the
    // density and in the fit of the axis.
    std::vector<double> divergences;
};

// Builds the two inputs of a chart from hand-written runs and keeps them together. The position of
// a run in the list is its index in both points and density, so the two must be filled in the same
// order.
struct Sweep {
    explicit Sweep(const std::vector<Run>& runs) : density(valuesOf(runs))
    {
        for (std::size_t k = 0; k < runs.size(); ++k) {
            SweepPoint point;
            point.value = runs[k].value;
            point.mean = runs[k].mean;
            point.noMean = runs[k].noMean;
            points.push_back(point);
            density.add(k, runs[k].divergences);
        }
    }
    // Static because the constructor calls it in its initializer list, before the density exists:
    // the density needs the whole list of values up front, and divergences are added to it by
    // index afterwards.
    static std::vector<double> valuesOf(const std::vector<Run>& runs)
    {
        std::vector<double> values;
        for (const Run& run : runs)
            values.push_back(run.value);
        return values;
    }
    // Builds a new chart at each call. wholeDegrees is passed on as given, not worked out from the
    // divergences, so a case that wants the whole-degree note has to ask for it.
    BifurcationChart chart(bool wholeDegrees = false, const PictureOptions& options = {}) const
    {
        return BifurcationChart(points, density, QStringLiteral("MM"), wholeDegrees, options);
    }

    std::vector<SweepPoint> points;
    BifurcationDensity density;
};

// Paints the chart as a PNG in memory and decodes it again, so that pixels can be compared without
// a file. A failed write gives a null image, which a caller notices by its size.
QImage written(const BifurcationChart& chart, const PictureOptions& options = {})
{
    MemorySink sink;
    if (!chart.write(PictureFormat::png, sink, options))
        return {};
    return QImage::fromData(sink.bytes(), "PNG");
}

// Gives the first axis of that orientation, or null when there is none or it is not a value axis;
// callers check the pointer before using it.
QValueAxis* axis(const BifurcationChart& chart, Qt::Orientation orientation)
{
    const QList<QAbstractAxis*> axes = chart.axes().axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

QStringList legendNames(const BifurcationChart& chart)
{
    QStringList names;
    for (const BifurcationChart::LegendEntry& entry : chart.legend())
        names.append(entry.name);
    return names;
}

// The average of these is 137.25, yet the runs that use them state means such as 137.5 or 137.7.
// The chart takes the mean it is given, so the two need not agree; the stated means just lie
// between 137 and 138, inside the divergences.
const std::vector<double> kLocked = {137, 137, 137, 138};
// Compared letter for letter with the legend, so a change to the chart's wording has to be made
// here too.
const QString kDensityName = QStringLiteral("divergences from element 161 on, per pixel (log scale)");

} // namespace

// Lets a QTest data column hold a list of runs, for addColumn and QFETCH. It has to stand at
// global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(std::vector<Run>)

class SweepChartTest : public QObject {
    Q_OBJECT

private slots:
    // The mean line leaves a gap at every run without a mean, whatever
    // the model computed for it (an empty zone's mean is 0), and the
    // divergence axis fits the means drawn and the divergences only.
    void theMeanLineLeavesAGapAtEveryRunWithoutAMean_data()
    {
        QTest::addColumn<std::vector<Run>>("runs");
        QTest::addColumn<int>("pieces");
        // The runs at 130 and 135 are neighbours with means, so they make one piece. The zeros at
        // 120 and 125 must neither join it nor pull the axis down.
        QTest::addRow("empty zone first")
            << std::vector<Run>{{120, 0.0, Reason::emptyZone, {}},
                                {125, 0.0, Reason::emptyZone, {}},
                                {130, 130.0, {}, {130, 130}},
                                {135, 137.5, {}, kLocked}}
            << 1;
        // The fault at 160 splits the line into a piece of one point, at 150, and a piece from 170
        // to 180. The faulted run's divergence of 136 still belongs to the density.
        QTest::addRow("a fault between means")
            << std::vector<Run>{{150, 140.0, {}, kLocked},
                                {160, std::nullopt, Reason::faulted, {136}},
                                {170, 137.7, {}, kLocked},
                                {180, 137.6, {}, kLocked}}
            << 2;
        // A lone mean, at 110, is a piece of its own rather than being dropped: with 130 to 140
        // that makes two.
        QTest::addRow("no divergence, then a lone mean")
            << std::vector<Run>{{100, 0.0, Reason::noDivergence, {}},
                                {110, 137.2, {}, kLocked},
                                {120, 0.0, Reason::noDivergence, {}},
                                {130, 137.4, {}, kLocked},
                                {140, 137.5, {}, kLocked}}
            << 2;
        // With neither means nor divergences there is nothing to fit, and the axis must still not
        // fall back on the zeros the model computed.
        QTest::addRow("no mean anywhere")
            << std::vector<Run>{{100, 0.0, Reason::noDivergence, {}},
                                {110, 0.0, Reason::noDivergence, {}}}
            << 0;
    }
    void theMeanLineLeavesAGapAtEveryRunWithoutAMean()
    {
        QFETCH(std::vector<Run>, runs);
        QFETCH(int, pieces);
        const Sweep sweep(runs);
        const BifurcationChart chart = sweep.chart();
        QCOMPARE(static_cast<int>(chart.meanLine().size()), pieces);
        QCOMPARE(BifurcationChart::meanPieces(sweep.points).size(), chart.meanLine().size());
        for (const Run& run : runs) {
            bool drawn = false;
            for (const std::vector<QPointF>& piece : chart.meanLine()) {
                // Takes the ends in either order, so the check does not depend on the direction of
                // the piece. For a piece of one point both ends are the same value.
                const double from = std::min(piece.front().x(), piece.back().x());
                const double to = std::max(piece.front().x(), piece.back().x());
                // No piece crosses a run without a mean.
                if (run.noMean)
                    QVERIFY2(run.value < from || run.value > to,
                             qPrintable(QStringLiteral("a piece crosses %1").arg(run.value)));
                // Compares exactly, as the points are in the units of the data and not in pixels.
                // Comparing with an empty optional gives false, so a run whose mean is absent
                // cannot count as drawn.
                for (const QPointF& point : piece)
                    drawn = drawn || (point.x() == run.value && point.y() == run.mean);
            }
            QCOMPARE(drawn, !run.noMean);
            // Means the outputs do not show are not fitted.
            if (!run.noMean)
                QVERIFY(*run.mean >= chart.bottom() && *run.mean <= chart.top());
        }
        // A fitted mean of 0 would bring the bottom of the axis to 0 or lower; the divergences and
        // the means that do count in these rows are all 130 or more.
        QVERIFY2(chart.bottom() > 50, qPrintable(QString::number(chart.bottom())));
        if (pieces > 0)
            QVERIFY(chart.legend().size() >= 2);
        QCOMPARE(legendNames(chart).contains(QStringLiteral("mean divergence")), pieces > 0);
    }

    // A real sweep's divergences, every one of them counted in its value's
    // column, and its means drawn where they are.
    void aSweepIsCountedWhole()
    {
        const PlainNumberLocale locale;
        CommandLineView::Texts texts = CommandLineView::defaultTexts();
        texts[static_cast<std::size_t>(Parameter::stepsPerDegree)] = "7";
        SweepRunner runner(Parameter::MM, texts, locale);
        const std::vector<double> values = {140, 150, 160};
        BifurcationDensity density(values);
        // Guards the map, whose insertions must not overlap if runs report from several threads.
        // density.add is called before the lock is taken, so it is not covered by it.
        std::mutex mutex;
        std::map<std::size_t, std::vector<double>> divergencesOf;
        runner.onDivergences = [&](std::size_t index, const std::vector<double>& divergences) {
            density.add(index, divergences);
            const std::lock_guard lock(mutex);
            divergencesOf[index] = divergences;
        };
        const std::vector<SweepPoint> points = runner.run(values, 3);
        const BifurcationChart chart(points, density, "MM", false, {});
        // A single piece with as many points as values means that no run lacked a mean, which
        // makes it sound to dereference the means below.
        QCOMPARE(chart.meanLine().size(), std::size_t{1});
        QCOMPARE(chart.meanLine()[0].size(), values.size());
        for (std::size_t k = 0; k < values.size(); ++k) {
            QCOMPARE(chart.meanLine()[0][k], QPointF(values[k], *points[k].mean));
            const int column = density.columnOf(values[k]);
            const std::vector<double>& divergences = divergencesOf.at(k);
            // Keeps the comparison below from passing on an empty or nearly empty run.
            QVERIFY(divergences.size() > 1000);
            // The counts are stored row by row, so one column is read by stepping kColumns at a
            // time. Its sum equals the run's divergences only if none fell off the axis and no
            // other value shares the column.
            std::uint64_t counted = 0;
            const auto rows = static_cast<std::size_t>(chart.plotArea().height());
            for (std::size_t y = 0; y < rows; ++y)
                counted += chart.counts()[y * BifurcationDensity::kColumns
                                          + static_cast<std::size_t>(column)];
            QCOMPARE(counted, divergences.size());
            for (const double d : divergences)
                QVERIFY(d >= chart.bottom() && d <= chart.top());
        }
    }

    // The legend names what is drawn and nothing else, each swatch drawn
    // as its line is; a reference angle off the axis is said in a note.
    void theLegendNamesOnlyWhatIsDrawn_data()
    {
        QTest::addColumn<std::vector<Run>>("runs");
        QTest::addColumn<QStringList>("legend");
        QTest::addColumn<QStringList>("notes");
        const QString golden = QStringLiteral("golden angle 137.5078°");
        const QString lucas = QStringLiteral("Lucas angle 99.5016°");
        // The divergences run from 137 to 138: the golden angle lies between them and gets a
        // legend entry, while the Lucas angle lies below and gets a note. Both lists are compared
        // in order, density first, then the mean, then the references.
        QTest::addRow("locked on the golden angle")
            << std::vector<Run>{{140, 137.5, {}, kLocked}, {141, 137.5, {}, kLocked}}
            << QStringList{kDensityName, "mean divergence", golden}
            << QStringList{"The Lucas angle 99.5016° lies below the divergences, off the axis."};
        QTest::addRow("down to the Lucas angle")
            << std::vector<Run>{{140, 120.0, {}, {95, 140}}, {141, 120.0, {}, {96, 139}}}
            << QStringList{kDensityName, "mean divergence", golden, lucas} << QStringList{};
        QTest::addRow("between the two")
            << std::vector<Run>{{140, 120.0, {}, {110, 130}}, {141, 121.0, {}, {111, 129}}}
            << QStringList{kDensityName, "mean divergence"}
            << QStringList{"The golden angle 137.5078° lies above the divergences, off the axis.",
                           "The Lucas angle 99.5016° lies below the divergences, off the axis."};
        // Divergences of 150 and 151 put both angles below the axis. The note about missing means
        // names the fault before the empty zone, although the runs come the other way round.
        QTest::addRow("no mean")
            << std::vector<Run>{{140, 0.0, Reason::emptyZone, {}},
                                {141, std::nullopt, Reason::faulted, {150, 151}}}
            << QStringList{kDensityName}
            << QStringList{"The golden angle 137.5078° lies below the divergences, off the axis.",
                           "The Lucas angle 99.5016° lies below the divergences, off the axis.",
                           "2 of the 2 values have no mean (1 faulted, 1 empty zone): the mean "
                           "line leaves a gap at each."};
        // Without divergences the axis still has a range, and it holds the golden angle but not
        // the Lucas angle. The density has no entry, since its highest count is 0.
        QTest::addRow("nothing at all")
            << std::vector<Run>{{100, 0.0, Reason::noDivergence, {}}}
            << QStringList{golden}
            << QStringList{"The Lucas angle 99.5016° lies below the divergences, off the axis.",
                           "1 of the 1 values have no mean (1 no mean): the mean line leaves a "
                           "gap at each.",
                           "No run has a divergence from element 161 on."};
    }
    void theLegendNamesOnlyWhatIsDrawn()
    {
        QFETCH(std::vector<Run>, runs);
        QFETCH(QStringList, legend);
        QFETCH(QStringList, notes);
        const Sweep sweep(runs);
        const BifurcationChart chart = sweep.chart();
        QCOMPARE(legendNames(chart), legend);
        QCOMPARE(chart.notes(), notes);
        // Every entry stands for something drawn, swatched as it is drawn.
        for (const BifurcationChart::LegendEntry& entry : chart.legend()) {
            if (entry.colourBar) {
                QCOMPARE(entry.name, kDensityName);
                QVERIFY(chart.highestCount() > 0);
            } else if (entry.name == QLatin1String("mean divergence")) {
                QVERIFY(!chart.meanLine().empty());
                QCOMPARE(entry.pen.style(), Qt::SolidLine);
            } else {
                const auto drawn = std::find_if(chart.references().begin(), chart.references().end(),
                                                [&](const BifurcationChart::Reference& reference) {
                                                    return reference.name == entry.name;
                                                });
                // Must come before drawn is dereferenced: it also catches an entry that is neither
                // the density nor the mean and matches no reference.
                QVERIFY2(drawn != chart.references().end(), qPrintable(entry.name));
                QVERIFY(drawn->angle >= chart.bottom() && drawn->angle <= chart.top());
                QCOMPARE(entry.pen, drawn->pen);
                // A solid pen has an empty dash pattern, so this tells a reference's swatch from
                // the mean's.
                QVERIFY(!entry.pen.dashPattern().isEmpty());
            }
        }
        // The loop above shows that entries stand for drawn things; equal numbers show the
        // converse, that nothing drawn lacks an entry. For the runs locked on the golden angle, 1
        // reference, 1 density and 1 mean line make 3.
        QCOMPARE(chart.references().size() + (chart.highestCount() > 0)
                     + !chart.meanLine().empty(),
                 chart.legend().size());
        // What the file says it shows is the same.
        for (const QString& name : legend + notes)
            QVERIFY2(chart.description().contains(name), qPrintable(chart.description()));
    }

    // The swatches as painted: the golden angle's dashed, the mean's solid.
    void theSwatchesAreDrawnAsTheirLines()
    {
        // The same runs as in the first row of the legend's data, so entry 1 is the mean and entry
        // 2 the golden angle; the indexes below rely on that order.
        const Sweep sweep({{140, 137.5, {}, kLocked}, {141, 137.5, {}, kLocked}});
        const BifurcationChart chart = sweep.chart();
        const QImage image = written(chart);
        QCOMPARE(image.size(), ChartFile::kSize);
        // The legend's row, across the width: the runs of each line's colour.
        const auto runsOf = [&](const QColor& colour) {
            int runs = 0;
            bool inside = false;
            for (int x = 0; x < image.width(); ++x) {
                bool seen = false;
                // A column counts as coloured if one of these rows shows the hue. The rows are
                // fixed to where the legend is painted and have to move with it.
                for (int y = 68; y <= 80; ++y) {
                    // The line's hue, strong enough: not the grey text
                    // nor the white around it.
                    const QColor pixel = image.pixelColor(x, y);
                    // Hue is an angle: 355 and 3 differ by 352 as numbers but by 8 around the
                    // circle, which is within the 10 allowed.
                    const int apart = std::abs(pixel.hue() - colour.hue());
                    seen = seen || (pixel.saturation() > 80 && std::min(apart, 360 - apart) < 10);
                }
                // Counts where a stretch of colour begins: columns unseen, seen, seen, unseen,
                // seen give 2. A solid swatch is one stretch, a dashed one several.
                runs += seen && !inside;
                inside = seen;
            }
            return runs;
        };
        QCOMPARE(runsOf(chart.legend()[1].pen.color()), 1);
        QVERIFY2(runsOf(chart.legend()[2].pen.color()) >= 3,
                 qPrintable(QString::number(runsOf(chart.legend()[2].pen.color()))));
    }

    // The picture's plot area shows each pixel's count in its colour, the
    // counts the density gives for the chart's axis, unblended.
    void thePlotShowsTheCountsPixelForPixel()
    {
        // Whole degrees, no mean and no reference on the axis: nothing
        // over the density.
        std::vector<Run> runs;
        for (int k = 0; k < 40; ++k) {
            std::vector<double> divergences;
            // Angle 110 + d + k % 3 is added 1 + d * d times, so the counts vary within a column.
            // The angles stay between 110 and 118, clear of both reference angles.
            for (int d = 0; d <= k % 7; ++d)
                divergences.insert(divergences.end(), static_cast<std::size_t>(1 + d * d),
                                   110 + d + k % 3);
            runs.push_back({static_cast<double>(k), std::nullopt, Reason::faulted, divergences});
        }
        const Sweep sweep(runs);
        const BifurcationChart chart = sweep.chart(true);
        QVERIFY(chart.references().empty());
        QVERIFY(chart.notes().contains(
            "Divergences are whole degrees at 1 step per degree: they lie on rows a degree apart, "
            "not on a continuum."));
        const QRectF plot = chart.plotArea();
        const int rows = static_cast<int>(plot.height());
        QCOMPARE(chart.counts(), sweep.density.pixels(rows, chart.bottom(), chart.top()));
        // The largest d is 6, reached where k % 7 is 6, and gives 1 + 36 divergences at one angle.
        QCOMPARE(chart.highestCount(), 37u);
        const QImage image = written(chart).convertToFormat(QImage::Format_ARGB32);
        int coloured = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < BifurcationDensity::kColumns; ++x) {
                const std::uint32_t count =
                    chart.counts()[static_cast<std::size_t>(y) * BifurcationDensity::kColumns
                                   + static_cast<std::size_t>(x)];
                // A count of 0 has a fully transparent colour, so the pixel shows whatever lies
                // beneath and cannot be compared.
                if (count == 0)
                    continue;
                ++coloured;
                const QPoint at(static_cast<int>(plot.left()) + x, static_cast<int>(plot.top()) + y);
                QCOMPARE(image.pixelColor(at), BifurcationChart::colourOf(count, 37));
            }
        // The runs hold 155 different pairs of value and angle, so passing 1000 needs them to
        // cover more than six pixels on average: a value is drawn as wide as its share of the
        // axis.
        QVERIFY(coloured > 1000);
        // The colour bar names the scale's ends.
        QCOMPARE(chart.countTicks().front(), 1u);
        QCOMPARE(chart.countTicks().back(), 37u);
    }

    // Colours darken as counts grow, evenly on the log scale.
    void theScaleIsLogarithmic()
    {
        // Luma, as the eye weighs the channels.
        const auto lightness = [](std::uint32_t count) {
            const QColor colour = BifurcationChart::colourOf(count, 10000);
            return (0.299 * colour.red() + 0.587 * colour.green() + 0.114 * colour.blue()) / 255;
        };
        QCOMPARE(BifurcationChart::colourOf(0, 10000).alpha(), 0);
        for (std::uint32_t count = 1; count < 10000; count *= 10)
            QVERIFY(lightness(count) > lightness(count * 10));
        // A single divergence still shows on white.
        QVERIFY(lightness(1) < 0.85);
        // On a log scale 100 out of 10000 is 2 decades of 4, and 10 out of 100 is 1 of 2: both lie
        // halfway and must have the same colour.
        QCOMPARE(BifurcationChart::colourOf(100, 10000), BifurcationChart::colourOf(10, 100));
    }

    // The values' axis starts at the first value, less half a pixel, with
    // round ticks; the subtitle names the parameters that differ from the
    // defaults.
    void theAxesAndTitlesSayTheTruth()
    {
        const Sweep sweep({{130.3, 137.5, {}, kLocked}, {171.9, 137.5, {}, kLocked}});
        PictureOptions options;
        options.changed = "stepsPerDegree 20, Imax 600";
        const BifurcationChart chart = sweep.chart(false, options);
        QValueAxis* x = axis(chart, Qt::Horizontal);
        QVERIFY(x);
        const double pixel = (x->max() - x->min()) / BifurcationDensity::kColumns;
        // The strict lower bound asks for some room before the first value; the 1e-9 allows for
        // rounding in the axis limits.
        QVERIFY(130.3 - x->min() <= pixel / 2 + 1e-9 && 130.3 - x->min() > 0);
        QVERIFY(x->max() - 171.9 <= pixel / 2 + 1e-9);
        QCOMPARE(x->tickType(), QValueAxis::TicksDynamic);
        // A step that is already round must come back unchanged when rounded up, so this holds
        // only for a round interval.
        QCOMPARE(RoundStep::atLeast(x->tickInterval()), x->tickInterval());
        // The anchor is a multiple of the interval, so ticks fall on round numbers and not at
        // offsets from 130.3.
        QCOMPARE(std::fmod(x->tickAnchor(), x->tickInterval()), 0.0);
        QCOMPARE(chart.subtitle(), QString::fromStdString(options.changed));
        QVERIFY(chart.description().contains(QString::fromStdString(options.changed)));
        QCOMPARE(sweep.chart().subtitle(), QStringLiteral("default parameters"));
        QVERIFY(!sweep.chart().notes().join(' ').contains("whole degrees"));
    }

    // The tool says that the divergences are whole degrees when every run
    // has one step per degree, swept or fixed, and only then.
    void theToolSaysWhenDivergencesAreWholeDegrees_data()
    {
        QTest::addColumn<QStringList>("sweep");
        QTest::addColumn<bool>("whole");
        QTest::addRow("the default step") << QStringList{"MM", "140", "141", "1"} << true;
        QTest::addRow("twenty steps a degree")
            << QStringList{"MM", "140", "141", "1", "--stepsPerDegree", "20"} << false;
        QTest::addRow("swept at one") << QStringList{"stepsPerDegree", "1", "1", "1"} << true;
        // One run has whole degrees and the other does not, so looking at the first value alone
        // would give the wrong answer.
        QTest::addRow("swept from one") << QStringList{"stepsPerDegree", "1", "2", "1"} << false;
    }
    void theToolSaysWhenDivergencesAreWholeDegrees()
    {
        QFETCH(QStringList, sweep);
        QFETCH(bool, whole);
        QTemporaryDir dir;
        // An SVG is text, so the note can be searched for in the file itself.
        const QString path = dir.filePath("s.svg");
        const ToolResult result =
            runTool(QStringList{"sweep"} + sweep + QStringList{"--Imax", "300", "--plot", path});
        QCOMPARE(result.status, 0);
        QCOMPARE(contents(path).contains("Divergences are whole degrees at 1 step per degree"), whole);
    }

    // A stop asked for while the picture is written ends it at the next
    // band: no more is written, and writing says it failed.
    void aStopEndsTheDrawingBetweenTwoBands()
    {
        const PlainNumberLocale locale;
        CommandLineView::Texts texts = CommandLineView::defaultTexts();
        texts[static_cast<std::size_t>(Parameter::Imax)] = "300";
        SweepRunner runner(Parameter::MM, texts, locale);
        const std::vector<double> values = *SweepRunner::values(130, 180, 1);
        BifurcationDensity density(values);
        runner.onDivergences = [&](std::size_t index, const std::vector<double>& divergences) {
            density.add(index, divergences);
        };
        const std::vector<SweepPoint> points = runner.run(values, 4);
        PictureOptions options;
        options.size = 6000;
        const BifurcationChart chart(points, density, "MM", true, options);

        MemorySink whole;
        long bands = 0;
        // Progress may be reported before a band is finished, so calls with done at 0 are not
        // counted. At least 3 bands are needed for the stop below to fall between two of them.
        QVERIFY(chart.write(PictureFormat::png, whole, options, [&](long done, long) {
            bands += done > 0;
        }));
        QVERIFY(bands >= 3);
        QCOMPARE(QImage::fromData(whole.bytes(), "PNG").size(), QSize(6000, 4000));

        MemorySink stopped;
        long reached = 0;
        long total = 0;
        QVERIFY(!chart.write(PictureFormat::png, stopped, options, [&](long done, long all) {
            reached = done;
            total = all;
            // Asks for the stop from inside the progress call, once a first band is done, so the
            // moment does not depend on timing or on a second thread.
            stopped.setStopRequested(done > 0);
        }));
        // The last progress reported shows that drawing had begun and did not reach its end. The
        // sink may hold part of a picture, hence a comparison of sizes rather than a check for
        // emptiness.
        QVERIFY(reached > 0 && reached < total);
        QVERIFY(stopped.bytes().size() < whole.bytes().size());
    }
};

// Supplies main with the Qt application object that charts and painting need. The test class is
// declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(SweepChartTest)
#include "sweepchart_test.moc"
