/*
 * Checks the tool's map command, and in places its sweep command and single runs, by starting it
 * as a process and comparing exit status, messages, CSV and PNG with what the linked classes
 * compute. In the picture tests the path runs from the tool's CSV through csvRows and gridOf to a
 * MapGrid; a MapPicture laid out from that grid says where each cell and swatch lies, and pixelAt
 * reads the tool's PNG there. Further tests start no process and paint grids from madeGrid
 * directly. The test class has no data members and files go into temporary folders, so the tests
 * do not depend on each other's order.
 */
#include "cli/imagedifference.h"
#include "cli/toolprocess.h"

#include "commandlineview.h"
#include "drawingrun.h"
#include "elementtable.h"
#include "mappicture.h"
#include "parastichypair.h"
#include "patternanalysis.h"
#include "plainnumberlocale.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Result = ToolResult;

// The fields of each CSV row after the header, quotes undone.
QList<QStringList> csvRows(const QString& path, QString* header = nullptr)
{
    // The text is cut at line breaks before quotes are looked at, so this reader needs CSV whose
    // quoted fields hold no line break. Empty lines are dropped.
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(contents(path)).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // Starting with one empty field gives each line one field more than it has unquoted
        // commas: "a,,b" gives three, and a line ending in a comma gets an empty last field. The
        // fault column of a completed run relies on that.
        QStringList fields{QString()};
        bool quoted = false;
        for (qsizetype k = 0; k < line.size(); ++k) {
            const QChar c = line[k];
            // This test has to come before the plain quote below: inside quotes a doubled quote
            // means one literal quote, and ++k steps over the second so that it does not close the
            // field. The text "a ""b""" in quotes is read as a "b".
            if (c == '"' && quoted && k + 1 < line.size() && line[k + 1] == '"')
                fields.last() += line[++k];
            else if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields.append(QString());
            else
                fields.last() += c;
        }
        rows.append(fields);
    }
    // The header is handed back as the raw line, with its quotes kept. A file without lines leaves
    // the caller's string as it was.
    if (header && !rows.isEmpty())
        *header = lines.first();
    // removeFirst must not be called on an empty list, so a file without lines gives no rows
    // instead of failing here.
    if (!rows.isEmpty())
        rows.removeFirst();
    return rows;
}

QString nameOf(PairClass pairClass)
{
    // A string_view need not end in a null character, so its length is passed along with its data.
    const std::string_view name = pairClassName(pairClass);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The colour the map shows a class by, "faulted" included.
QColor colourOfClass(const QString& name)
{
    // Comparing with nameOf spares the test a second table of names. "rows" and "faulted" are not
    // among the PairClass values tried, so they are handled after the loop; an unknown name gives
    // an invalid QColor, which equals no pixel's colour.
    for (const PairClass pairClass : {PairClass::none, PairClass::fibonacci, PairClass::lucas,
                                      PairClass::multijugate, PairClass::distichous,
                                      PairClass::other})
        if (name == nameOf(pairClass))
            return MapPicture::classColour(pairClass);
    if (name == QLatin1String("rows"))
        return MapPicture::rowsColour();
    return name == QLatin1String("faulted") ? MapPicture::faultedColour() : QColor();
}

// How a class map shows a row of its CSV: by its class, or as rows when
// its outermost band has straight rows and no spirals.
QString shownClass(const QStringList& row)
{
    // Column 5 is the class and column 6 the number of straight rows. "other" with 4 rows is shown
    // as "rows", "other" with 0 stays "other", and the remaining names pass through whatever their
    // row count.
    return row[5] == QLatin1String("other") && row[6].toInt() > 0 ? QStringLiteral("rows") : row[5];
}

QColor pixelAt(const QImage& image, const QRect& rect)
{
    // The centre lies farthest from the edges, so neighbouring cells or a frame do not affect the
    // reading. A rectangle one pixel wide and high gives that pixel.
    return image.pixelColor(rect.center());
}

// The order matters: the class map test walks this list to build the legend it expects, so it must
// follow the order in which MapPicture::legendNames gives the names.
const QStringList kEveryClass = {"Fibonacci", "Lucas", "multijugate", "distichous",
                                 "rows",      "other", "none",        "faulted"};

// A map's grid as its CSV tells it: its values, and each run's outcome,
// mean and class; what the layout and the legend of its picture follow.
MapGrid gridOf(const QList<QStringList>& rows, Parameter x, Parameter y)
{
    // Points keep the order of the CSV, where the second parameter changes fastest, so the run at
    // column i and row j is point i * ys.size() + j. The rows must therefore come from a whole
    // map, unsorted and unfiltered.
    MapGrid grid;
    grid.xParameter = x;
    grid.yParameter = y;
    // Each axis value recurs in many rows. The sets keep one of each in rising order, so a 4 by 2
    // map with 8 rows gives 4 xs and 2 ys; equal texts parse to equal doubles, so no
    // near-duplicates arise.
    std::set<double> xs;
    std::set<double> ys;
    for (const QStringList& row : rows) {
        xs.insert(row[0].toDouble());
        ys.insert(row[1].toDouble());
        MapPoint point;
        if (row[5] == QLatin1String("faulted"))
            point.outcome.status = RunOutcome::Status::faulted;
        // Empty text would read as 0, which would pass for a real mean and stretch the heat map's
        // scale, so a faulted run's mean is left unassigned.
        if (!row[2].isEmpty())
            point.mean = row[2].toDouble();
        point.m = row[3].toInt();
        point.n = row[4].toInt();
        point.rows = row[6].toInt();
        // "faulted" matches none of these names, so such a point keeps its default class and is
        // told apart by its status alone.
        for (const PairClass pairClass : {PairClass::none, PairClass::fibonacci, PairClass::lucas,
                                          PairClass::multijugate, PairClass::distichous,
                                          PairClass::other})
            if (row[5] == nameOf(pairClass))
                point.pairClass = pairClass;
        grid.points.push_back(point);
    }
    grid.xs.assign(xs.begin(), xs.end());
    grid.ys.assign(ys.begin(), ys.end());
    return grid;
}

// A grid of columns × rows runs, each completed with the class given by
// `classOf(i, j)` (nothing for a faulted one) and a mean rising with i + j.
template <typename ClassOf>
MapGrid madeGrid(int columns, int rows, const ClassOf& classOf)
{
    // The columns are the outer loop below, which gives the same point order as gridOf: point (i,
    // j) is at i * rows + j. In a grid of 7 by 5 the means run from 130 at (0, 0) to 140 at (6,
    // 4).
    MapGrid grid;
    for (int i = 0; i < columns; ++i)
        grid.xs.push_back(100 + i);
    for (int j = 0; j < rows; ++j)
        grid.ys.push_back(140 + j);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            MapPoint point;
            // A callback that returns a plain PairClass also fits, as it converts to a filled
            // optional; such a grid has no faulted run.
            const std::optional<PairClass> pairClass = classOf(i, j);
            if (pairClass) {
                point.pairClass = *pairClass;
                point.mean = 130 + i + j;
            } else {
                point.outcome.status = RunOutcome::Status::faulted;
            }
            grid.points.push_back(point);
        }
    return grid;
}

// CIE L* of a colour's sRGB luminance.
double lightness(const QColor& colour)
{
    // Undoes the sRGB transfer curve, which is a straight line near black and a power above it.
    // Luminance may be summed only from linear values.
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The three weights add up to 1, so white has y = 1 and L* = 116 - 16 = 100, and black has 0.
    const double y = 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
                     + 0.0722 * linear(colour.blueF());
    // The two branches meet at y = 216/24389: the cube root is 6/29, giving 24 - 16 = 8, and the
    // straight part gives 216/27 = 8. Lightness thus has no jump that could upset the ramp test.
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : 24389.0 / 27 * y;
}

// How many files the process has open in the folder, from what the
// kernel shows of its descriptors.
int filesOpenIn(qint64 process, const QString& folder)
{
    int count = 0;
    // Linux keeps one symbolic link here for each open descriptor. QDir::System is needed because
    // links of nameless files point to paths that do not exist, and entryList leaves out broken
    // links without it. A process that is not running has no such folder and counts 0.
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(process));
    for (const QString& name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        // readlink writes no terminating null, so the returned length bounds the text. It is
        // negative when a descriptor was closed after the listing, and that entry is skipped.
        const ssize_t length = readlink(QFile::encodeName(descriptors.filePath(name)).constData(),
                                        target, sizeof target);
        // The kernel shows resolved paths, so the folder is made canonical before comparing, in
        // case the temporary path goes through a link. The added slash keeps a folder /tmp/ab from
        // counting as part of /tmp/a.
        if (length > 0
            && QString::fromLocal8Bit(target, length).startsWith(QDir(folder).canonicalPath() + '/'))
            ++count;
    }
    return count;
}

} // namespace

// Qt Test runs the private slots as tests, calling a slot's _data namesake first to fill the rows
// that QFETCH reads by column name. A failed check returns from the slot at once, so later lines
// can rely on earlier ones, as indexing the rows relies on the check of their number. For that
// reason the checks stand in the slots themselves and not in helpers.
class MapTest : public QObject {
    Q_OBJECT

private slots:
    void aMapIsItsSingleRuns()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("map.csv");
        const Result map = runTool({"map", "M", "128", "132", "3", "MM", "148", "152", "3",
                                    "--Imax", "400", "--png", dir.filePath("map.png"), "--csv",
                                    csv});
        QCOMPARE(map.status, 0);
        QCOMPARE(map.out, QString());
        QString header;
        const QList<QStringList> rows = csvRows(csv, &header);
        QCOMPARE(header, QStringLiteral("M,MM,mean,m,n,class,rows,fault"));
        QCOMPARE(rows.size(), 9);
        const PlainNumberLocale locale;
        const QStringList ms = {"128", "130", "132"};
        const QStringList mms = {"148", "150", "152"};
        // The first parameter is the outer loop of the map, so k / 3 picks M and k % 3 picks MM:
        // row 5 is M 130 with MM 152. Both ends of a range count among its values, so 3 values
        // from 128 to 132 lie 2 apart.
        for (int k = 0; k < 9; ++k) {
            const QStringList& row = rows[k];
            QCOMPARE(row.size(), 8);
            QCOMPARE(row[0], ms[k / 3]);
            QCOMPARE(row[1], mms[k % 3]);
            // A single run prints its mean and a line break. The texts are compared, not the
            // numbers, so the map has to format the mean to the same digits as well as compute the
            // same value.
            const Result single = runTool({"--M", row[0], "--MM", row[1], "--Imax", "400"});
            QCOMPARE(single.status, 0);
            QCOMPARE(row[2] + '\n', single.out);

            // Standard output of the single run holds just the mean, so the same run is repeated
            // in this process to get the pair, class and rows. Parameters not set here keep their
            // defaults, as they do for the tool.
            CommandLineView::Texts texts = CommandLineView::defaultTexts();
            texts[static_cast<std::size_t>(Parameter::M)] = row[0].toStdString();
            texts[static_cast<std::size_t>(Parameter::MM)] = row[1].toStdString();
            texts[static_cast<std::size_t>(Parameter::Imax)] = "400";
            CommandLineView view(texts, locale);
            ElementTable table;
            // The run must complete before the analysis below, which takes the table and the view
            // it worked on. A stopped run fails here instead of giving a misleading band.
            QCOMPARE(DrawingRun(view, table, locale).run().status, RunOutcome::Status::completed);
            const PatternAnalysis::Band band =
                PatternAnalysis(table, view.elementsDrawn(), view.divergences()).bandsOfSize().back();
            // The last band has to end at the last element, 400 as set by Imax, or it would not be
            // the outermost one that the map reports.
            QCOMPARE(band.last, 400);
            // From column 3 on come m, n, class, rows and fault. The final empty string says that
            // a completed run leaves the fault column empty.
            QCOMPARE(row.mid(3), (QStringList{QString::number(band.m), QString::number(band.n),
                                              nameOf(band.pairClass), QString::number(band.rows),
                                              QString()}));
        }
    }

    void theHeatMapColoursEachCellByItsMean()
    {
        // Imax 160 divides by zero: a whole row of faulted runs, which do
        // not fail the map.
        QTemporaryDir dir;
        const QString png = dir.filePath("map.png");
        const QString csv = dir.filePath("map.csv");
        const Result map = runTool({"map", "MM", "135", "180", "4", "Imax", "160", "600", "2",
                                    "--png", png, "--csv", csv});
        QCOMPARE(map.status, 0);
        QCOMPARE(map.err, QString());
        const QList<QStringList> rows = csvRows(csv);
        QCOMPARE(rows.size(), 8);
        // Faulted rows have no mean and must stay out of the range: read as 0 they would become
        // the lowest value and shift the expected colours.
        std::vector<double> means;
        for (const QStringList& row : rows)
            if (!row[2].isEmpty())
                means.push_back(row[2].toDouble());
        QCOMPARE(means.size(), 4u);
        const double lowest = *std::min_element(means.begin(), means.end());
        const double highest = *std::max_element(means.begin(), means.end());
        // Equal means would make the division below 0 / 0, so the test insists on a real spread
        // first.
        QVERIFY(highest > lowest);

        const QImage image(png);
        // The layout below is built at the default size, so its rectangles fit this image only if
        // the tool painted at that size too.
        QCOMPARE(image.size(), MapPicture::kSize);
        const MapGrid grid = gridOf(rows, Parameter::MM, Parameter::Imax);
        const MapPicture layout(grid, MapPicture::Measure::mean);
        for (int k = 0; k < rows.size(); ++k) {
            const QStringList& row = rows[k];
            // The CSV alternates between Imax 160 and 600, so each second row, starting with the
            // first, is a faulted one with no mean and a fault text.
            const bool faulted = row[1] == QLatin1String("160");
            QCOMPARE(row[5] == QLatin1String("faulted"), faulted);
            QCOMPARE(row[2].isEmpty(), faulted);
            QCOMPARE(row[7].isEmpty(), !faulted);
            // The ramp is stretched over the means of this map: the lowest gets position 0, the
            // highest 1, and one halfway between them 0.5.
            const QColor expected =
                faulted ? MapPicture::faultedColour()
                        : MapPicture::rampColour((row[2].toDouble() - lowest) / (highest - lowest));
            // With two Imax values for each MM, k / 2 is the column and k % 2 the row: k = 5 is
            // the third MM with Imax 600.
            QCOMPARE(pixelAt(image, layout.cellRect(k / 2, k % 2)), expected);
        }
        QCOMPARE(layout.legendNames(), QStringList{"faulted"});
        QCOMPARE(pixelAt(image, layout.swatchRect(0)), MapPicture::faultedColour());
    }

    void theClassMapShowsFibonacciAndDistichousWhereTheoryPutsThem()
    {
        // With M = MM every element turns by that one angle: the golden
        // angle grows a Fibonacci pattern, a half turn two opposed rows.
        QTemporaryDir dir;
        const QString png = dir.filePath("map.png");
        const QString csv = dir.filePath("map.csv");
        const Result map =
            runTool({"map", "M", "137.507764", "180", "2", "MM", "137.507764", "180", "2",
                     "--measure", "pair", "--png", png, "--csv", csv});
        QCOMPARE(map.status, 0);
        const QList<QStringList> rows = csvRows(csv);
        QCOMPARE(rows.size(), 4);
        // The four runs come as (M, MM) = (137.5…, 137.5…), (137.5…, 180), (180, 137.5…), (180,
        // 180), so rows 0 and 3 are the diagonal where both angles agree.
        QCOMPARE(rows[0].mid(0, 2), (QStringList{"137.507764", "137.507764"}));
        QCOMPARE(rows[0][5], QStringLiteral("Fibonacci"));
        QCOMPARE(rows[3].mid(0, 2), (QStringList{"180", "180"}));
        QCOMPARE(rows[3][5], QStringLiteral("distichous"));
        QCOMPARE(rows[3].mid(3, 2), (QStringList{"1", "1"}));

        const QImage image(png);
        const MapGrid grid = gridOf(rows, Parameter::M, Parameter::MM);
        const MapPicture layout(grid, MapPicture::Measure::pair);
        QCOMPARE(pixelAt(image, layout.cellRect(0, 0)),
                 MapPicture::classColour(PairClass::fibonacci));
        QCOMPARE(pixelAt(image, layout.cellRect(1, 1)),
                 MapPicture::classColour(PairClass::distichous));
        // Off the diagonal, whatever the runs gave, faulted ones included.
        QCOMPARE(pixelAt(image, layout.cellRect(0, 1)), colourOfClass(shownClass(rows[1])));
        QCOMPARE(pixelAt(image, layout.cellRect(1, 0)), colourOfClass(shownClass(rows[2])));

        // The legend names the classes the CSV has, in the legend's order,
        // and no other.
        QStringList present;
        // Walking the fixed list instead of the CSV gives each class at most once and in legend
        // order, so the two lists can be compared directly.
        for (const QString& name : kEveryClass)
            if (std::any_of(rows.begin(), rows.end(),
                            [&name](const QStringList& row) { return shownClass(row) == name; }))
                present.append(name);
        const QStringList legend = layout.legendNames();
        QCOMPARE(legend, present);
        for (int k = 0; k < legend.size(); ++k)
            QCOMPARE(pixelAt(image, layout.swatchRect(k)), colourOfClass(legend[k]));
    }

    // A turn of 90° at every element grows four straight rows: the map
    // shows them in their own grey, apart from the disordered "other".
    void straightRowsHaveTheirOwnGrey()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("map.png");
        const QString csv = dir.filePath("map.csv");
        QCOMPARE(runTool({"map", "M", "90", "137.507764", "2", "MM", "90", "137.507764", "2",
                          "--measure", "pair", "--png", png, "--csv", csv})
                     .status,
                 0);
        const QList<QStringList> rows = csvRows(csv);
        // Both runs have the class "other" in the CSV. Only the next column, 4 against 0,
        // separates the straight rows from the disordered pattern, and shownClass makes the same
        // distinction.
        QCOMPARE(rows[0].mid(5, 2), (QStringList{"other", "4"}));
        QCOMPARE(rows[1].mid(5, 2), (QStringList{"other", "0"}));
        const QImage image(png);
        const MapGrid grid = gridOf(rows, Parameter::M, Parameter::MM);
        const MapPicture layout(grid, MapPicture::Measure::pair);
        QCOMPARE(pixelAt(image, layout.cellRect(0, 0)), MapPicture::rowsColour());
        QCOMPARE(pixelAt(image, layout.cellRect(0, 1)), MapPicture::classColour(PairClass::other));
        // Just the presence of "rows" is checked, because the test does not pin down what the two
        // runs with M at 137.507764 give.
        QVERIFY(layout.legendNames().contains("rows"));
    }

    void theRampRisesInLightnessAndTheClassesStandApart()
    {
        // Starting at -1 turns the first check into l > 0, so the ramp may not begin in pure
        // black.
        double previous = -1;
        for (int k = 0; k <= 32; ++k) {
            const double l = lightness(MapPicture::rampColour(k / 32.0));
            // Each of the 32 steps must gain more than 1 in L*. That alone would allow a total
            // range of little over 32, hence the separate check for more than 60 between the ends.
            QVERIFY2(l > previous + 1, qPrintable(QString::number(k)));
            previous = l;
        }
        QVERIFY(lightness(MapPicture::rampColour(1)) - lightness(MapPicture::rampColour(0)) > 60);

        QList<QRgb> colours;
        for (const QString& name : kEveryClass)
            colours.append(colourOfClass(name).rgb());
        // Starting b after a compares each pair once, 28 pairs for the eight names.
        for (int a = 0; a < colours.size(); ++a)
            for (int b = a + 1; b < colours.size(); ++b)
                QVERIFY(colours[a] != colours[b]);

        // The classes that tell a pattern's kind stand out in strong hues;
        // "other", which most of a map is, and "none" are neutral greys, as
        // the faulted runs are, each well apart from the others in
        // lightness.
        for (const char* name : {"Fibonacci", "Lucas", "multijugate", "distichous"})
            QVERIFY2(colourOfClass(name).hsvSaturation() > 100, name);
        QList<double> greys;
        for (const char* name : {"other", "rows", "none", "faulted"}) {
            const QColor colour = colourOfClass(name);
            QVERIFY2(colour.red() == colour.green() && colour.green() == colour.blue(), name);
            greys.append(lightness(colour));
        }
        // With each pair more than 15 apart, the four greys spread over more than 45 of the 100
        // steps of L*. A new grey has to fit into what is left.
        for (int a = 0; a < greys.size(); ++a)
            for (int b = a + 1; b < greys.size(); ++b)
                QVERIFY2(std::abs(greys[a] - greys[b]) > 15,
                         qPrintable(QStringLiteral("%1 and %2").arg(greys[a]).arg(greys[b])));
    }

    void theLegendListsOnlyTheClassesPresent_data()
    {
        // The measure travels as an int and is cast back in the test, which spares registering the
        // enum with Qt's type system.
        QTest::addColumn<int>("measure");
        QTest::addColumn<bool>("withFaulted");
        QTest::addColumn<QStringList>("legend");
        QTest::addRow("pair map, three classes")
            << static_cast<int>(MapPicture::Measure::pair) << true
            << QStringList{"Fibonacci", "other", "faulted"};
        QTest::addRow("pair map, nothing faulted")
            << static_cast<int>(MapPicture::Measure::pair) << false
            << QStringList{"Fibonacci", "other"};
        QTest::addRow("heat map with faulted runs")
            << static_cast<int>(MapPicture::Measure::mean) << true << QStringList{"faulted"};
        QTest::addRow("heat map, nothing faulted")
            << static_cast<int>(MapPicture::Measure::mean) << false << QStringList{};
    }
    void theLegendListsOnlyTheClassesPresent()
    {
        QFETCH(int, measure);
        QFETCH(bool, withFaulted);
        QFETCH(QStringList, legend);
        // Mostly other, a Fibonacci corner, and maybe one faulted run.
        const MapGrid grid = madeGrid(6, 5, [&](int i, int j) -> std::optional<PairClass> {
            // The last of the 30 points is the faulted one. The grid then has 4 Fibonacci runs, 25
            // others and 1 faulted, or 26 others when nothing is faulted.
            if (withFaulted && i == 5 && j == 4)
                return std::nullopt;
            return i < 2 && j < 2 ? PairClass::fibonacci : PairClass::other;
        });
        const MapPicture picture(grid, static_cast<MapPicture::Measure>(measure));
        // Names are compared before any swatch is read, since the loop below takes its indices
        // from the expected list.
        QCOMPARE(picture.legendNames(), legend);
        const QImage image = picture.paint();
        for (int k = 0; k < legend.size(); ++k)
            QCOMPARE(pixelAt(image, picture.swatchRect(k)), colourOfClass(legend[k]));
        // Where a further entry would go, the background: no swatch of an
        // absent class. (A heat map has a single place, the faulted one's.)
        if (measure == static_cast<int>(MapPicture::Measure::pair) || legend.isEmpty())
            QCOMPARE(pixelAt(image, picture.swatchRect(static_cast<int>(legend.size()))),
                     QColor(Qt::white));
        if (measure == static_cast<int>(MapPicture::Measure::pair))
            QCOMPARE(pixelAt(image, picture.cellRect(3, 3)),
                     MapPicture::classColour(PairClass::other));
    }

    // A map at another width is the same picture scaled: its height in
    // proportion, its cells where the scale puts them, and shrunk back to
    // the default size it all but matches the default picture, texts and
    // lines included.
    void aMapAtAnotherSizeIsTheSamePictureScaled_data()
    {
        QTest::addColumn<int>("width");
        QTest::addRow("twice as wide") << 2000;
        QTest::addRow("three times") << 3000;
        QTest::addRow("smaller") << 800;
    }
    void aMapAtAnotherSizeIsTheSamePictureScaled()
    {
        QFETCH(int, width);
        for (const MapPicture::Measure measure : {MapPicture::Measure::mean, MapPicture::Measure::pair}) {
            // One faulted run and two classes are in the grid, so the legend and the faulted
            // colour are compared at each size as well as the ordinary cells.
            const MapGrid grid = madeGrid(7, 5, [](int i, int j) -> std::optional<PairClass> {
                if (i == 6 && j == 0)
                    return std::nullopt;
                return (i + j) % 3 == 0 ? PairClass::lucas : PairClass::other;
            });
            PictureOptions options;
            options.size = width;
            const MapPicture scaled(grid, measure, options);
            const MapPicture plain(grid, measure);
            const QImage large = scaled.paint();
            // Width and height keep the proportion 5 to 4: 2000 gives 1600, 3000 gives 2400 and
            // 800 gives 640.
            QCOMPARE(large.size(), QSize(width, width * 4 / 5));
            QCOMPARE(scaled.size(), large.size());
            const double factor = width / 1000.0;
            for (int i = 0; i < 7; ++i)
                for (int j = 0; j < 5; ++j) {
                    const QRect cell = scaled.cellRect(i, j);
                    const QRect unscaled = plain.cellRect(i, j);
                    // The default edge is already rounded to a pixel, an error that grows with the
                    // factor, and the scaled edge is rounded once more. At width 2000 the factor
                    // is 2, so 3 pixels are allowed.
                    QVERIFY(std::abs(cell.left() - unscaled.left() * factor) <= factor + 1);
                    // QRect::bottom is the last pixel inside, so 1 is added to scale the true
                    // edge: a bottom of 99 is the edge 100, which doubles to 200 and so to a
                    // bottom of 199.
                    QVERIFY(std::abs(cell.bottom() + 1 - (unscaled.bottom() + 1) * factor) <= factor + 1);
                    // The expected colour comes from the picture of default size, because a cell's
                    // colour must not depend on the width.
                    QCOMPARE(pixelAt(large, cell), plain.cellColour(static_cast<std::size_t>(i),
                                                                    static_cast<std::size_t>(j)));
                }
            // The proportions are equal, so ignoring the aspect ratio distorts nothing. Smooth
            // scaling averages pixels, and since it blurs texts and lines a small mean difference
            // is accepted below instead of equality.
            const QImage shrunk =
                large.scaled(MapPicture::kSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const double difference = meanDifference(shrunk, plain.paint());
            QVERIFY2(difference < 3, qPrintable(QString::number(difference)));
        }
    }

    void cellsTileThePlotLeftToRightAndBottomUp_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("width");
        QTest::addRow("one cell") << 1 << 1 << 1000;
        QTest::addRow("three by two") << 3 << 2 << 1000;
        QTest::addRow("seven by thirteen") << 7 << 13 << 1000;
        // With 1024 columns in 1000 pixels not every cell can have a pixel of its own. A cell may
        // then be 0 wide, with its right edge one less than its left, and the next cell still
        // joins on without a gap.
        QTest::addRow("finer than the pixels") << 1024 << 1024 << 1000;
        QTest::addRow("seven by thirteen, wide") << 7 << 13 << 2345;
        QTest::addRow("finer than the pixels, small") << 1024 << 1024 << 640;
    }
    void cellsTileThePlotLeftToRightAndBottomUp()
    {
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(int, width);
        const MapGrid grid = madeGrid(columns, rows, [](int, int) { return PairClass::other; });
        PictureOptions options;
        options.size = width;
        const MapPicture picture(grid, MapPicture::Measure::pair, options);
        const QRect first = picture.cellRect(0, 0);
        const QRect last = picture.cellRect(columns - 1, rows - 1);
        // Image y grows downwards but rows count upwards, so the first cell is at the bottom left
        // and the last at the top right. Left and bottom come from the first, top and right from
        // the last.
        const QRect plot(QPoint(first.left(), last.top()), QPoint(last.right(), first.bottom()));
        // Both limits are taken from the width: at 1000 the plot must be at least 500 by 500
        // within a picture 800 high.
        QVERIFY(plot.width() >= width / 2 && plot.height() >= width / 2);
        QVERIFY(QRect(QPoint(0, 0), picture.size()).contains(plot));
        for (int i = 0; i < columns; ++i) {
            const QRect cell = picture.cellRect(i, 0);
            // Each cell starts one pixel after the one before, so there is neither gap nor
            // overlap. As the plot ends where the last cell does, the cells fill it exactly.
            const int left = i == 0 ? plot.left() : picture.cellRect(i - 1, 0).right() + 1;
            QCOMPARE(cell.left(), left);
            // Whole-number division rounds down, so spare pixels may go to any column: a plot 710
            // wide with 7 columns asks for at least 101 each. With more columns than pixels the
            // limit is 0.
            QVERIFY(cell.width() >= plot.width() / columns);
            QCOMPARE(cell.bottom(), plot.bottom());
        }
        for (int j = 0; j < rows; ++j) {
            const QRect cell = picture.cellRect(0, j);
            // Rows climb, so a row's bottom is one pixel above the top of the row before it.
            const int bottom = j == 0 ? plot.bottom() : picture.cellRect(0, j - 1).top() - 1;
            QCOMPARE(cell.bottom(), bottom);
            QVERIFY(cell.height() >= plot.height() / rows);
            QCOMPARE(cell.left(), plot.left());
        }
    }

    void refusesBadCommandLinesWithAOneLineHint_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // These arguments are valid together with an output, and most rows below spoil one thing
        // in them. Index 0 is the first parameter, 1 and 2 its bounds and 3 its count, and 4 to 7
        // repeat that for the second, so mid(0, 3) and mid(4) surround a replaced count.
        const QStringList axes = {"M", "128", "132", "3", "MM", "148", "152", "3"};
        const QStringList png = {"--png", "m.png"};
        QTest::addRow("too few positionals") << axes.mid(0, 7) + png;
        QTest::addRow("too many positionals") << axes + QStringList{"4"} + png;
        QTest::addRow("unknown parameter")
            << QStringList{"Q", "1", "2", "3", "MM", "148", "152", "3"} + png;
        QTest::addRow("same parameter twice")
            << QStringList{"MM", "1", "2", "3", "MM", "148", "152", "3"} + png;
        QTest::addRow("no values") << axes.mid(0, 3) + QStringList{"0"} + axes.mid(4) + png;
        QTest::addRow("too many values") << axes.mid(0, 7) + QStringList{"1025"} + png;
        QTest::addRow("count not whole") << axes.mid(0, 3) + QStringList{"2.5"} + axes.mid(4) + png;
        QTest::addRow("bound not a number")
            << axes.mid(0, 1) + QStringList{"x"} + axes.mid(2) + png;
        // 1e999 is beyond the range of a double, so it is well formed as a number but has no
        // finite value.
        QTest::addRow("bound not finite")
            << axes.mid(0, 6) + QStringList{"1e999"} + axes.mid(7) + png;
        QTest::addRow("bound with a comma")
            << axes.mid(0, 1) + QStringList{"128,5"} + axes.mid(2) + png;
        QTest::addRow("no output") << axes + QStringList{"--measure", "pair"};
        // Both spellings name one file, so comparing the two texts as given would not notice the
        // clash.
        QTest::addRow("png and csv the same")
            << axes + QStringList{"--png", "m.out", "--csv", "./m.out"};
        QTest::addRow("mapped parameter given") << axes + png + QStringList{"--MM", "150"};
        QTest::addRow("unknown measure") << axes + png + QStringList{"--measure", "median"};
        QTest::addRow("no jobs") << axes + png + QStringList{"--jobs", "0"};
        QTest::addRow("jobs not a number") << axes + png + QStringList{"--jobs", "all"};
        QTest::addRow("unknown option") << axes + png + QStringList{"--plot", "p.png"};
        QTest::addRow("help-all") << QStringList{"--help-all"};
    }
    void refusesBadCommandLinesWithAOneLineHint()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        // Output names such as m.png are relative, so the tool runs inside the temporary folder,
        // where the last check would find anything it left.
        const ToolResult result = runToolIn(dir.path(), QStringList{"map"} + arguments);
        // Status 2 stands for a wrong command line, while the tests of failed outputs and threads
        // expect 1.
        QCOMPARE(result.status, 2);
        QVERIFY2(isUsageHint(result.err, "orbelle-cli map"), qPrintable(result.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void negativeBoundsAndOptionsFirstAreRead()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("map.csv");
        // The options stand before the positionals, and -10 must be taken as a bound and not as an
        // option.
        const Result map = runTool({"map", "--png", dir.filePath("map.png"), "--csv", csv,
                                    "--Imax", "200", "f1", "-10", "10", "3", "f2", "850", "830",
                                    "2"});
        QCOMPARE(map.status, 0);
        QStringList values;
        for (const QStringList& row : csvRows(csv))
            values.append(row[0] + ' ' + row[1]);
        // The second range is given from 850 down to 830, yet the CSV lists 830 first: rows come
        // in rising order whichever way the bounds are given.
        QCOMPARE(values, (QStringList{"-10 830", "-10 850", "0 830", "0 850", "10 830",
                                      "10 850"}));
    }

    void helpShowsTheMapAndItsOptions()
    {
        const Result help = runTool({"map", "--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("orbelle-cli map [options] P1 FROM TO N1 P2 FROM TO N2"));
        // The last two stand for the options that fix a single parameter, which the map command
        // accepts alongside its own.
        for (const char* option : {"--png <file>", "--csv <file>", "--measure <mean|pair>",
                                   "--jobs <n>", "--MM <number>", "--stepsPerDegree <number>"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
        QVERIFY(runTool({"--help"}).out.contains("orbelle-cli map P1 FROM TO N1 P2 FROM TO N2"));
    }

    void anUnwritableOutputIsReportedBeforeAnyRun_data()
    {
        QTest::addColumn<QString>("unwritable");
        QTest::addRow("png") << "--png";
        QTest::addRow("csv") << "--csv";
    }
    void anUnwritableOutputIsReportedBeforeAnyRun()
    {
        QFETCH(QString, unwritable);
        QTemporaryDir dir;
        const bool png = unwritable == QLatin1String("--png");
        // The folders on the way do not exist, so the file cannot be created whatever rights the
        // user running the test has.
        const QString missing = dir.filePath(png ? "no/such/folder/map.png" : "no/such/folder/map.csv");
        const QString other = png ? "--csv" : "--png";
        // Runs so slow that the test would time out if they came first.
        const Result map = runTool({"map", "stepsPerDegree", "20000", "20001", "8", "pc", "80",
                                    "84", "8", "--Imax", "2000", unwritable, missing, other,
                                    dir.filePath(png ? "map.csv" : "map.png")});
        QCOMPARE(map.status, 1);
        QVERIFY2(map.err.startsWith("orbelle-cli: cannot write '" + missing + "'"),
                 qPrintable(map.err));
        // The other output could be opened, but it must be gone too, with no temporary file left
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A device that refuses the second output: the first, written fine,
    // must not be committed either.
    void aFailedOutputLeavesTheOtherUnwritten_data()
    {
        // On Linux /dev/full can be opened but refuses each write for lack of space, so the
        // failure comes at writing and not at opening. The lists end in an option without its
        // value, which the test supplies.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("kept");
        QTest::addRow("map") << QStringList{"map", "M", "129", "131", "2", "MM", "149", "151", "2",
                                            "--Imax", "300", "--csv", "/dev/full", "--png"}
                             << "map.png";
        QTest::addRow("sweep") << QStringList{"sweep", "MM", "149", "151", "1", "--Imax", "300",
                                              "--csv", "/dev/full", "--plot"}
                               << "plot.png";
    }
    void aFailedOutputLeavesTheOtherUnwritten()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, kept);
        QTemporaryDir dir;
        // The path of the output that could be written completes the trailing --png or --plot.
        const Result result = runTool(arguments + QStringList{dir.filePath(kept)});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.startsWith("orbelle-cli: cannot write '/dev/full'"), qPrintable(result.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void axisEndsADoubleApartStillGiveAPicture()
    {
        // No round value lies between them for a tick.
        QTemporaryDir dir;
        const QString png = dir.filePath("map.png");
        // Doubles near 130 lie about 2.8e-14 apart, so the two ends are neighbours. The other axis
        // has one value and no extent at all, so both axes are extreme cases.
        const Result result = runTool({"map", "M", "130", "130.00000000000003", "2", "MM", "150",
                                       "150", "1", "--Imax", "200", "--png", png});
        QCOMPARE(result.status, 0);
        QCOMPARE(QImage(png).size(), MapPicture::kSize);
    }

    void oneThreadOrEightMakeTheSameMap()
    {
        QTemporaryDir dir;
        const QStringList map = {"map", "M", "126", "134", "5", "MM", "140", "170", "4",
                                 "--Imax", "500", "--measure", "pair"};
        // The files are named after the number of threads, so the two runs can be compared side by
        // side.
        for (const char* jobs : {"1", "8"})
            QCOMPARE(runTool(map + QStringList{"--jobs", jobs, "--png",
                                               dir.filePath(QStringLiteral("%1.png").arg(jobs)),
                                               "--csv",
                                               dir.filePath(QStringLiteral("%1.csv").arg(jobs))})
                         .status,
                     0);
        const QByteArray csv = contents(dir.filePath("1.csv"));
        // Five times four runs and the header make 21 lines. Comparing the bytes then also demands
        // that row order does not depend on which thread finishes first.
        QCOMPARE(csv.count('\n'), 21);
        QCOMPARE(contents(dir.filePath("8.csv")), csv);
        // The pictures differ only in the command line they record.
        const QImage one(dir.filePath("1.png"));
        // Two null images compare equal, so without this check a pair of unreadable files would
        // pass.
        QVERIFY(!one.isNull());
        QCOMPARE(QImage(dir.filePath("8.png")), one);
    }

    // A fixed parameter that does not read is a wrong command line: the
    // command says so as a single run with it does, and writes nothing.
    void aFixedParameterThatDoesNotReadStopsTheCommand_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QStringList>("fixed");
        const QStringList sweep = {"sweep", "MM", "140", "150", "1", "--csv", "s.csv",
                                   "--plot", "s.png"};
        const QStringList map = {"map", "M", "128", "132", "3", "MM", "148", "152", "3",
                                 "--png", "m.png", "--csv", "m.csv"};
        QTest::addRow("sweep, a word") << sweep << QStringList{"--A", "abc"};
        QTest::addRow("sweep, too large") << sweep << QStringList{"--Imax", "1e999"};
        QTest::addRow("sweep, empty") << sweep << QStringList{"--stepsPerDegree", ""};
        // The runs read f2 before pc, and report the first.
        QTest::addRow("sweep, two of them") << sweep << QStringList{"--pc", "x", "--f2", "y"};
        QTest::addRow("sweep, a comma for a point")
            << QStringList{"sweep", "pc", "80", "84", "1", "--csv", "s.csv"}
            << QStringList{"--f1", "1,5"};
        QTest::addRow("map, a word") << map << QStringList{"--C", "abc"};
        // Some number parsers accept "nan", so this row makes sure it is refused like a word.
        QTest::addRow("map, between the mapped ones") << map << QStringList{"--f3", "nan"};
    }
    void aFixedParameterThatDoesNotReadStopsTheCommand()
    {
        QFETCH(QStringList, command);
        QFETCH(QStringList, fixed);
        // The single run gets just the fixed parameters, and its message serves as the expected
        // one, so the wording is not repeated here.
        const Result single = runTool(fixed);
        QCOMPARE(single.status, 2);
        QVERIFY2(single.err.contains(QStringLiteral(" is not a number"))
                     || single.err.contains(QStringLiteral(" is too large a number")),
                 qPrintable(single.err));
        QTemporaryDir dir;
        const Result result = runToolIn(dir.path(), command + fixed);
        QCOMPARE(result.status, 2);
        // The same line but for the help it points to.
        const auto said = [](const QString& err) { return err.left(err.indexOf(" (see")); };
        // Both texts are cut before " (see", because the hints name different help commands. If
        // that part were absent, indexOf gives -1 and left(-1) returns the whole text, so the
        // comparison would still be made.
        QCOMPARE(said(result.err), said(single.err));
        QCOMPARE(result.out, QString());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Stacks of a gigabyte in four gigabytes of address space: the fourth
    // thread of the runs cannot start. The command says so and stops, the
    // threads already started with it, and leaves no file.
    void aThreadThatCannotStartStopsTheCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // The message stops before the thread's number, so the test does not depend on exactly how
        // many threads fit.
        QTest::addRow("sweep") << QStringList{"sweep", "MM", "140", "150", "1", "--csv", "s.csv",
                                              "--plot", "s.png"}
                               << "orbelle-cli: the sweep stopped: cannot start thread ";
        QTest::addRow("map") << QStringList{"map", "M", "128", "132", "3", "MM", "148", "152", "3",
                                            "--png", "m.png"}
                             << "orbelle-cli: the map stopped: cannot start thread ";
    }
    void aThreadThatCannotStartStopsTheCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer reserves far more address space than the limit set here");
#endif
        QTemporaryDir dir;
        QProcess tool;
        tool.setWorkingDirectory(dir.path());
        // This runs in the child after the fork and before the tool is loaded, so the limits bind
        // the tool and not the test process. At that point little more than plain system calls is
        // allowed.
        tool.setChildProcessModifier([] {
            // Threads get their default stack size from this limit, so each reserves 1 GiB of
            // addresses. Three stacks and the program itself leave no room for a fourth within 4
            // GiB. The rlim_t operands matter, as 4 << 30 does not fit in an int.
            const rlimit stack{rlim_t{1} << 30, rlim_t{1} << 30};
            const rlimit space{rlim_t{4} << 30, rlim_t{4} << 30};
            setrlimit(RLIMIT_STACK, &stack);
            setrlimit(RLIMIT_AS, &space);
        });
        // The sweep has 11 values and the map 9 runs, so there is work for eight threads in both.
        tool.start(QStringLiteral(ORBELLE_CLI), arguments + QStringList{"--jobs", "8"});
        QVERIFY(tool.waitForFinished(120000));
        // A normal exit rules out an abort, which is how an uncaught exception from starting a
        // thread would end the process.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY2(err.startsWith(message) && err.count('\n') == 1, qPrintable(err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void anInterruptedMapExitsAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("map.png");
        {
            // The inner block closes the file, so "old" is on disk before the tool starts.
            QFile old(png);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QProcess tool;
        // Sixteen slow runs keep the tool busy long enough for the signal to arrive while they are
        // still going.
        tool.start(QStringLiteral(ORBELLE_CLI),
                   {"map", "stepsPerDegree", "5000", "5001", "4", "pc", "80", "84", "4",
                    "--Imax", "2000", "--png", png, "--csv", dir.filePath("map.csv")});
        // Both outputs are open, as nameless files beside their targets,
        // just before the runs start.
        QTRY_COMPARE_WITH_TIMEOUT(filesOpenIn(tool.processId(), dir.path()), 2, 60000);
        // terminate sends SIGTERM. A normal exit afterwards shows that the tool handled the signal
        // instead of being killed by it, and 130 is 128 + 2, the shell's usual status for an
        // interrupt.
        tool.terminate();
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 130);
        QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains("interrupted"));
        // The new map.csv must not appear, not even in part, and map.png must still hold its old
        // bytes: outputs replace their targets only when a map is complete.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"map.png"});
        QCOMPARE(contents(png), QByteArray("old"));
    }
};

QTEST_MAIN(MapTest)
#include "map_test.moc"
