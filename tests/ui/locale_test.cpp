/*
 * Checks number reading and writing under a French system locale, first through the whole window
 * and then on QtNumberLocale alone. The conversion tests are driven by tables and need no window.
 * All of them depend on the process being started with that locale, which the first test confirms.
 */
#include "elementtable.h"
#include "form1.h"
#include "qtnumberlocale.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <limits>

// Run with a French locale: the decimal separator is a comma.
class LocaleTest : public QObject {
    Q_OBJECT

private slots:
    // A precondition for the rest: under another locale the later failures would point at the
    // conversions instead of the environment.
    void theSystemLocaleIsFrench()
    {
        QCOMPARE(QLocale::system().decimalPoint(), QString(","));
    }

    void fieldsReadWithACommaAndTheAverageShowsOne()
    {
        Form1 form;
        form.field(Parameter::M)->setText("12,5");
        form.field(Parameter::MM)->setText("12,5");
        form.field(Parameter::Imax)->setText("5");
        form.drawButton()->click();
        // M and MM are equal, so the divergence shown is the value typed, having gone from text to
        // number and back with its comma.
        QCOMPARE(form.progressLine()->text(), QString("5   12,5"));
        QCOMPARE(form.averageLine()->text(), QString("0"));
        form.field(Parameter::M)->setText("130");
        form.field(Parameter::MM)->setText("150");
        form.field(Parameter::Imax)->setText("1200");
        form.drawButton()->click();
        QCOMPARE(form.averageLine()->text(), QString("137,5096153846154"));
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::addRow("comma") << "12,5" << true << 12.5;
        // The point is not the decimal separator here, and the text is refused rather than read as
        // 12 or 125.
        QTest::addRow("point refused") << "12.5" << false << 0.0;
        QTest::addRow("blanks") << " 84 " << true << 84.0;
        QTest::addRow("empty") << "" << false << 0.0;
        QTest::addRow("letters") << "abc" << false << 0.0;
        QTest::addRow("nan") << "nan" << false << 0.0;
        QTest::addRow("inf") << "inf" << false << 0.0;
        QTest::addRow("minus inf") << "-inf" << false << 0.0;
        // A number too large for a double counts as a number and gives infinity, while the word
        // "inf" above does not.
        QTest::addRow("overflow") << "1e999" << true << inf;
    }

    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> result = QtNumberLocale().toNumber(text.toStdString());
        QCOMPARE(result.has_value(), isNumber);
        if (result)
            QCOMPARE(*result, value);
    }

    void textsHaveNoGroupSeparator()
    {
        // The value is exact in binary, so its text has no stray digits, and any grouping of the
        // thousands would show.
        QCOMPARE(QString::fromStdString(QtNumberLocale().toText(1234567.25)), QString("1234567,25"));
        // Negative zero must lose its sign.
        QCOMPARE(QString::fromStdString(QtNumberLocale().toText(-0.0)), QString("0"));
    }

    void textsArePlainUpTo1e15_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("whole") << 100000.0 << "100000";
        QTest::addRow("mean") << 137.5096153846154 << "137,5096153846154";
        QTest::addRow("small") << 0.0001 << "0,0001";
        // This value needs all 17 significant digits to read back as the same double; 16 would not
        // be enough for every value.
        QTest::addRow("repeated addition") << 149.66666666666723 << "149,66666666666723";
        // Beyond the plain range the text switches to an exponent, with a capital E and an
        // explicit sign.
        QTest::addRow("large") << 1e20 << "1E+20";
    }

    void textsArePlainUpTo1e15()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        const QtNumberLocale locale;
        QCOMPARE(QString::fromStdString(locale.toText(value)), text);
        // The text must read back to the very same double. Comparing optionals uses ==, whereas
        // QCOMPARE on two plain doubles allows a small relative difference.
        QCOMPARE(locale.toNumber(locale.toText(value)), std::optional<double>(value));
    }
};

QTEST_MAIN(LocaleTest)
#include "locale_test.moc"
