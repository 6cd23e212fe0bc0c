/*
 * Checks the JSON summary by building one in memory, writing it as text and reading that text back
 * with Qt's own parser, so both the syntax and the values are tested. Each test takes a fresh
 * summary from summaryOf(), fills it through its setters and hands it to parsed(). Two of the
 * tests also write the same points as CSV and walk both outputs side by side, which ties the two
 * formats together: a column moved or a rule changed in one of them fails here until the other
 * follows. Runs that faulted or have no mean to show appear as nulls with a reason beside them.
 */
#include "summaryjson.h"

#include "mapcsv.h"
#include "mapgrid.h"
#include "plainnumberlocale.h"
#include "sweepcsv.h"
#include "sweeppoint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

// EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void. After
// a parse error the object is empty, and the caller's own checks fail as well.
QJsonObject parsed(const SummaryJson& summary)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(summary.text()), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

// The command line is plain text here and is not parsed: the parameters come from defaultTexts(),
// so "--MM 160" does not change them.
SummaryJson summaryOf(const std::string& command)
{
    // Static, so that the locale outlives every summary made here, whether or not a summary keeps
    // a reference to it.
    static const PlainNumberLocale locale('.');
    return SummaryJson(command, "orbelle-cli 1.2.3", "orbelle-cli --MM 160",
                       CommandLineView::defaultTexts(), locale);
}

// Every double a summary holds reads back to the same double: the
// awkward ones included.
TEST(SummaryJsonTest, NumbersReadBackExactly)
{
    // 0.1 + 0.2 is 0.30000000000000004 and needs 17 significant digits to come back; six or even
    // fifteen would give a neighbouring double. The smallest denormal and 1e300 try the ends of
    // the exponent's range.
    const std::vector<double> values = {137.5096153846154, 0.1 + 0.2, 1e-300,
                                        std::numeric_limits<double>::denorm_min(),
                                        -0.0, 1e300, 2000, -2.5};
    // Each number goes in twice, as the swept value and as the mean, so that both fields are
    // tested for exactness.
    std::vector<SweepPoint> points;
    for (const double value : values) {
        SweepPoint point;
        point.value = value;
        point.mean = value;
        points.push_back(point);
    }
    SummaryJson summary = summaryOf("sweep");
    // The range 1 to 2 by 1 would make two values, but eight rows are expected: the rows come from
    // the points, and the range only describes the sweep.
    summary.setSweep(Parameter::MM, 1, 2, 1, points);
    const QJsonArray rows = parsed(summary).value(QStringLiteral("rows")).toArray();
    // Stops the test on a wrong count, since the loop below indexes the rows by the values'
    // positions.
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k) {
        const QJsonObject row = rows[static_cast<qsizetype>(k)].toObject();
        EXPECT_EQ(row.value(QStringLiteral("MM")).toDouble(), values[k]) << k;
        EXPECT_EQ(row.value(QStringLiteral("mean")).toDouble(), values[k]) << k;
        // The deviation was never set on these points; it must be an explicit null and not a 0,
        // which would read as a result.
        EXPECT_TRUE(row.value(QStringLiteral("deviation")).isNull());
    }
}

TEST(SummaryJsonTest, SaysHowItWasMadeAndHowItEnded)
{
    SummaryJson summary = summaryOf("run");
    summary.addOutput("png", "a b.png");
    // Only the kind and the cause are given. The sentence expected in `message` below is made from
    // them.
    summary.setFaulted({.kind = FaultKind::divisionByZero, .cause = FaultCause::meanDivisorZero});
    const QJsonObject root = parsed(summary);
    EXPECT_EQ(root.value(QStringLiteral("software")).toString(), QStringLiteral("orbelle-cli 1.2.3"));
    EXPECT_EQ(root.value(QStringLiteral("commandLine")).toString(),
              QStringLiteral("orbelle-cli --MM 160"));
    EXPECT_EQ(root.value(QStringLiteral("command")).toString(), QStringLiteral("run"));
    const QJsonObject parameters = root.value(QStringLiteral("parameters")).toObject();
    // All the parameters are written, including those left at their defaults, so that a summary is
    // enough to repeat the run.
    EXPECT_EQ(parameters.size(), 11);
    EXPECT_EQ(parameters.value(QStringLiteral("stepsPerDegree")).toDouble(), 1);
    EXPECT_EQ(parameters.value(QStringLiteral("Imax")).toDouble(), 1200);
    EXPECT_EQ(root.value(QStringLiteral("outcome")).toString(), QStringLiteral("faulted"));
    EXPECT_TRUE(root.value(QStringLiteral("mean")).isNull());
    const QJsonObject fault = root.value(QStringLiteral("fault")).toObject();
    EXPECT_EQ(fault.value(QStringLiteral("kind")).toString(), QStringLiteral("divisionByZero"));
    EXPECT_EQ(fault.value(QStringLiteral("cause")).toString(), QStringLiteral("meanDivisorZero"));
    EXPECT_EQ(fault.value(QStringLiteral("message")).toString(),
              QStringLiteral("division by zero: the mean divides by Imax - 160, which is 0"));
    const QJsonArray outputs = root.value(QStringLiteral("outputs")).toArray();
    ASSERT_EQ(outputs.size(), 1);
    EXPECT_EQ(outputs[0].toObject().value(QStringLiteral("file")).toString(),
              QStringLiteral("a b.png"));

    // The same summary is used again on purpose: completing it must replace the earlier outcome
    // whole, turning the fault into null and the mean from null into a number.
    summary.setCompleted(137.5096153846154);
    const QJsonObject completed = parsed(summary);
    EXPECT_EQ(completed.value(QStringLiteral("outcome")).toString(), QStringLiteral("completed"));
    EXPECT_TRUE(completed.value(QStringLiteral("fault")).isNull());
    EXPECT_EQ(completed.value(QStringLiteral("mean")).toDouble(), 137.5096153846154);
}

// A sweep's rows hold the numbers of its CSV, row for row.
TEST(SummaryJsonTest, SweepRowsAreTheCsvRows)
{
    // Each point stands for a kind of row: a full one with a pair, a faulted one, one without a
    // pair whose numbers have no short decimal form, and, added last, one with an empty zone.
    std::vector<SweepPoint> points(3);
    points[0] = {140, {}, 137.25, 138.125, 0.5, {}};
    points[0].m = 34;
    points[0].n = 55;
    points[0].pairClass = PairClass::fibonacci;
    points[0].share = 0.625;
    points[1].value = 160;
    points[1].outcome = RunOutcome::faulted(
        {.kind = FaultKind::divisionByZero, .cause = FaultCause::meanDivisorZero});
    // A run that faulted can still have a last divergence, so this cell is filled while the mean
    // beside it is empty.
    points[1].lastDivergence = 136;
    points[1].noMean = MeanAbsence::Reason::faulted;
    points[2] = {180, {}, 99.50156, 1.0 / 3, std::sqrt(2.0), {}};
    // The model's mean of an empty zone, which no output shows.
    points.push_back({200, {}, 0.0, {}, {}, MeanAbsence::Reason::emptyZone});
    const PlainNumberLocale locale('.');
    SummaryJson summary = summaryOf("sweep");
    // The range gives three values, 140, 160 and 180, while four points are passed; the fourth
    // must get its row too.
    summary.setSweep(Parameter::Imax, 140, 180, 20, points);
    const QJsonObject root = parsed(summary);
    const QJsonObject sweep = root.value(QStringLiteral("sweep")).toObject();
    EXPECT_EQ(sweep.value(QStringLiteral("parameter")).toString(), QStringLiteral("Imax"));
    EXPECT_EQ(sweep.value(QStringLiteral("step")).toDouble(), 20);
    const QJsonArray rows = root.value(QStringLiteral("rows")).toArray();

    std::istringstream csv(SweepCsv::write(points, Parameter::Imax, locale));
    std::string line;
    // Skips the header, so that the next line read belongs to the first row.
    std::getline(csv, line);
    // A null in the JSON is an empty cell in the CSV. Numbers go back to text through the locale
    // that wrote the CSV, so equal doubles give equal text.
    const auto cell = [&locale](const QJsonValue& value) {
        return value.isNull() ? std::string() : locale.toText(value.toDouble());
    };
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        std::getline(csv, line);
        // Rebuilds the CSV line from the JSON row in the CSV's column order, up to the comma
        // before the fault. The first point begins "140,137.25,,": its `noMean` is null,
        // toString() makes that an empty string, and the cell stays empty.
        const std::string fromJson = cell(row.value(QStringLiteral("Imax"))) + ','
                                     + cell(row.value(QStringLiteral("mean"))) + ','
                                     + row.value(QStringLiteral("noMean")).toString().toStdString()
                                     + ',' + cell(row.value(QStringLiteral("deviation"))) + ','
                                     + cell(row.value(QStringLiteral("last"))) + ','
                                     + cell(row.value(QStringLiteral("m"))) + ','
                                     + cell(row.value(QStringLiteral("n"))) + ','
                                     + row.value(QStringLiteral("class")).toString().toStdString()
                                     + ',' + cell(row.value(QStringLiteral("share"))) + ',';
        EXPECT_EQ(line.substr(0, fromJson.size()), fromJson);
        // The fault is the last column. When nothing follows the rebuilt part the line has no
        // fault, and the JSON must then have null; when text follows, the JSON must have a fault
        // as well.
        EXPECT_EQ(row.value(QStringLiteral("fault")).isNull(), line.size() == fromJson.size());
    }
    EXPECT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[3].toObject().value(QStringLiteral("mean")).isNull());
    EXPECT_EQ(rows[3].toObject().value(QStringLiteral("noMean")).toString(),
              QStringLiteral("empty zone"));
    EXPECT_TRUE(rows[0].toObject().value(QStringLiteral("noMean")).isNull());
}

TEST(SummaryJsonTest, MapRowsNameTheirParameters)
{
    // Two values of M and one of pc make a grid of two points, which the rows must keep in the
    // order of `points`.
    MapGrid grid;
    grid.xParameter = Parameter::M;
    grid.yParameter = Parameter::pc;
    grid.xs = {100, 120};
    grid.ys = {84};
    MapPoint paired;
    paired.mean = 137.5;
    paired.m = 21;
    paired.n = 34;
    paired.pairClass = PairClass::fibonacci;
    MapPoint faulted;
    faulted.outcome = RunOutcome::faulted(
        {.kind = FaultKind::indexOutOfRange, .cause = FaultCause::elementPastLast, .element = 2001});
    grid.points = {paired, faulted};
    SummaryJson summary = summaryOf("map");
    summary.setMap(grid, "pair");
    const QJsonObject root = parsed(summary);
    EXPECT_EQ(root.value(QStringLiteral("map")).toObject().value(QStringLiteral("measure")).toString(),
              QStringLiteral("pair"));
    // The mapped parameters' values are the rows'; the others are fixed.
    const QJsonObject parameters = root.value(QStringLiteral("parameters")).toObject();
    EXPECT_FALSE(parameters.contains(QStringLiteral("M")));
    EXPECT_FALSE(parameters.contains(QStringLiteral("pc")));
    // Two of the eleven parameters are mapped, which leaves nine.
    EXPECT_EQ(parameters.size(), 9);
    const QJsonArray rows = root.value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("M")).toDouble(), 100);
    EXPECT_EQ(first.value(QStringLiteral("pc")).toDouble(), 84);
    EXPECT_EQ(first.value(QStringLiteral("m")).toInt(), 21);
    EXPECT_EQ(first.value(QStringLiteral("class")).toString(), QStringLiteral("Fibonacci"));
    const QJsonObject second = rows[1].toObject();
    // The faulted point was given no pair class; its outcome alone makes the class read "faulted",
    // while `m` stays null.
    EXPECT_EQ(second.value(QStringLiteral("class")).toString(), QStringLiteral("faulted"));
    EXPECT_TRUE(second.value(QStringLiteral("m")).isNull());
    EXPECT_EQ(second.value(QStringLiteral("fault")).toObject().value(QStringLiteral("cause")).toString(),
              QStringLiteral("elementPastLast"));
}

// A map's rows hold the mean, the reason for none and the shares of its
// CSV, row for row: a run without a mean to show has a null one, whatever
// the model computed.
TEST(SummaryJsonTest, MapRowsAreTheCsvRows)
{
    MapGrid grid;
    grid.xParameter = Parameter::M;
    grid.yParameter = Parameter::MM;
    grid.xs = {130, 160};
    grid.ys = {150, 155};
    grid.points.resize(4);
    grid.points[0].mean = 137.25;
    grid.points[0].share = 1.0 / 3;
    grid.points[0].pairClass = PairClass::other;
    // This point and the next both hold a mean of 0, and only `noMean` tells them apart: here the
    // 0 is a result and is shown, there it is the model's value for an empty zone and must become
    // null.
    grid.points[1].mean = 0;
    grid.points[1].share = 0.5;
    grid.points[1].neighbourShare = 2.0 / 3;
    grid.points[1].pairClass = PairClass::other;
    grid.points[2].mean = 0;
    grid.points[2].noMean = MeanAbsence::Reason::emptyZone;
    grid.points[2].share = 0.75;
    grid.points[2].pairClass = PairClass::other;
    grid.points[3].outcome = RunOutcome::faulted(
        {.kind = FaultKind::divisionByZero, .cause = FaultCause::meanDivisorZero});
    grid.points[3].noMean = MeanAbsence::Reason::faulted;
    const PlainNumberLocale locale('.');
    SummaryJson summary = summaryOf("map");
    summary.setMap(grid, "mean");
    const QJsonArray rows = parsed(summary).value(QStringLiteral("rows")).toArray();
    ASSERT_EQ(rows.size(), 4);

    std::istringstream csv(MapCsv::write(grid, locale));
    std::string line;
    std::getline(csv, line);
    // Pins the columns that the loop reads by number: `mean` is field 2 and `noMean` field 3,
    // counted from 0.
    ASSERT_EQ(line.substr(0, 20), "M,MM,mean,noMean,m,n");
    const auto number = [&locale](const QJsonValue& value) {
        return value.isNull() ? std::string() : locale.toText(value.toDouble());
    };
    const auto text = [](const QJsonValue& value) {
        return value.isNull() ? std::string() : value.toString().toStdString();
    };
    std::vector<std::string> noMeans;
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        std::getline(csv, line);
        std::vector<std::string> fields;
        std::istringstream cells(line);
        // std::getline gives no field after a final comma: "a,b," yields two fields, not three. A
        // row whose last cells are empty therefore comes out short.
        for (std::string field; std::getline(cells, field, ',');)
            fields.push_back(field);
        // Brings each row to twelve fields again, the missing ones empty, so that the indices up
        // to 10 below are valid for every row.
        fields.resize(12);
        EXPECT_EQ(number(row.value(QStringLiteral("mean"))), fields[2]) << line;
        EXPECT_EQ(text(row.value(QStringLiteral("noMean"))), fields[3]) << line;
        EXPECT_EQ(number(row.value(QStringLiteral("share"))), fields[9]) << line;
        EXPECT_EQ(number(row.value(QStringLiteral("neighbourShare"))), fields[10]) << line;
        noMeans.push_back(fields[3]);
    }
    // The loop only shows that both formats agree; this list fixes what they must agree on.
    EXPECT_EQ(noMeans, (std::vector<std::string>{"", "", "empty zone", "faulted"}));
    EXPECT_TRUE(rows[2].toObject().value(QStringLiteral("mean")).isNull());
    EXPECT_EQ(rows[1].toObject().value(QStringLiteral("mean")).toDouble(), 0);
}

} // namespace
