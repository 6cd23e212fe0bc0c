/*
 * Checks the tool's map command from two sides. Some tests start the tool as a separate process
 * and read back its exit status, messages, CSV, JSON and pictures; others build a MapGrid by hand
 * and paint it with MapPicture inside the test. Where the tool drew the picture, the test rebuilds
 * the grid from the tool's own CSV, lays out a MapPicture from it and uses that layout to find the
 * cells and swatches in the PNG. Runs are held column by column, with the second axis varying
 * fastest, and the index arithmetic of the tests leans on that order. The tests share no state:
 * those that write files do so in a temporary folder of their own.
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

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Result = ToolResult;
using Reason = MeanAbsence::Reason;

// The map CSV's columns.
enum Column { kX, kY, kMean, kNoMean, kM, kN, kClass, kRows, kArms, kShare, kNeighbourShare, kFault, kColumns };

// The fields of each CSV row after the header, quotes undone.
QList<QStringList> csvRows(const QString& path, QString* header = nullptr)
{
    QList<QStringList> rows;
    // The text is cut at line breaks before quotes are looked at, so a quoted field must not hold
    // a line break. Skipping empty parts drops the piece after the final newline, which would
    // otherwise count as one more row.
    const QStringList lines = QString::fromUtf8(contents(path)).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // A line starts with one empty field and each comma outside quotes opens another, so empty
        // fields keep their place: "a,,b" gives three fields, and a comma at the end gives an
        // empty last one. The Column indices depend on this.
        QStringList fields{QString()};
        bool quoted = false;
        for (qsizetype k = 0; k < line.size(); ++k) {
            const QChar c = line[k];
            // This case must come before the plain quote below: inside quotes a doubled quote
            // stands for one quote character and does not end the field. For "a""b" the second and
            // third quotes add a single quote and the field reads a"b; the ++k steps over the
            // pair.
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
    // The header is handed back as the raw line, not split into fields. For an empty file the
    // caller's string stays as it was.
    if (header && !rows.isEmpty())
        *header = lines.first();
    // The header goes out only when there is a row, since removeFirst must not be called on an
    // empty list. An empty file thus gives no rows, and the size checks in the tests report it.
    if (!rows.isEmpty())
        rows.removeFirst();
    return rows;
}

QString nameOf(PairClass pairClass)
{
    // A string_view need not end in a zero byte, so its length is passed along with its pointer.
    const std::string_view name = pairClassName(pairClass);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// gridOf turns a class name from the CSV back into its value by trying each entry here. A class
// left out of this list would silently keep the default of a new MapPoint, so a new class has to
// be added here as well.
constexpr PairClass kClasses[] = {PairClass::none,       PairClass::fibonacci,
                                  PairClass::lucas,      PairClass::multijugate,
                                  PairClass::distichous, PairClass::other,
                                  PairClass::disordered, PairClass::rows,
                                  PairClass::arms};
// Used to read a reason back from the CSV and to check the colours of the reasons against each
// other and against everything else drawn. A reason missing here would be neither recognised nor
// checked.
constexpr Reason kReasons[] = {Reason::faulted, Reason::emptyZone, Reason::noDivergence};

// The colours a class map has drawn since it was one: what --measure
// class keeps.
QColor classColourOfOld(const QString& name)
{
    // The colours are written out here and not asked of MapPicture, so a change of its palette
    // makes the tests fail. The values carry no alpha; QColor made from a QRgb ignores alpha and
    // is opaque.
    static const QHash<QString, QRgb> colours = {
        {"Fibonacci", 0xe69f00}, {"Lucas", 0x56b4e9}, {"multijugate", 0x009e73},
        {"distichous", 0xcc79a7}, {"rows", 0x747474},  {"other", 0xdddddd},
        {"none", 0x3d3d3d}};
    // A name not in the table gives an invalid colour, which equals no pixel of a picture, so a
    // misspelt or new class name fails the comparison.
    return colours.contains(name) ? QColor(colours.value(name)) : QColor();
}

// The reverse of MeanAbsence::nameOf over kReasons. Nothing comes back for a field that names no
// reason, which is how the row of a run with a mean reads.
std::optional<Reason> reasonNamed(const QString& name)
{
    for (const Reason reason : kReasons)
        if (name == QLatin1String(MeanAbsence::nameOf(reason)))
            return reason;
    return std::nullopt;
}

// How a class map shows a row of its CSV: by its reason for no mean, or by
// its class (disordered bands and arms as "other"), paler when the band is
// disordered.
QColor shownInClassMap(const QStringList& row)
{
    // The reason is looked at before class and share, because a run without a mean may still have
    // both in its row. Such a run takes its reason's colour as it is, never the paler one.
    if (const std::optional<Reason> reason = reasonNamed(row[kNoMean]))
        return MapPicture::absenceColour(*reason);
    // These two classes have no entry in the table of colours, so without the renaming the lookup
    // would return an invalid colour.
    const bool asOther = row[kClass] == QLatin1String("disordered") || row[kClass] == QLatin1String("arms");
    const QString shown = asOther ? QStringLiteral("other") : row[kClass];
    const QColor colour = classColourOfOld(shown);
    const bool pale = !row[kShare].isEmpty() && row[kShare].toDouble() < MapPicture::kOrderedShare;
    return pale ? MapPicture::paler(colour) : colour;
}

// The middle of the rectangle keeps the sample away from edges, where smoothing or a neighbour's
// colour could mix in.
QColor pixelAt(const QImage& image, const QRect& rect)
{
    return image.pixelColor(rect.center());
}

// A map's grid as its CSV tells it: its values, and each run's outcome,
// mean, reason for none, pair, class and share; what the layout and the
// legend of its picture follow.
MapGrid gridOf(const QList<QStringList>& rows, Parameter x, Parameter y)
{
    MapGrid grid;
    grid.xParameter = x;
    grid.yParameter = y;
    // The sets drop repeats and sort: the 9 rows of a 3 by 3 map give 3 values for each axis in
    // rising order.
    std::set<double> xs;
    std::set<double> ys;
    for (const QStringList& row : rows) {
        xs.insert(row[kX].toDouble());
        ys.insert(row[kY].toDouble());
        MapPoint point;
        // A row of class "faulted" sets only the status; it names no pair class, so the loop over
        // kClasses below is not what marks such a run.
        if (row[kClass] == QLatin1String("faulted"))
            point.outcome.status = RunOutcome::Status::faulted;
        // An empty field leaves the optional mean unset. Reading it as 0 would give the picture a
        // mean that pulls the scale down to zero. The share below is treated the same way.
        if (!row[kMean].isEmpty())
            point.mean = row[kMean].toDouble();
        point.noMean = reasonNamed(row[kNoMean]);
        point.m = row[kM].toInt();
        point.n = row[kN].toInt();
        point.rows = row[kRows].toInt();
        point.arms = row[kArms].toInt();
        if (!row[kShare].isEmpty())
            point.share = row[kShare].toDouble();
        for (const PairClass pairClass : kClasses)
            if (row[kClass] == nameOf(pairClass))
                point.pairClass = pairClass;
        // Points keep the order of the CSV rows, so the rows must come with x outermost and both
        // axes rising. That is what makes point k agree with the sorted values: in a 3 by 3 grid
        // row 5 is column 1, row 2.
        grid.points.push_back(point);
    }
    grid.xs.assign(xs.begin(), xs.end());
    grid.ys.assign(ys.begin(), ys.end());
    return grid;
}

// A completed run with a mean, its outermost band's pair and share.
MapPoint ordered(int m, int n, PairClass pairClass, double mean = 137.5, double share = 0.66)
{
    // The status stays at what a new MapPoint has. The default share of 0.66 lies above the 0.6
    // that the legend names as the limit, so a point is drawn in full colour unless the caller
    // gives a lower share.
    MapPoint point;
    point.mean = mean;
    point.m = m;
    point.n = n;
    point.pairClass = pairClass;
    point.share = share;
    return point;
}

MapPoint absent(Reason reason)
{
    // Runs without a mean to show still carry a mean of 0, the pair 3/5 and a share, so that the
    // tests notice if the picture uses any of these in place of the reason.
    MapPoint point = ordered(3, 5, PairClass::fibonacci, 0);
    point.noMean = reason;
    // A faulted run has no results at all, so the point starts again from blank, with no mean,
    // pair or share. That also wipes the reason, which is why it is set a second time.
    if (reason == Reason::faulted) {
        point = MapPoint();
        point.outcome.status = RunOutcome::Status::faulted;
        point.noMean = reason;
    }
    return point;
}

// A grid of columns × rows runs, each made by `pointOf(i, j)`.
MapGrid gridOf(int columns, int rows, const std::function<MapPoint(int, int)>& pointOf)
{
    // Values rise by one from 100 on the x axis and from 140 on the y axis; the tests that use
    // these grids look cells up by index and not by value.
    MapGrid grid;
    for (int i = 0; i < columns; ++i)
        grid.xs.push_back(100 + i);
    for (int j = 0; j < rows; ++j)
        grid.ys.push_back(140 + j);
    // Columns go outermost, as in the CSV: run (i, j) lands at index i * rows + j. In a grid of 6
    // columns and 5 rows the corner (5, 4) is the last, index 29. Swapping the loops would put
    // runs into the wrong cells.
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            grid.points.push_back(pointOf(i, j));
    return grid;
}

// A grid of columns × rows runs, each completed with the class given by
// `classOf(i, j)` (nothing for a faulted one) and a mean rising with i + j.
template <typename ClassOf>
MapGrid madeGrid(int columns, int rows, const ClassOf& classOf)
{
    // The pair is 0/0 throughout, so runs differ only in class and mean. The mean is 130 + i + j:
    // cell (2, 3) has 135.
    return gridOf(columns, rows, [&classOf](int i, int j) {
        const std::optional<PairClass> pairClass = classOf(i, j);
        return pairClass ? ordered(0, 0, *pairClass, 130 + i + j) : absent(Reason::faulted);
    });
}

// CIE L* of a colour's sRGB luminance.
double lightness(const QColor& colour)
{
    // Stored colour values follow a curve, not the light they stand for; this undoes it per
    // channel, since the channels may only be weighted and summed as amounts of light.
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
                     + 0.0722 * linear(colour.blueF());
    // The two branches meet at L* 8: there the cube root of 216/24389 is 6/29, and 116 * 6/29 - 16
    // is 8, as is 24389/27 * 216/24389. White, with y = 1, gives 100.
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : 24389.0 / 27 * y;
}

// The colours a picture's cells are drawn in, sampled at their middles.
std::set<QRgb> cellColours(const MapPicture& picture, const QImage& image, const MapGrid& grid)
{
    // The colours are read from the painted image and not asked of cellColour, so a fault in the
    // painting itself shows too.
    std::set<QRgb> colours;
    for (std::size_t i = 0; i < grid.xs.size(); ++i)
        for (std::size_t j = 0; j < grid.ys.size(); ++j)
            colours.insert(
                pixelAt(image, picture.cellRect(static_cast<int>(i), static_cast<int>(j))).rgb());
    return colours;
}

// How many files the process has open in the folder, from what the
// kernel shows of its descriptors.
int filesOpenIn(qint64 process, const QString& folder)
{
    int count = 0;
    // A process that does not exist, or has ended, has no such folder; the list is then empty and
    // the count 0, so the function can be polled while the process starts.
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(process));
    // QDir leaves out links whose target does not exist unless System is asked for, and
    // descriptors of nameless files, pipes and sockets can look like that.
    for (const QString& name : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        // readlink writes no closing zero, so the length it returns is the only way to know where
        // the target ends.
        const ssize_t length = readlink(QFile::encodeName(descriptors.filePath(name)).constData(),
                                        target, sizeof target);
        // A length of -1 means that the link could not be read, for example because the descriptor
        // was closed after the listing; it is passed over. The kernel shows paths with links
        // resolved, hence canonicalPath. The closing slash keeps a folder "ab" from counting as
        // inside "a".
        if (length > 0
            && QString::fromLocal8Bit(target, length).startsWith(QDir(folder).canonicalPath() + '/'))
            ++count;
    }
    return count;
}

// The grids the picture tests share, by name.
MapGrid namedGrid(const QString& name)
{
    if (name == QLatin1String("three Fibonacci pairs"))
        // 21/34, 34/55 and 55/89 in bands across, which one class would
        // merge.
        return gridOf(6, 6, [](int, int j) {
            // Two rows of cells per pair, 12 cells each, all of one class: only the numbers of the
            // pair tell the bands apart.
            return j < 2 ? ordered(21, 34, PairClass::fibonacci)
                         : j < 4 ? ordered(34, 55, PairClass::fibonacci) : ordered(55, 89, PairClass::fibonacci);
        });
    if (name == QLatin1String("ten pairs"))
        // Pair k/(k + 1) in k + 1 cells of column k: the two rarest go
        // unnamed.
        return gridOf(10, 10, [](int i, int j) {
            // Column i holds i + 1 cells of the pair (i + 1)/(i + 2): 1/2 once, 2/3 twice, up to
            // 10/11 ten times. The other 45 of the 100 cells have no pair, which brings the legend
            // its "no pair" entry.
            return j <= i ? ordered(i + 1, i + 2, PairClass::other) : ordered(0, 0, PairClass::none);
        });
    if (name == QLatin1String("rows, distichous and disorder"))
        return gridOf(4, 4, [](int i, int j) {
            // Column 0 keeps this point: four straight rows, with 0/0 for the pair, so that only
            // the count of rows can name it.
            MapPoint point = ordered(0, 0, PairClass::rows, 90, 1);
            point.rows = 4;
            if (i == 1) {
                point = ordered(1, 1, PairClass::distichous, 180, 1);
                point.rows = 2;
            }
            if (i >= 2)
                // A chance pair of disordered bands, however frequent.
                point = ordered(26, 42, PairClass::other, 130 + j, 0.4);
            // One ordered cell with the numbers of the chance pair. The pair is then to be named
            // for this cell, while the seven disordered cells with the same numbers are not to be
            // counted for it.
            if (i == 3 && j == 3)
                point = ordered(26, 42, PairClass::other, 150, 0.9);
            return point;
        });
    if (name == QLatin1String("every reason"))
        return gridOf(5, 3, [](int i, int j) {
            // Column 0 has each reason once and column 1 only empty zones. Columns 2 to 4 have
            // means of 132, 133 and 134 and the pairs 3/5, 4/6 and 5/7 from the bottom up; column
            // 4, at share 0.45, is the disordered one.
            if (i == 0)
                return absent(j == 0 ? Reason::faulted : j == 1 ? Reason::emptyZone : Reason::noDivergence);
            if (i == 1)
                return absent(Reason::emptyZone);
            return ordered(3 + j, 5 + j, PairClass::fibonacci, 130 + i, i == 4 ? 0.45 : 0.66);
        });
    if (name == QLatin1String("empty zone only"))
        return gridOf(3, 3, [](int i, int j) {
            // The three cells (1, 2), (2, 1) and (2, 2) are empty zones. The other six have means
            // from 140 at (0, 0) down to 138 where i + j is 2.
            return i + j > 2 ? absent(Reason::emptyZone) : ordered(2, 3, PairClass::fibonacci, 140 - i - j);
        });
    // An unknown name gives a grid without runs, so the names used by the tests must match the
    // ones above letter for letter.
    return {};
}

// Every name here must be one that namedGrid knows. A grid added there is put through the legend
// test only if it is listed here too.
const QStringList kNamedGrids = {"three Fibonacci pairs", "ten pairs", "rows, distichous and disorder",
                                 "every reason", "empty zone only"};

// Each measure under the word that --measure takes for it, so the same table serves the tests that
// run the tool and those that paint directly.
const std::pair<const char*, MapPicture::Measure> kMeasures[] = {
    {"mean", MapPicture::Measure::mean},
    {"pair", MapPicture::Measure::pair},
    {"class", MapPicture::Measure::pairClass}};

} // namespace

// Qt Test runs each private slot as a test. Where a slot has a partner ending in _data, the
// partner runs first and fills a table, and the test then runs once for each row, reading its
// columns with QFETCH by name; column names and types must therefore agree between the two.
class MapTest : public QObject {
    Q_OBJECT

private slots:
    // Each run of a 3 by 3 map is compared with two others of the same parameters: the tool run
    // for that point alone, and a drawing made inside the test. The first settles the mean, the
    // second all the columns after it.
    void aMapIsItsSingleRuns()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("map.csv");
        const Result map = runTool({"map", "M", "128", "132", "3", "MM", "148", "152", "3",
                                    "--Imax", "400", "--png", dir.filePath("map.png"), "--csv",
                                    csv});
        QCOMPARE(map.status, 0);
        // With every output going to a file, nothing may reach standard output.
        QCOMPARE(map.out, QString());
        QString header;
        const QList<QStringList> rows = csvRows(csv, &header);
        QCOMPARE(header, QStringLiteral("M,MM,mean,noMean,m,n,class,rows,arms,share,neighbourShare,fault"));
        QCOMPARE(rows.size(), 9);
        const PlainNumberLocale locale;
        const QStringList ms = {"128", "130", "132"};
        const QStringList mms = {"148", "150", "152"};
        for (int k = 0; k < 9; ++k) {
            const QStringList& row = rows[k];
            QCOMPARE(row.size(), static_cast<qsizetype>(kColumns));
            // The second parameter varies fastest: row 5 has M 130 (5 / 3 = 1) and MM 152 (5 % 3 =
            // 2).
            QCOMPARE(row[kX], ms[k / 3]);
            QCOMPARE(row[kY], mms[k % 3]);
            const Result single = runTool({"--M", row[0], "--MM", row[1], "--Imax", "400"});
            QCOMPARE(single.status, 0);
            // Compared as text, so the map must write the mean with the very digits the single run
            // prints. The newline is the one that ends the single run's output.
            QCOMPARE(row[kMean] + '\n', single.out);
            QCOMPARE(row[kNoMean], QString());

            // Starts from the default texts and replaces only the three parameters given on the
            // command line, so both ways read the same input. The values go in as text because the
            // view reads text as the command line does.
            CommandLineView::Texts texts = CommandLineView::defaultTexts();
            texts[static_cast<std::size_t>(Parameter::M)] = row[0].toStdString();
            texts[static_cast<std::size_t>(Parameter::MM)] = row[1].toStdString();
            texts[static_cast<std::size_t>(Parameter::Imax)] = "400";
            CommandLineView view(texts, locale);
            ElementTable table;
            // The run has to come before the analysis: it fills the table and the view from which
            // PatternAnalysis then reads elements and divergences.
            QCOMPARE(DrawingRun(view, table, locale).run().status, RunOutcome::Status::completed);
            // The last band is the outermost one, the band a map reports. The check below that it
            // ends at element 400, the Imax given, makes sure that it reaches the edge of the
            // pattern.
            const PatternAnalysis::Band band =
                PatternAnalysis(table, view.elementsDrawn(), view.divergences()).bandsOfSize().back();
            QCOMPARE(band.last, 400);
            // A value that is absent becomes an empty text, as it does in the CSV, and a present
            // one is written through the same locale.
            const auto text = [&locale](std::optional<double> value) {
                return value ? QString::fromStdString(locale.toText(*value)) : QString();
            };
            // From kM on there are eight fields, the pair's numbers up to the fault. The last is
            // empty because no run here faults.
            QCOMPARE(row.mid(kM), (QStringList{QString::number(band.m), QString::number(band.n),
                                               nameOf(band.pairClass), QString::number(band.rows),
                                               QString::number(band.arms), text(band.share),
                                               text(band.neighbourShare), QString()}));
        }
    }

    void theHeatMapColoursEachCellByItsMean()
    {
        // Imax 160 divides by zero: a whole row of faulted runs, which do
        // not fail the map.
        QTemporaryDir dir;
        const QString png = dir.filePath("map.png");
        const QString csv = dir.filePath("map.csv");
        // Four values of MM (135, 150, 165, 180) by two of Imax make 8 runs. The 4 with Imax 160
        // fault, which leaves 4 means.
        const Result map = runTool({"map", "MM", "135", "180", "4", "Imax", "160", "600", "2",
                                    "--png", png, "--csv", csv});
        QCOMPARE(map.status, 0);
        QCOMPARE(map.err, QString());
        const QList<QStringList> rows = csvRows(csv);
        QCOMPARE(rows.size(), 8);
        std::vector<double> means;
        for (const QStringList& row : rows)
            if (!row[kMean].isEmpty())
                means.push_back(row[kMean].toDouble());
        QCOMPARE(means.size(), 4u);
        const double lowest = *std::min_element(means.begin(), means.end());
        const double highest = *std::max_element(means.begin(), means.end());
        // The range is the divisor for the cell colours below, so it must not be zero.
        QVERIFY(highest > lowest);

        const QImage image(png);
        QCOMPARE(image.size(), MapPicture::kSize);
        // The layout is worked out from the tool's CSV. It gives the right cells and swatches only
        // if the rebuilt grid leads to the same legend and axes as the one the tool drew.
        const MapGrid grid = gridOf(rows, Parameter::MM, Parameter::Imax);
        const MapPicture layout(grid, MapPicture::Measure::mean);
        for (int k = 0; k < rows.size(); ++k) {
            const QStringList& row = rows[k];
            const bool faulted = row[kY] == QLatin1String("160");
            QCOMPARE(row[kClass] == QLatin1String("faulted"), faulted);
            QCOMPARE(row[kNoMean] == QLatin1String("faulted"), faulted);
            QCOMPARE(row[kMean].isEmpty(), faulted);
            QCOMPARE(row[kFault].isEmpty(), !faulted);
            // A mean's place on the ramp is its distance from the lowest mean as a part of the
            // whole range: the lowest gets rampColour(0) and the highest rampColour(1). The
            // faulted runs take no part in that range.
            QColor expected = faulted ? MapPicture::absenceColour(Reason::faulted)
                                      : MapPicture::rampColour((row[kMean].toDouble() - lowest)
                                                               / (highest - lowest));
            // The faulted test comes first because a faulted row has an empty share, which would
            // read as 0.
            if (!faulted && row[kShare].toDouble() < MapPicture::kOrderedShare)
                expected = MapPicture::paler(expected);
            QCOMPARE(pixelAt(image, layout.cellRect(k / 2, k % 2)), expected);
        }
        // The reason "faulted" is the last entry of a legend, so its swatch has the index size -
        // 1.
        QCOMPARE(layout.legendNames().last(), QStringLiteral("faulted"));
        QCOMPARE(pixelAt(image, layout.swatchRect(static_cast<int>(layout.legendNames().size()) - 1)),
                 MapPicture::absenceColour(Reason::faulted));
    }

    // Over M and MM from 120 to 180, M above MM leaves the zone empty: the
    // runs complete, their mean is none to show, and the picture, the CSV
    // and the JSON say so in each measure.
    void anEmptyZoneIsShownAsSuch_data()
    {
        QTest::addColumn<QString>("measure");
        for (const auto& [name, measure] : kMeasures)
            QTest::addRow("%s", name) << QString::fromLatin1(name);
    }
    // The tool runs once for each measure. What the CSV and the JSON say of a run must not depend
    // on the measure, which only chooses the colours.
    void anEmptyZoneIsShownAsSuch()
    {
        QFETCH(QString, measure);
        QTemporaryDir dir;
        const QString png = dir.filePath("map.png");
        const QString csv = dir.filePath("map.csv");
        const QString json = dir.filePath("map.json");
        QCOMPARE(runTool({"map", "M", "120", "180", "3", "MM", "120", "180", "3", "--Imax", "300",
                          "--measure", measure, "--png", png, "--csv", csv, "--json", json})
                     .status,
                 0);
        const QList<QStringList> rows = csvRows(csv);
        QCOMPARE(rows.size(), 9);
        const QJsonObject summary = QJsonDocument::fromJson(contents(json)).object();
        QCOMPARE(summary.value("map").toObject().value("measure").toString(), measure);
        const QJsonArray jsonRows = summary.value("rows").toArray();
        QCOMPARE(jsonRows.size(), 9);
        const MapGrid grid = gridOf(rows, Parameter::M, Parameter::MM);
        // The search cannot fail, as the measure's name comes from this same table; its result can
        // be used without a check.
        const auto& found = std::find_if(std::begin(kMeasures), std::end(kMeasures),
                                         [&](const auto& known) { return measure == known.first; });
        const MapPicture layout(grid, found->second);
        const QImage image(png);
        std::vector<double> means;
        for (int k = 0; k < 9; ++k) {
            const QStringList& row = rows[k];
            const QJsonObject jsonRow = jsonRows[k].toObject();
            // With 120, 150 and 180 on both axes, M is above MM in three of the nine runs: 150
            // over 120, 180 over 120 and 180 over 150. On the diagonal, where the two are equal,
            // the zone is not empty.
            const bool empty = row[kX].toDouble() > row[kY].toDouble();
            QCOMPARE(row[kNoMean], empty ? QStringLiteral("empty zone") : QString());
            QCOMPARE(row[kClass] == QLatin1String("faulted"), false);
            QCOMPARE(row[kMean].isEmpty(), empty);
            QCOMPARE(jsonRow.value("mean").isNull(), empty);
            // A JSON null read as a string gives an empty one, so this line holds for the runs
            // with a mean too.
            QCOMPARE(jsonRow.value("noMean").toString(), row[kNoMean]);
            QCOMPARE(jsonRow.value("share").isNull(), row[kShare].isEmpty());
            if (!empty)
                means.push_back(row[kMean].toDouble());
            // Only the empty cells have a colour common to the three measures; those of the others
            // depend on the measure and are checked elsewhere.
            if (empty)
                QCOMPARE(pixelAt(image, layout.cellRect(k / 3, k % 3)),
                         MapPicture::absenceColour(Reason::emptyZone));
        }
        QVERIFY(layout.legendNames().contains("empty zone"));
        QVERIFY(!layout.legendNames().contains("faulted"));
        QVERIFY(!layout.legendNames().contains("no mean"));
        // The range must come from the six real means alone. An empty zone counted with a mean of
        // 0 would put the lower end at 0.
        QCOMPARE(layout.meanRange(), std::make_optional(std::make_pair(
                                         *std::min_element(means.begin(), means.end()),
                                         *std::max_element(means.begin(), means.end()))));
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
                     "--measure", "class", "--png", png, "--csv", csv});
        QCOMPARE(map.status, 0);
        const QList<QStringList> rows = csvRows(csv);
        QCOMPARE(rows.size(), 4);
        // Two values per axis make the rows run (137.507764, 137.507764), (137.507764, 180), (180,
        // 137.507764), (180, 180), so rows 0 and 3 are the diagonal.
        QCOMPARE(rows[0].mid(0, 2), (QStringList{"137.507764", "137.507764"}));
        QCOMPARE(rows[0][kClass], QStringLiteral("Fibonacci"));
        QCOMPARE(rows[3].mid(0, 2), (QStringList{"180", "180"}));
        QCOMPARE(rows[3][kClass], QStringLiteral("distichous"));
        QCOMPARE(rows[3].mid(kM, 2), (QStringList{"1", "1"}));

        const QImage image(png);
        const MapGrid grid = gridOf(rows, Parameter::M, Parameter::MM);
        const MapPicture layout(grid, MapPicture::Measure::pairClass);
        QCOMPARE(pixelAt(image, layout.cellRect(0, 0)), classColourOfOld("Fibonacci"));
        QCOMPARE(pixelAt(image, layout.cellRect(1, 1)), classColourOfOld("distichous"));
        // Off the diagonal, whatever the runs gave: M above MM is an empty
        // zone.
        QCOMPARE(rows[2][kNoMean], QStringLiteral("empty zone"));
        // CSV row k is cell (k / 2, k % 2), so row 1 is cell (0, 1). Its class is not known
        // beforehand, so the expected colour is taken from what the CSV says.
        QCOMPARE(pixelAt(image, layout.cellRect(0, 1)), shownInClassMap(rows[1]));
        QCOMPARE(pixelAt(image, layout.cellRect(1, 0)), MapPicture::absenceColour(Reason::emptyZone));
        QCOMPARE(layout.legendNames().last(), QStringLiteral("empty zone"));
    }

    // A turn of 90° at every element grows four straight rows: the class
    // map shows them in their own grey, apart from the disordered "other".
    void straightRowsHaveTheirOwnGrey()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("map.png");
        const QString csv = dir.filePath("map.csv");
        QCOMPARE(runTool({"map", "M", "90", "137.507764", "2", "MM", "90", "137.507764", "2",
                          "--measure", "class", "--png", png, "--csv", csv})
                     .status,
                 0);
        const QList<QStringList> rows = csvRows(csv);
        // Two columns are taken from kClass on, the class and the count of rows: 360 / 90 gives
        // the 4.
        QCOMPARE(rows[0].mid(kClass, 2), (QStringList{"rows", "4"}));
        // M 90 with MM 137.507764 gives a disordered band without straight rows. A class map draws
        // it as "other", the grey that the rows' own has to differ from.
        QCOMPARE(rows[1].mid(kClass, 2), (QStringList{"disordered", "0"}));
        const QImage image(png);
        const MapGrid grid = gridOf(rows, Parameter::M, Parameter::MM);
        const MapPicture layout(grid, MapPicture::Measure::pairClass);
        QCOMPARE(pixelAt(image, layout.cellRect(0, 0)), MapPicture::rowsColour());
        QCOMPARE(pixelAt(image, layout.cellRect(0, 1)), shownInClassMap(rows[1]));
        QVERIFY(layout.legendNames().contains("rows"));
    }

    // The pair map tells each named pair apart, names it with its class,
    // and leaves only the rest to "other pairs"; each cell's colour is its
    // own pair's, the same for the same pair.
    void thePairMapShowsThePair_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("legend");
        // The lists fix the order of the legend as well as its names: pairs by rising numbers,
        // then "other pairs" and "no pair", then the disordered entry, then the reasons for no
        // mean.
        QTest::addRow("three Fibonacci pairs")
            << "three Fibonacci pairs"
            << QStringList{"21/34 Fibonacci", "34/55 Fibonacci", "55/89 Fibonacci"};
        // The two rarest, 1/2 and 2/3, in one and two cells.
        QTest::addRow("ten pairs, eight named")
            << "ten pairs"
            << QStringList{"3/4 other",  "4/5 other",  "5/6 other", "6/7 other", "7/8 other",
                           "8/9 other",  "9/10 other", "10/11 other", "other pairs", "no pair"};
        // The chance pair of the disordered bands takes no colour, though
        // one ordered cell has it. Rows, without a pair's numbers, first.
        QTest::addRow("rows, distichous and a chance pair")
            << "rows, distichous and disorder"
            << QStringList{"4 rows", "1/1 distichous", "26/42 other", "disordered (share < 0.6)"};
        // The class after the numbers is the one the grid was given by hand, which is why 4/6 and
        // 5/7 read "Fibonacci" here: the picture repeats the class of a run and does not work it
        // out.
        QTest::addRow("every reason")
            << "every reason"
            << QStringList{"3/5 Fibonacci", "4/6 Fibonacci", "5/7 Fibonacci",
                           "disordered (share < 0.6)", "no mean", "empty zone", "faulted"};
    }
    void thePairMapShowsThePair()
    {
        QFETCH(QString, grid);
        QFETCH(QStringList, legend);
        const MapGrid map = namedGrid(grid);
        const MapPicture picture(map, MapPicture::Measure::pair);
        QCOMPARE(picture.legendNames(), legend);
        const QImage image = picture.paint();
        // Cells of one pair share a colour, cells of two named pairs never
        // do, and a named pair's ordered cells show its legend swatch.
        std::map<std::tuple<int, int, int>, std::set<QRgb>> colours;
        for (std::size_t i = 0; i < map.xs.size(); ++i)
            for (std::size_t j = 0; j < map.ys.size(); ++j) {
                const MapPoint& point = map.at(i, j);
                // The test for a reason has to come first, since a faulted run has no share to
                // dereference. Disordered cells are left out because their paler colour would add
                // a second one to their pair.
                if (point.noMean || point.pairClass == PairClass::none || *point.share < 0.6)
                    continue;
                // The count of rows is part of the key because straight rows have no pair numbers;
                // without it, patterns with different counts of rows would fall together under
                // 0/0.
                colours[{point.m, point.n, point.rows}].insert(
                    pixelAt(image, picture.cellRect(static_cast<int>(i), static_cast<int>(j))).rgb());
            }
        std::set<QRgb> named;
        for (const MapPicture::Pair& pair : picture.namedPairs()) {
            // Looking up a pair that no ordered cell has would create an empty set, and the size
            // check below then fails, so a named pair must occur in some ordered cell.
            const std::set<QRgb>& shown = colours[{pair.m, pair.n, pair.rows}];
            QCOMPARE(shown.size(), 1u);
            QVERIFY2(named.insert(*shown.begin()).second, "two named pairs in one colour");
            // The space after the numbers makes the match exact: "1/1 " does not fit an entry that
            // starts with "1/10 ". Straight rows are found by their count instead.
            const auto entry = std::find_if(legend.begin(), legend.end(), [&](const QString& name) {
                return name.startsWith(QStringLiteral("%1/%2 ").arg(pair.m).arg(pair.n))
                       || name == QStringLiteral("%1 rows").arg(pair.rows);
            });
            QVERIFY(entry != legend.end());
            QCOMPARE(pixelAt(image, picture.swatchRect(static_cast<int>(entry - legend.begin()))).rgb(),
                     *shown.begin());
        }
        // This covers the unnamed pairs too: 1/2 and 2/3 in the grid of ten pairs must each have a
        // single colour, although they may share it.
        for (const auto& [pair, shown] : colours)
            QVERIFY(shown.size() == 1);
        QVERIFY(!named.contains(MapPicture::otherPairsColour().rgb()));
    }

    // A legend names what is drawn and nothing else: every swatch's colour
    // is some cell's, and every cell's colour is a swatch's or on the
    // scale; the place after the last entry is blank.
    void theLegendSaysWhatIsDrawn_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("measure");
        for (const QString& grid : kNamedGrids)
            for (const auto& [name, measure] : kMeasures)
                QTest::addRow("%s, %s", qPrintable(grid), name) << grid << static_cast<int>(measure);
    }
    void theLegendSaysWhatIsDrawn()
    {
        QFETCH(QString, grid);
        QFETCH(int, measure);
        const MapGrid map = namedGrid(grid);
        const MapPicture picture(map, static_cast<MapPicture::Measure>(measure));
        const QImage image = picture.paint();
        const std::set<QRgb> cells = cellColours(picture, image, map);
        const QStringList legend = picture.legendNames();
        std::set<QRgb> swatches;
        for (int k = 0; k < legend.size(); ++k) {
            const QRect swatch = picture.swatchRect(k);
            // The disordered cells' entry shows a colour and its paler self.
            const bool split = legend[k].startsWith(QLatin1String("disordered"));
            // The two samples lie two pixels inside the left and right ends, so a swatch split
            // down the middle shows both its colours.
            const QColor left = image.pixelColor(swatch.left() + 2, swatch.center().y());
            const QColor right = image.pixelColor(swatch.right() - 2, swatch.center().y());
            // Only the right, paler half has to be some cell's colour; the left one is there for
            // comparison. The entry is not put among the swatches, so it cannot by itself account
            // for a cell below.
            if (split) {
                QCOMPARE(right, MapPicture::paler(left));
                QVERIFY2(cells.contains(right.rgb()), qPrintable(legend[k]));
                continue;
            }
            QCOMPARE(right, left);
            QVERIFY2(cells.contains(left.rgb()), qPrintable(legend[k]));
            swatches.insert(left.rgb());
        }
        // One index past the last entry is where a further swatch would be drawn. White there
        // shows that the list of names has not left out an entry that was painted.
        QCOMPARE(pixelAt(image, picture.swatchRect(static_cast<int>(legend.size()))),
                 QColor(Qt::white));
        for (std::size_t i = 0; i < map.xs.size(); ++i)
            for (std::size_t j = 0; j < map.ys.size(); ++j) {
                const MapPoint& point = map.at(i, j);
                const QColor shown = picture.cellColour(i, j);
                // In a heat map the cells with a mean take their colours from the scale, which has
                // no swatches, so they are passed over.
                const bool onScale = measure == static_cast<int>(MapPicture::Measure::mean) && !point.noMean;
                if (onScale)
                    continue;
                const bool pale = point.share && *point.share < MapPicture::kOrderedShare && !point.noMean;
                // A paler cell is its swatch's paler self, unless only
                // paler cells show its category.
                QVERIFY2(swatches.contains(shown.rgb())
                             || (pale && std::any_of(swatches.begin(), swatches.end(), [&](QRgb s) {
                                    return MapPicture::paler(QColor(s)).rgb() == shown.rgb();
                                })),
                         qPrintable(QStringLiteral("cell %1, %2").arg(i).arg(j)));
            }
    }

    // Whatever the measure, a run without a mean to show is drawn in its
    // reason's colour, and the heat map's scale spans only the real means:
    // the zeros the model computed for empty zones stretch nothing.
    void aRunWithoutAMeanShowsItsReason_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("measure");
        // Of the named grids, these two hold runs with a reason. One has all three reasons and the
        // other just the empty zone, so the legend is also tested for names that must be missing.
        for (const char* grid : {"every reason", "empty zone only"})
            for (const auto& [name, measure] : kMeasures)
                QTest::addRow("%s, %s", grid, name) << QString::fromLatin1(grid) << static_cast<int>(measure);
    }
    void aRunWithoutAMeanShowsItsReason()
    {
        QFETCH(QString, grid);
        QFETCH(int, measure);
        const MapGrid map = namedGrid(grid);
        const MapPicture picture(map, static_cast<MapPicture::Measure>(measure));
        const QImage image = picture.paint();
        std::optional<double> lowest;
        std::optional<double> highest;
        std::set<QString> reasons;
        for (std::size_t i = 0; i < map.xs.size(); ++i)
            for (std::size_t j = 0; j < map.ys.size(); ++j) {
                const MapPoint& point = map.at(i, j);
                const QColor shown =
                    pixelAt(image, picture.cellRect(static_cast<int>(i), static_cast<int>(j)));
                // The painted pixel and cellColour must agree, so that other tests may rely on
                // either of them.
                QCOMPARE(shown, picture.cellColour(i, j));
                if (point.noMean) {
                    QCOMPARE(shown, MapPicture::absenceColour(*point.noMean));
                    reasons.insert(QString::fromLatin1(MeanAbsence::nameOf(*point.noMean)));
                    continue;
                }
                // With nothing found yet, value_or gives the mean itself, so the first real mean
                // starts both ends of the range.
                lowest = std::min(lowest.value_or(*point.mean), *point.mean);
                highest = std::max(highest.value_or(*point.mean), *point.mean);
                for (const Reason reason : kReasons) {
                    // A run with a mean must not look like one without, in the full colour of a
                    // reason or in its paler self.
                    QVERIFY(shown != MapPicture::absenceColour(reason));
                    QVERIFY(shown != MapPicture::paler(MapPicture::absenceColour(reason)));
                }
            }
        // Both grids have runs with a mean, so the two optionals are set when they are read here.
        QCOMPARE(picture.meanRange(), std::make_optional(std::make_pair(*lowest, *highest)));
        // The runs made by absent carry a mean of 0, so a lowest value above 0 shows that none of
        // them was counted. It is 132 in "every reason" and 138 in "empty zone only".
        QVERIFY(*lowest > 0);
        for (const Reason reason : kReasons) {
            const QString name = QString::fromLatin1(MeanAbsence::nameOf(reason));
            // Works in both directions: a reason that occurs must be named, and one that does not
            // occur must not be.
            QCOMPARE(picture.legendNames().contains(name), reasons.contains(name));
        }
        if (measure != static_cast<int>(MapPicture::Measure::mean))
            return;
        // The scale's ends are the lowest and highest real means' colours,
        // and so are the cells that have them.
        const QRect scale = picture.scaleRect();
        // The sample is the lowest row of pixels, whose middle lies half a pixel above the end of
        // the scale. With a height of 500 that is the ramp at 0.5 / 500 = 0.001, not quite 0.
        QCOMPARE(image.pixelColor(scale.center().x(), scale.bottom()), MapPicture::rampColour(0.5 / scale.height()));
        for (std::size_t i = 0; i < map.xs.size(); ++i)
            for (std::size_t j = 0; j < map.ys.size(); ++j) {
                const MapPoint& point = map.at(i, j);
                // Disordered cells are drawn paler and so do not show the colour at the scale's
                // end. In "every reason" the highest mean, 134, occurs only in the disordered
                // column, so it is "empty zone only" that tests the upper end, with 140 at cell
                // (0, 0).
                if (point.noMean || *point.share < MapPicture::kOrderedShare)
                    continue;
                // Exact comparison of doubles is right here: the lowest and the highest are copies
                // of values from this grid, not results of a calculation.
                if (*point.mean == *lowest)
                    QCOMPARE(picture.cellColour(i, j), MapPicture::rampColour(0));
                if (*point.mean == *highest)
                    QCOMPARE(picture.cellColour(i, j), MapPicture::rampColour(1));
            }
    }

    // A cell whose band is disordered is its colour made paler, in every
    // measure: the same hue, lighter, less saturated; ordered cells and
    // runs without a mean are not.
    void aDisorderedCellIsPaler_data()
    {
        QTest::addColumn<int>("measure");
        QTest::addColumn<double>("share");
        QTest::addColumn<bool>("pale");
        for (const auto& [name, measure] : kMeasures) {
            QTest::addRow("%s, share 0.3", name) << static_cast<int>(measure) << 0.3 << true;
            // Together with the next row this pins the limit down: 0.5999 is paler, while a share
            // equal to kOrderedShare still counts as ordered.
            QTest::addRow("%s, share just below", name) << static_cast<int>(measure) << 0.5999 << true;
            QTest::addRow("%s, share at the threshold", name)
                << static_cast<int>(measure) << MapPicture::kOrderedShare << false;
            QTest::addRow("%s, share 2/3", name) << static_cast<int>(measure) << 2.0 / 3 << false;
        }
    }
    void aDisorderedCellIsPaler()
    {
        QFETCH(int, measure);
        QFETCH(double, share);
        QFETCH(bool, pale);
        // Column 0 ordered, column 1 the same runs at the share given;
        // means at the scale's ends and in its middle.
        const MapGrid map = gridOf(2, 4, [&](int i, int j) {
            if (j == 1)
                return absent(Reason::emptyZone);
            // Rows 0, 2 and 3 have means of 125, 135 and 140, so they sit at 0, 2/3 and 1 on the
            // scale. Row 2 also has a pair of its own, which gives the pair map a second colour to
            // make paler.
            return ordered(j == 2 ? 34 : 21, j == 2 ? 55 : 34, PairClass::fibonacci, 130 + 5 * (j - 1),
                           i == 1 ? share : 0.66);
        });
        const MapPicture picture(map, static_cast<MapPicture::Measure>(measure));
        const QImage image = picture.paint();
        // Row 1 is left out because it holds the empty zones, which are checked on their own after
        // the loop.
        for (const int j : {0, 2, 3}) {
            const QColor full = pixelAt(image, picture.cellRect(0, j));
            const QColor shown = pixelAt(image, picture.cellRect(1, j));
            if (!pale) {
                QCOMPARE(shown, full);
                continue;
            }
            QCOMPARE(shown, MapPicture::paler(full));
            QVERIFY(shown != full);
            // A colour darker than L* 80 must gain more than 5. One that is already lighter has
            // little room below 100, so any gain will do.
            QVERIFY(lightness(shown) > lightness(full) + (lightness(full) < 80 ? 5 : 0));
            // A grey has a saturation of 0 that cannot fall, so it is let through.
            QVERIFY(shown.hsvSaturation() < full.hsvSaturation() || full.hsvSaturation() == 0);
            // Three degrees leave room for the rounding of the channels to whole numbers. For a
            // grey Qt gives the hue -1 on both sides, which makes the difference 0.
            QVERIFY(std::abs(shown.hsvHue() - full.hsvHue()) <= 3);
        }
        QCOMPARE(pixelAt(image, picture.cellRect(1, 1)), MapPicture::absenceColour(Reason::emptyZone));
        // The entry for disordered cells is in the legend exactly when some cell is drawn paler;
        // the empty zones do not bring it in.
        QCOMPARE(picture.legendNames().contains("disordered (share < 0.6)"), pale);
    }

    // --measure class draws the classes as the class map always has.
    void theClassMapKeepsItsColours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pairClass");
        QTest::addColumn<int>("rows");
        QTest::addRow("Fibonacci") << "Fibonacci" << static_cast<int>(PairClass::fibonacci) << 0;
        QTest::addRow("Lucas") << "Lucas" << static_cast<int>(PairClass::lucas) << 0;
        QTest::addRow("multijugate") << "multijugate" << static_cast<int>(PairClass::multijugate) << 0;
        // Two opposed rows stay "distichous" although they have a count of rows. In the case
        // below, class other with 4 rows must be drawn and named as "rows", so there the count
        // decides and not the class.
        QTest::addRow("distichous") << "distichous" << static_cast<int>(PairClass::distichous) << 2;
        QTest::addRow("rows") << "rows" << static_cast<int>(PairClass::other) << 4;
        QTest::addRow("other") << "other" << static_cast<int>(PairClass::other) << 0;
        QTest::addRow("none") << "none" << static_cast<int>(PairClass::none) << 0;
    }
    void theClassMapKeepsItsColours()
    {
        QFETCH(QString, name);
        QFETCH(int, pairClass);
        QFETCH(int, rows);
        // Two runs of one class with different means. The share of 0.95 keeps both from being
        // drawn paler, and a class map must give them the same colour whatever their means.
        const MapGrid map = gridOf(2, 1, [&](int i, int) {
            MapPoint point = ordered(5, 8, static_cast<PairClass>(pairClass), 130 + i, 0.95);
            point.rows = rows;
            // Without a pair there is no share either, so this case also shows that a missing
            // share does not count as a disordered one.
            if (static_cast<PairClass>(pairClass) == PairClass::none)
                point.share.reset();
            return point;
        });
        const MapPicture picture(map, MapPicture::Measure::pairClass);
        const QImage image = picture.paint();
        QCOMPARE(pixelAt(image, picture.cellRect(0, 0)), classColourOfOld(name));
        QCOMPARE(pixelAt(image, picture.cellRect(1, 0)), classColourOfOld(name));
        QCOMPARE(picture.legendNames(), QStringList{name});
        QCOMPARE(pixelAt(image, picture.swatchRect(0)), classColourOfOld(name));
    }

    void theRampRisesInLightnessAndTheColoursStandApart()
    {
        // Starting at -1 asks no more of the first sample than a lightness above 0.
        double previous = -1;
        // The ramp is sampled at 33 points, from 0 to 1 in steps of 1/32, and each must be more
        // than one L* lighter than the one before. This keeps the order of the means readable
        // without colour.
        for (int k = 0; k <= 32; ++k) {
            const double l = lightness(MapPicture::rampColour(k / 32.0));
            QVERIFY2(l > previous + 1, qPrintable(QString::number(k)));
            previous = l;
        }
        QVERIFY(lightness(MapPicture::rampColour(1)) - lightness(MapPicture::rampColour(0)) > 60);

        // In each measure, every colour a cell can be drawn in differs from
        // every other, paler selves and reasons for no mean included.
        QList<QRgb> pairMap;
        // Named pairs get their colours by rank from 0 to kNamedPairs - 1, and all the ranks are
        // tested whether or not a grid uses them.
        for (int rank = 0; rank < MapPicture::kNamedPairs; ++rank)
            pairMap.append(MapPicture::pairColour(rank).rgb());
        pairMap << MapPicture::otherPairsColour().rgb() << MapPicture::noPairColour().rgb();
        QList<QRgb> classMap;
        for (const char* name : {"Fibonacci", "Lucas", "multijugate", "distichous", "rows", "other", "none"})
            classMap.append(classColourOfOld(name).rgb());
        QList<QRgb> heatMap;
        for (int k = 0; k <= 32; ++k)
            heatMap.append(MapPicture::rampColour(k / 32.0).rgb());
        // The lists are taken by pointer because the loop adds to them.
        for (QList<QRgb>* colours : {&pairMap, &classMap, &heatMap}) {
            // The count is noted before anything is added, so each solid colour gets one paler
            // partner and the loop does not go on to the partners it has just appended. The class
            // map ends up with 7 + 7 + 3 = 17 colours, which makes 136 pairs to compare.
            const qsizetype solid = colours->size();
            for (qsizetype k = 0; k < solid; ++k)
                colours->append(MapPicture::paler(QColor((*colours)[k])).rgb());
            for (const Reason reason : kReasons)
                colours->append(MapPicture::absenceColour(reason).rgb());
            for (int a = 0; a < colours->size(); ++a)
                for (int b = a + 1; b < colours->size(); ++b)
                    QVERIFY2((*colours)[a] != (*colours)[b],
                             qPrintable(QStringLiteral("%1 and %2").arg(a).arg(b)));
        }

        // The pairs' hues are strong; the reasons for no mean are far in
        // lightness or hue from every grey a map draws, and from one another.
        for (int rank = 0; rank < MapPicture::kNamedPairs; ++rank)
            QVERIFY2(MapPicture::pairColour(rank).hsvSaturation() > 100, qPrintable(QString::number(rank)));
        // Six greys: the three that a class map draws, each with its paler self.
        QList<QColor> greys;
        for (const char* name : {"other", "rows", "none"})
            greys << classColourOfOld(name) << MapPicture::paler(classColourOfOld(name));
        for (const Reason reason : kReasons) {
            const QColor colour = MapPicture::absenceColour(reason);
            // Either is enough: more than 12 L* apart, or a reason colour with a clear hue of its
            // own, a saturation above 40 on Qt's scale to 255.
            for (const QColor& grey : greys)
                QVERIFY2(std::abs(lightness(colour) - lightness(grey)) > 12 || colour.hsvSaturation() > 40,
                         MeanAbsence::nameOf(reason));
            for (const Reason other : kReasons)
                if (other != reason)
                    QVERIFY(std::abs(lightness(colour) - lightness(MapPicture::absenceColour(other))) > 15);
        }
    }

    void theLegendListsOnlyTheClassesPresent_data()
    {
        QTest::addColumn<int>("measure");
        QTest::addColumn<bool>("withFaulted");
        QTest::addColumn<QStringList>("legend");
        QTest::addRow("class map, three classes")
            << static_cast<int>(MapPicture::Measure::pairClass) << true
            << QStringList{"Fibonacci", "other", "faulted"};
        QTest::addRow("class map, nothing faulted")
            << static_cast<int>(MapPicture::Measure::pairClass) << false
            << QStringList{"Fibonacci", "other"};
        // In a heat map the scale explains the colours, so the classes are not listed even though
        // the runs have them; only the reasons for no mean need swatches.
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
            // The run faulted is the corner at the top right, far from the Fibonacci cells at the
            // bottom left. It leaves 4 Fibonacci cells and 25 of class other.
            if (withFaulted && i == 5 && j == 4)
                return std::nullopt;
            return i < 2 && j < 2 ? PairClass::fibonacci : PairClass::other;
        });
        const MapPicture picture(grid, static_cast<MapPicture::Measure>(measure));
        QCOMPARE(picture.legendNames(), legend);
        const QImage image = picture.paint();
        // No entry for disordered cells is expected, because madeGrid gives its runs the default
        // share of 0.66.
        for (int k = 0; k < legend.size(); ++k)
            QCOMPARE(pixelAt(image, picture.swatchRect(k)),
                     legend[k] == QLatin1String("faulted") ? MapPicture::absenceColour(Reason::faulted)
                                                           : classColourOfOld(legend[k]));
        // Where a further entry would go, the background: no swatch of an
        // absent class.
        QCOMPARE(pixelAt(image, picture.swatchRect(static_cast<int>(legend.size()))),
                 QColor(Qt::white));
        // Cell (3, 3) lies outside the Fibonacci corner and is not the faulted one.
        if (measure == static_cast<int>(MapPicture::Measure::pairClass))
            QCOMPARE(pixelAt(image, picture.cellRect(3, 3)), classColourOfOld("other"));
    }

    // The subtitle names the runs and every parameter that differs from the
    // defaults, the mapped ones aside.
    void theSubtitleSaysWhatDiffersFromTheDefaults()
    {
        QTemporaryDir dir;
        const QString svg = dir.filePath("map.svg");
        QCOMPARE(runTool({"map", "M", "128", "132", "2", "MM", "148", "152", "2", "--Imax", "300",
                          "--stepsPerDegree", "2", "--svg", svg})
                     .status,
                 0);
        // The file is searched as plain text, so this works only while the picture writes its
        // texts into the SVG as characters and not as outlines.
        const QString text = QString::fromUtf8(contents(svg));
        QVERIFY2(text.contains(QStringLiteral("2 × 2 runs with Imax 300, stepsPerDegree 2")),
                 qPrintable(text.left(4000)));
        // The same file is written again, so the text found afterwards also shows that an existing
        // output is replaced.
        QCOMPARE(runTool({"map", "M", "128", "132", "2", "MM", "148", "152", "2", "--svg", svg}).status, 0);
        QVERIFY(QString::fromUtf8(contents(svg)).contains(
            QStringLiteral("2 × 2 runs, the other parameters at their defaults")));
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
        for (const auto& [name, measure] : kMeasures) {
            // One faulted corner and two classes in diagonal stripes, so neighbouring cells differ
            // and a cell put in the wrong place shows.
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
            // The height is four fifths of the width: 2000 pixels across give 1600 down.
            QCOMPARE(large.size(), QSize(width, width * 4 / 5));
            QCOMPARE(scaled.size(), large.size());
            const double factor = width / 1000.0;
            for (int i = 0; i < 7; ++i)
                for (int j = 0; j < 5; ++j) {
                    const QRect cell = scaled.cellRect(i, j);
                    const QRect unscaled = plain.cellRect(i, j);
                    // The default layout is already rounded to whole pixels. An error of up to one
                    // pixel there grows by the factor, and the scaled layout adds its own rounding
                    // of up to one, hence factor + 1.
                    QVERIFY(std::abs(cell.left() - unscaled.left() * factor) <= factor + 1);
                    // QRect's bottom is the last row inside the cell, so 1 is added to get the
                    // edge, which is what scales: a bottom of 799 means an edge at 800, at twice
                    // the size 1600, and so a bottom of 1599.
                    QVERIFY(std::abs(cell.bottom() + 1 - (unscaled.bottom() + 1) * factor) <= factor + 1);
                    QCOMPARE(pixelAt(large, cell), plain.cellColour(static_cast<std::size_t>(i),
                                                                    static_cast<std::size_t>(j)));
                }
            // The aspect ratio is ignored so that the result has exactly the default size and can
            // be compared pixel by pixel. At a width of 800 this step enlarges the picture
            // instead.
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
        // With 1024 columns on at most 1000 pixels some cells must have no width at all; the
        // tiling has to hold even then.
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
        // Cell (0, 0) is at the bottom left and the last cell at the top right, so their outer
        // corners give the plot's rectangle.
        const QRect plot(QPoint(first.left(), last.top()), QPoint(last.right(), first.bottom()));
        QVERIFY(plot.width() >= width / 2 && plot.height() >= width / 2);
        QVERIFY(QRect(QPoint(0, 0), picture.size()).contains(plot));
        for (int i = 0; i < columns; ++i) {
            const QRect cell = picture.cellRect(i, 0);
            // Each cell must begin on the pixel right after its left neighbour, with no gap or
            // overlap. This holds for a cell of width 0 too: its right is one less than its left,
            // so the next cell starts in the same place.
            const int left = i == 0 ? plot.left() : picture.cellRect(i - 1, 0).right() + 1;
            QCOMPARE(cell.left(), left);
            // Whole-number division gives the least width a cell may be rounded to. With more
            // columns than pixels it is 0, so such cells pass.
            QVERIFY(cell.width() >= plot.width() / columns);
            QCOMPARE(cell.bottom(), plot.bottom());
        }
        for (int j = 0; j < rows; ++j) {
            const QRect cell = picture.cellRect(0, j);
            // Row j lies directly above row j - 1, as y grows upwards in the map while pixel rows
            // count downwards.
            const int bottom = j == 0 ? plot.bottom() : picture.cellRect(0, j - 1).top() - 1;
            QCOMPARE(cell.bottom(), bottom);
            QVERIFY(cell.height() >= plot.height() / rows);
            QCOMPARE(cell.left(), plot.left());
        }
    }

    void refusesBadCommandLinesWithAOneLineHint_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The cases below are cut from this list by position: 0 is the first parameter, 1 and 2
        // are its bounds, 3 is its count, and 4 to 7 are the same for the second. mid(0, 3), a new
        // word and mid(4) replace the first count, for example.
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
        // 1e999 is beyond the range of a double, so it reads as no finite number.
        QTest::addRow("bound not finite")
            << axes.mid(0, 6) + QStringList{"1e999"} + axes.mid(7) + png;
        // The decimal mark is a point whatever the language of the system.
        QTest::addRow("bound with a comma")
            << axes.mid(0, 1) + QStringList{"128,5"} + axes.mid(2) + png;
        QTest::addRow("no output") << axes + QStringList{"--measure", "pair"};
        // The two names differ as text but mean the same file, so it takes a comparison of paths
        // to refuse them.
        QTest::addRow("png and csv the same")
            << axes + QStringList{"--png", "m.out", "--csv", "./m.out"};
        QTest::addRow("mapped parameter given") << axes + png + QStringList{"--MM", "150"};
        QTest::addRow("unknown measure") << axes + png + QStringList{"--measure", "median"};
        QTest::addRow("no jobs") << axes + png + QStringList{"--jobs", "0"};
        QTest::addRow("jobs not a number") << axes + png + QStringList{"--jobs", "all"};
        QTest::addRow("unknown option") << axes + png + QStringList{"--plot", "p.png"};
        // Qt's command-line parser brings --help-all along with its help option; the tool treats
        // it as an unknown one.
        QTest::addRow("help-all") << QStringList{"--help-all"};
    }
    void refusesBadCommandLinesWithAOneLineHint()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        // The tool runs inside the temporary folder because the outputs are given as bare names. A
        // file written in spite of the refusal would land there and be found below.
        const ToolResult result = runToolIn(dir.path(), QStringList{"map"} + arguments);
        // Status 2 is for a command line that is wrong; work that fails on a correct one ends with
        // 1, as the tests further down expect.
        QCOMPARE(result.status, 2);
        QVERIFY2(isUsageHint(result.err, "orbelle-cli map"), qPrintable(result.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void negativeBoundsAndOptionsFirstAreRead()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("map.csv");
        // The bound -10 begins like an option but has to be read as a number, also when options
        // have come before it.
        const Result map = runTool({"map", "--png", dir.filePath("map.png"), "--csv", csv,
                                    "--Imax", "200", "f1", "-10", "10", "3", "f2", "850", "830",
                                    "2"});
        QCOMPARE(map.status, 0);
        QStringList values;
        for (const QStringList& row : csvRows(csv))
            values.append(row[0] + ' ' + row[1]);
        // f2 was given from 850 down to 830, yet its values come out rising: the order of the runs
        // does not follow the direction in which the bounds were written.
        QCOMPARE(values, (QStringList{"-10 830", "-10 850", "0 830", "0 850", "10 830",
                                      "10 850"}));
    }

    void helpShowsTheMapAndItsOptions()
    {
        const Result help = runTool({"map", "--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.contains("orbelle-cli map [options] P1 FROM TO N1 P2 FROM TO N2"));
        // The parameters themselves are among the options, since those not mapped can be fixed on
        // the command line.
        for (const char* option : {"--png <file>", "--csv <file>", "--measure <mean|pair|class>",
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
        const QString missing = dir.filePath(png ? "no/such/folder/map.png" : "no/such/folder/map.csv");
        const QString other = png ? "--csv" : "--png";
        // Runs so slow that the test would time out if they came first.
        const Result map = runTool({"map", "stepsPerDegree", "20000", "20001", "8", "pc", "80",
                                    "84", "8", "--Imax", "2000", unwritable, missing, other,
                                    dir.filePath(png ? "map.csv" : "map.png")});
        // The command line is correct and only the writing fails, hence 1 and not the 2 of a usage
        // error.
        QCOMPARE(map.status, 1);
        QVERIFY2(map.err.startsWith("orbelle-cli: cannot write '" + missing + "'"),
                 qPrintable(map.err));
        // The other output could have been written, but it must not be left behind either, not
        // even as a hidden temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A device that refuses the second output: the first, written fine,
    // must not be committed either.
    void aFailedOutputLeavesTheOtherUnwritten_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("kept");
        // On Linux /dev/full opens without trouble and fails every write for lack of space, so the
        // error comes up during writing and not when the outputs are opened. The list ends in an
        // option whose value, the other file, is added by the test.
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
        const Result result = runTool(arguments + QStringList{dir.filePath(kept)});
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.startsWith("orbelle-cli: cannot write '/dev/full'"), qPrintable(result.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void axisEndsADoubleApartStillGiveAPicture()
    {
        // No round value lies between them for a tick.
        QTemporaryDir dir;
        // Doubles near 130 lie 2^-45 apart, about 2.8e-14, so the upper bound here reads as the
        // very next one. The second axis has a single value, with equal bounds, which has to give
        // a picture as well.
        const QString png = dir.filePath("map.png");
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
        for (const char* jobs : {"1", "8"})
            QCOMPARE(runTool(map + QStringList{"--jobs", jobs, "--png",
                                               dir.filePath(QStringLiteral("%1.png").arg(jobs)),
                                               "--csv",
                                               dir.filePath(QStringLiteral("%1.csv").arg(jobs))})
                         .status,
                     0);
        const QByteArray csv = contents(dir.filePath("1.csv"));
        // Five values by four make 20 runs, and the header line is the 21st.
        QCOMPARE(csv.count('\n'), 21);
        QCOMPARE(contents(dir.filePath("8.csv")), csv);
        // The pictures differ only in the command line they record.
        const QImage one(dir.filePath("1.png"));
        // Two pictures that failed to load would compare equal, so one of them is checked to exist
        // first.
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
        QTest::addRow("map, between the mapped ones") << map << QStringList{"--f3", "nan"};
    }
    void aFixedParameterThatDoesNotReadStopsTheCommand()
    {
        QFETCH(QStringList, command);
        QFETCH(QStringList, fixed);
        // The single run supplies the message to expect, so the wording is not repeated in the
        // table. The check after it makes sure that it failed over the number and not for some
        // other reason.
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
        // Only the text before " (see" is compared, as the rest names the help of the command in
        // question. If that mark were missing, left(-1) would keep the whole line and the
        // comparison would be the stricter for it.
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
        // The function runs in the child after the fork and before the tool is started, so the
        // limits bind the tool and not this test.
        tool.setChildProcessModifier([] {
            // 1 << 30 is one gibibyte. The C library takes the stack limit as the default size of
            // a new thread's stack, so each thread asks for that much address space. Four of them
            // would need the whole 4 GiB, and the program itself already uses some, so three fit
            // at most.
            const rlimit stack{rlim_t{1} << 30, rlim_t{1} << 30};
            // The shift has to be done in rlim_t: 4 << 30 is 2^32 and does not fit into an int.
            const rlimit space{rlim_t{4} << 30, rlim_t{4} << 30};
            setrlimit(RLIMIT_STACK, &stack);
            setrlimit(RLIMIT_AS, &space);
        });
        // Eight jobs are asked for, and the sweep has 11 runs and the map 9, so the work calls for
        // more threads than the limit allows.
        tool.start(QStringLiteral(ORBELLE_CLI), arguments + QStringList{"--jobs", "8"});
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), 1);
        // One line exactly: the threads that had started must not add messages of their own.
        QVERIFY2(err.startsWith(message) && err.count('\n') == 1, qPrintable(err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void anInterruptedMapExitsAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("map.png");
        {
            // The block closes the file, and so writes it out, before the tool starts.
            QFile old(png);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        QProcess tool;
        // Sixteen runs at 5000 steps per degree take long enough for the signal to arrive while
        // they are under way.
        tool.start(QStringLiteral(ORBELLE_CLI),
                   {"map", "stepsPerDegree", "5000", "5001", "4", "pc", "80", "84", "4",
                    "--Imax", "2000", "--png", png, "--csv", dir.filePath("map.csv")});
        // Both outputs are open, as nameless files beside their targets,
        // just before the runs start.
        QTRY_COMPARE_WITH_TIMEOUT(filesOpenIn(tool.processId(), dir.path()), 2, 60000);
        // terminate sends SIGTERM, which the tool has to catch: it must end by its own exit, as
        // the next checks ask, and not be killed by the signal.
        tool.terminate();
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        // 130 is 128 + 2, the status shells use for an interrupt from the keyboard; the tool gives
        // it for SIGTERM too.
        QCOMPARE(tool.exitCode(), 130);
        QVERIFY(QString::fromUtf8(tool.readAllStandardError()).contains("interrupted"));
        // The CSV had no file before and must have none now, and the only name in the folder is
        // the old picture's.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"map.png"});
        QCOMPARE(contents(png), QByteArray("old"));
    }
};

// QTEST_MAIN creates the application object before the tests run, which painting text needs. The
// moc file has to be included below because the class with Q_OBJECT is declared in a source file
// and not in a header.
QTEST_MAIN(MapTest)
#include "map_test.moc"
