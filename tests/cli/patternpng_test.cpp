// The pictures module's entry for the Python module: a run's pattern as
// the very PNG orbelle-cli writes for the same parameters, metadata and
// all, at the default side and at another; the module starts its own
// application, as it does in a Python process.

#include "patternpng.h"
#include "pictures.h"
#include "runparameters.h"

#include <QProcess>
#include <QTest>

#include <array>
#include <cstdlib>

class PatternPngTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameAsTheTool_data();
    void sameAsTheTool();

private:
    // Opened once for all rows and owned by this test; it stays null if opening fails, and
    // deleting null does nothing.
    Pictures* module_ = nullptr;
};

void PatternPngTest::initTestCase()
{
    module_ = static_cast<Pictures*>(orbellePatternPngOpen1());
    QVERIFY(module_);
}

void PatternPngTest::cleanupTestCase()
{
    delete module_;
}

// Each row gives its parameters twice, as doubles for the module and as text for the tool. The two
// lists must agree place by place: fractional[4] is the fifth text, 150.5, and fractional[8] the
// ninth, 500.
void PatternPngTest::sameAsTheTool_data()
{
    // The eleven values in the model's order, the mean's first element and
    // the side.
    using Values = std::array<double, kParameterCount>;
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("meanFrom");
    QTest::addColumn<int>("side");
    QTest::addColumn<QStringList>("texts");
    const Values defaults{360, 840, 1440, 130, 150, 21, 34, 55, 1200, 1, 84};
    Values fractional = defaults;
    fractional[4] = 150.5;
    fractional[8] = 500;
    QTest::addRow("defaults") << defaults << 161 << 702
                              << QStringList{"360", "840", "1440", "130", "150", "21", "34", "55",
                                             "1200", "1", "84"};
    QTest::addRow("fractional, smaller") << fractional << 300 << 256
                                         << QStringList{"360", "840", "1440", "130", "150.5", "21",
                                                        "34", "55", "500", "1", "84"};
}

void PatternPngTest::sameAsTheTool()
{
    using Values = std::array<double, kParameterCount>;
    QFETCH(Values, values);
    QFETCH(int, meanFrom);
    QFETCH(int, side);
    QFETCH(QStringList, texts);
    QStringList arguments;
    // k is at once the Parameter's number, the place in texts and the place in values, so all
    // three must keep the model's order. The name is a string_view, hence the explicit size.
    for (std::size_t k = 0; k < kParameterCount; ++k) {
        const std::string_view name = parameterName(static_cast<Parameter>(k));
        arguments << QStringLiteral("--") + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()))
                  << texts[static_cast<qsizetype>(k)];
    }
    arguments << QStringLiteral("--mean-from") << QString::number(meanFrom)
              << QStringLiteral("--size") << QString::number(side) << QStringLiteral("--png")
              << QStringLiteral("-");
    // The module gets this line as its command text. It must match what the tool records of its
    // own call, or the metadata and so the bytes differ. No argument holds a space, so a plain
    // join is enough.
    const QString command = QStringLiteral("orbelle-cli ") + arguments.join(QLatin1Char(' '));

    QProcess tool;
    tool.start(QStringLiteral(ORBELLE_CLI), arguments);
    QVERIFY(tool.waitForFinished(120000));
    QCOMPARE(tool.exitCode(), 0);
    const QByteArray written = tool.readAllStandardOutput();

    unsigned char* png = nullptr;
    std::size_t size = 0;
    // Returns 0 on success and hands back a buffer and its size through the last two arguments.
    QCOMPARE(orbellePatternPng1(module_, values.data(), meanFrom, side, "orbelle-cli " ORBELLE_VERSION,
                                command.toUtf8().constData(), &png, &size),
             0);
    // QByteArray copies the bytes, so the buffer can go back at once, through the module's own
    // function rather than free or delete.
    const QByteArray painted(reinterpret_cast<const char*>(png), static_cast<qsizetype>(size));
    orbellePatternPngFree1(png);
    // Also rules out two empty results, which would compare equal below.
    QVERIFY(painted.startsWith("\x89PNG"));
    QVERIFY(painted == written);
}

// Creates no application object, which leaves the module to start its own; another main macro
// would hide a failure to do so.
QTEST_APPLESS_MAIN(PatternPngTest)
#include "patternpng_test.moc"
