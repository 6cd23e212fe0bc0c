// The pictures' colours and legend labels against data/colours.json, read
// here as the Python module reads it: what a map, a sweep chart and an
// analysis picture draw is what the table says, so that the module's
// plots, drawn from the same file, match them.

#include "bifurcationchart.h"
#include "mapgrid.h"
#include "mappicture.h"
#include "meanabsence.h"
#include "parastichylines.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <array>

namespace {

using Reason = MeanAbsence::Reason;

// Reads the file anew at each call, so no test depends on another. An unreadable file aborts the
// whole program; one that does not parse gives an empty object, and the lookups then find nothing.
QJsonObject table()
{
    QFile file(QStringLiteral(ORBELLE_COLOUR_TABLE));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", ORBELLE_COLOUR_TABLE);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Anything but a string that names a colour gives an invalid QColor. It is left to the caller to
// notice, as mapColours does.
QColor colourOf(const QJsonValue& value)
{
    return QColor(value.toString());
}

// A missing section comes back as an empty object and not as an error, so a misspelt name shows up
// later as missing entries.
QJsonObject section(const QString& name)
{
    return table().value(name).toObject();
}

// Each class listed here gets its own row in mapColours_data, so a new class has to be added by
// hand to be checked against the table.
constexpr std::array<PairClass, 9> kClasses = {
    PairClass::fibonacci, PairClass::lucas,  PairClass::multijugate,
    PairClass::distichous, PairClass::other, PairClass::disordered,
    PairClass::rows,       PairClass::arms,  PairClass::none};

// The reasons for no mean in the table's order.
constexpr std::array<Reason, 3> kReasons = {Reason::noDivergence, Reason::emptyZone,
                                            Reason::faulted};

// The length is passed along because a string_view need not end in a null character.
QString nameOf(PairClass pairClass)
{
    const std::string_view name = pairClassName(pairClass);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// The table's class entry that lists the class; -1 when none does, more
// than one count as none.
int entryOf(const QJsonArray& entries, const QString& name)
{
    int found = -1;
    for (qsizetype k = 0; k < entries.size(); ++k)
        if (entries[k].toObject().value(QStringLiteral("classes")).toArray().contains(name)) {
            // A second hit makes the class ambiguous, and the caller's check for an index of at
            // least 0 then fails just as it does for a missing class.
            if (found >= 0)
                return -1;
            found = static_cast<int>(k);
        }
    return found;
}

// A cell with a pair and a mean; m and n are fixed at 3 and 5 whatever the class, and the outcome
// stays at MapPoint's default.
MapPoint completed(PairClass pairClass, double mean, double share)
{
    MapPoint point;
    point.mean = mean;
    point.m = 3;
    point.n = 5;
    point.pairClass = pairClass;
    point.share = share;
    return point;
}

} // namespace

class ColourTableTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: mapColours runs once for each row that mapColours_data
    // adds.
    void mapColours_data();
    void mapColours();
    void classMapLegendIsTheTables();
    void absenceNamesAreTheTablesLabels();
    void sweepColours();
    void analysisFamilies_data();
    void analysisFamilies();
};

// Puts what MapPicture draws beside what the table says, one row per colour, so that a mismatch is
// reported under its own name. The sizes of the lists are compared before they are walked, so a
// list of the wrong length fails here first.
void ColourTableTest::mapColours_data()
{
    QTest::addColumn<QColor>("drawn");
    QTest::addColumn<QColor>("table");
    const QJsonObject map = section(QStringLiteral("map"));
    const QJsonArray classes = map.value(QStringLiteral("classes")).toArray();
    for (const PairClass pairClass : kClasses) {
        const int entry = entryOf(classes, nameOf(pairClass));
        QVERIFY2(entry >= 0, qPrintable(nameOf(pairClass) + QStringLiteral(" is in one class entry")));
        QTest::addRow("class %s", qPrintable(nameOf(pairClass)))
            << MapPicture::classColour(pairClass)
            << colourOf(classes[entry].toObject().value(QStringLiteral("colour")));
    }
    const QJsonArray pairs = map.value(QStringLiteral("pairs")).toArray();
    QCOMPARE(pairs.size(), MapPicture::kNamedPairs);
    for (int rank = 0; rank < MapPicture::kNamedPairs; ++rank)
        QTest::addRow("pair %d", rank) << MapPicture::pairColour(rank) << colourOf(pairs[rank]);
    QTest::addRow("other pairs") << MapPicture::otherPairsColour()
                                 << colourOf(map.value(QStringLiteral("otherPairs"))[QStringLiteral("colour")]);
    QTest::addRow("no pair") << MapPicture::noPairColour()
                             << colourOf(map.value(QStringLiteral("noPair"))[QStringLiteral("colour")]);
    const QJsonArray noMean = map.value(QStringLiteral("noMean")).toArray();
    QCOMPARE(noMean.size(), static_cast<qsizetype>(kReasons.size()));
    // Entry k of the table belongs to reason k, so the order of kReasons must follow that of the
    // table.
    for (std::size_t k = 0; k < kReasons.size(); ++k)
        QTest::addRow("no mean: %s", MeanAbsence::nameOf(kReasons[k]))
            << MapPicture::absenceColour(kReasons[k])
            << colourOf(noMean[static_cast<qsizetype>(k)][QStringLiteral("colour")]);
    // The ramp passes through each anchor, evenly spaced.
    const QJsonArray ramp = map.value(QStringLiteral("ramp")).toArray();
    // Dividing by one less than the number of anchors puts the first at 0 and the last at 1: five
    // anchors would lie at 0, 0.25, 0.5, 0.75 and 1.
    for (qsizetype k = 0; k < ramp.size(); ++k)
        QTest::addRow("ramp anchor %d", static_cast<int>(k))
            << MapPicture::rampColour(static_cast<double>(k) / static_cast<double>(ramp.size() - 1))
            << colourOf(ramp[k]);
    const double paleness = map.value(QStringLiteral("disordered"))[QStringLiteral("paleness")].toDouble();
    const QColor red(0xc0, 0x20, 0x40);
    // Moves a channel towards 255 by the given fraction and rounds. Were the paleness 0.5, the red
    // channel 0xc0 = 192 would become 192 + 63 * 0.5 = 223.5, rounded to 224.
    const auto paler = [paleness](int channel) {
        return static_cast<int>(std::lround(channel + (255 - channel) * paleness));
    };
    QTest::addRow("paler") << MapPicture::paler(red)
                           << QColor(paler(red.red()), paler(red.green()), paler(red.blue()));
}

void ColourTableTest::mapColours()
{
    QFETCH(QColor, drawn);
    QFETCH(QColor, table);
    // Needed before the names are compared: an invalid QColor also has the name "#000000", so a
    // missing entry would otherwise match black.
    QVERIFY(table.isValid());
    // Names compare eight bits per channel, so colours that differ only in how QColor stores them
    // count as equal.
    QCOMPARE(drawn.name(), table.name());
}

void ColourTableTest::classMapLegendIsTheTables()
{
    // A cell of every class entry, a disordered one and one of each
    // reason for no mean: the legend lists them all, in the table's words
    // and order.
    MapGrid grid;
    grid.xParameter = Parameter::M;
    grid.yParameter = Parameter::MM;
    // PairClass::disordered is not among these classes. The disordered cell is the one added after
    // the loop, told from the other cells by its share of 0.3 against 0.66.
    for (const PairClass pairClass :
         {PairClass::fibonacci, PairClass::lucas, PairClass::multijugate, PairClass::distichous,
          PairClass::rows, PairClass::other, PairClass::none})
        grid.points.push_back(completed(pairClass, 137, 0.66));
    grid.points.push_back(completed(PairClass::other, 138, 0.3));
    for (const Reason reason : kReasons) {
        MapPoint point = completed(PairClass::fibonacci, 137, 0.66);
        // A faulted cell starts again from an empty point with a faulted outcome. The other two
        // reasons keep a mean and a pair class, so the legend has to go by noMean for them.
        if (reason == Reason::faulted) {
            point = MapPoint();
            point.outcome.status = RunOutcome::Status::faulted;
        }
        point.noMean = reason;
        grid.points.push_back(point);
    }
    // One column of cells: seven classes, one disordered cell and three reasons make 11 points,
    // with y running from 140 to 150. There must be as many y values as points.
    grid.xs.push_back(100);
    for (std::size_t j = 0; j < grid.points.size(); ++j)
        grid.ys.push_back(140 + static_cast<double>(j));

    const QJsonObject map = section(QStringLiteral("map"));
    QStringList expected;
    // One label per entry, not per class: classes that share an entry share its line in the
    // legend.
    for (const QJsonValue entry : map.value(QStringLiteral("classes")).toArray())
        expected.append(entry[QStringLiteral("label")].toString());
    const QJsonObject disordered = map.value(QStringLiteral("disordered")).toObject();
    // The label holds a place marker that arg() fills with the table's share, so the number in the
    // legend comes from the table as well.
    expected.append(disordered.value(QStringLiteral("label"))
                        .toString()
                        .arg(disordered.value(QStringLiteral("share")).toDouble()));
    for (const QJsonValue entry : map.value(QStringLiteral("noMean")).toArray())
        expected.append(entry[QStringLiteral("label")].toString());
    QCOMPARE(MapPicture(grid, MapPicture::Measure::pairClass).legendNames(), expected);
}

void ColourTableTest::absenceNamesAreTheTablesLabels()
{
    // The module finds a cell's colour by its noMean text, which is this
    // name, as orbelle-cli's CSV writes it.
    const QJsonArray noMean = section(QStringLiteral("map")).value(QStringLiteral("noMean")).toArray();
    // Compares by position, as the colours are; a table with too few entries yields empty labels,
    // which do not match.
    for (std::size_t k = 0; k < kReasons.size(); ++k)
        QCOMPARE(QString::fromLatin1(MeanAbsence::nameOf(kReasons[k])),
                 noMean[static_cast<qsizetype>(k)][QStringLiteral("label")].toString());
}

void ColourTableTest::sweepColours()
{
    const QJsonObject density =
        section(QStringLiteral("sweep")).value(QStringLiteral("density")).toObject();
    const QJsonArray viridis = density.value(QStringLiteral("viridis")).toArray();
    const double palest = density.value(QStringLiteral("palest")).toDouble();
    // Turns a fraction of the colour map into the index of its nearest anchor: with 11 anchors and
    // a palest of 0.8 it would be 0.8 * 10 = 8.
    const auto anchor = static_cast<qsizetype>(std::lround(palest * (viridis.size() - 1)));
    // The densest pixel the map's first anchor, a single divergence the
    // palest one.
    QCOMPARE(BifurcationChart::colourOf(1000, 1000).name(), colourOf(viridis.first()).name());
    QCOMPARE(BifurcationChart::colourOf(1, 1000).name(), colourOf(viridis[anchor]).name());
    // When the densest pixel holds a single divergence, that one counts as densest and not as
    // palest, so it takes the first anchor.
    QCOMPARE(BifurcationChart::colourOf(1, 1).name(), colourOf(viridis.first()).name());
}

void ColourTableTest::analysisFamilies_data()
{
    QTest::addColumn<int>("drawn");
    QTest::addColumn<QColor>("m");
    QTest::addColumn<QColor>("n");
    const QJsonArray families =
        section(QStringLiteral("analysis")).value(QStringLiteral("families")).toArray();
    // The table must have exactly as many pairs as can be drawn, which also keeps the index below
    // within the range that colours() is asked for.
    QCOMPARE(families.size(), static_cast<qsizetype>(ParastichyLines::kMostDrawn));
    for (qsizetype k = 0; k < families.size(); ++k)
        QTest::addRow("stretch %d", static_cast<int>(k))
            << static_cast<int>(k) << colourOf(families[k][QStringLiteral("m")])
            << colourOf(families[k][QStringLiteral("n")]);
}

void ColourTableTest::analysisFamilies()
{
    QFETCH(int, drawn);
    QFETCH(QColor, m);
    QFETCH(QColor, n);
    // The column holds an int, while the colours are chosen by an unsigned index; the rows start
    // at 0, so the cast loses nothing.
    const ParastichyLines::Colours colours = ParastichyLines::colours(static_cast<std::size_t>(drawn));
    QCOMPARE(colours.m.name(), m.name());
    QCOMPARE(colours.n.name(), n.name());
}

// The tests compare colours and texts and paint nothing, so an application without a GUI is
// enough.
QTEST_GUILESS_MAIN(ColourTableTest)
#include "colourtable_test.moc"
