// The summaries' JSON, written without Qt, byte for byte as QJsonDocument
// writes the same values indented: numbers, strings, the order of keys and
// the layout of empty and nested containers.
#include "jsonvalue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string qtText(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString();
}

std::string qtText(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

struct NumberCase {
    const char* name;
    double value;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c)
{
    return out << c.name;
}

class JsonNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumbers, AreWrittenAsQtWritesThem)
{
    const double value = GetParam().value;
    EXPECT_EQ(JsonValue(JsonValue::Array{value}).text(), qtText(QJsonArray{value}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNumbers,
    testing::Values(NumberCase{"zero", 0.0}, NumberCase{"negativeZero", -0.0},
                    NumberCase{"whole", 840}, NumberCase{"negativeWhole", -1200},
                    NumberCase{"largestExactWhole", 9007199254740992.0},
                    NumberCase{"negativeLargestExactWhole", -9007199254740992.0},
                    NumberCase{"justPastExactWholes", 9007199254740994.0},
                    NumberCase{"wholeButShorterWithAnExponent", 1e16},
                    NumberCase{"wholeAndShorterWithout", 12345678901234567890.0},
                    NumberCase{"twelveDigitsWhole", 123456789012.0},
                    NumberCase{"mean", 137.5096153846154}, NumberCase{"tenth", 0.1},
                    NumberCase{"thousandthTies", 0.001}, NumberCase{"tenThousandth", 0.0001},
                    NumberCase{"smallTie", 0.000123}, NumberCase{"small", 2.5e-5},
                    NumberCase{"smallestSubnormal", std::numeric_limits<double>::denorm_min()},
                    NumberCase{"largest", std::numeric_limits<double>::max()},
                    NumberCase{"huge", 1e300}, NumberCase{"half", 1234567.5},
                    NumberCase{"sumOfTenths", 0.1 + 0.2}),
    testing::PrintToStringParamName());

// Doubles of every kind, from a fixed seed: any bits, fractions of powers of
// two, decimals with many places, round numbers with exponents.
TEST(JsonNumbers, ManyDoublesAreWrittenAsQtWritesThem)
{
    std::mt19937_64 random(20270102);
    int differing = 0;
    for (int k = 0; k < 40000 && differing < 10; ++k) {
        double value = 0;
        switch (k % 4) {
        case 0: {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value))
                continue;
            break;
        }
        case 1:
            value = std::ldexp(double(random() >> 11), int(random() % 120) - 60);
            break;
        case 2:
            value = double(std::int64_t(random() % 2000000) - 1000000)
                    / std::pow(10.0, double(random() % 25));
            break;
        default:
            value = double(random() % 100000) * std::pow(10.0, double(int(random() % 40) - 20));
        }
        const std::string mine = JsonValue(JsonValue::Array{value}).text();
        const std::string qt = qtText(QJsonArray{value});
        if (mine != qt) {
            ++differing;
            ADD_FAILURE() << "for " << value << ": " << mine << " instead of " << qt;
        }
    }
}

// Strings: quotes, backslashes and controls escaped as Qt escapes them,
// other characters as they are; a byte that is not UTF-8 as the escape
// of the surrogate a decoded name holds for it.
TEST(JsonStrings, AreWrittenAsQtWritesThem)
{
    const std::string bytes = "a\"b\\c/\b\f\n\r\t\x01\x1f\x7f caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x82\xa1 "
                              "caf\xe9 \xff";
    QString text = QString::fromUtf8("a\"b\\c/\b\f\n\r\t\x01\x1f\x7f caf\xc3\xa9 \xe2\x80\xa8 "
                                     "\xf0\x9f\x82\xa1 caf");
    text += QChar(0xDCE9);
    text += QLatin1Char(' ');
    text += QChar(0xDCFF);
    EXPECT_EQ(JsonValue(JsonValue::Array{bytes}).text(), qtText(QJsonArray{text}));
}

// Keys in order, a later value replacing an earlier one, and empty and
// nested containers laid out as Qt lays them out.
TEST(JsonContainers, AreLaidOutAsQtLaysThemOut)
{
    JsonValue::Object mine{{"b", 1}, {"B", 2}, {"a", JsonValue::Object{}}, {"_", JsonValue::Array{}},
                           {"Z", true}, {"~", false}, {"n", nullptr}};
    mine.insert_or_assign("b", "again");
    mine.insert_or_assign("nested", JsonValue::Array{JsonValue::Array{},
                                                     JsonValue::Object{{"k", JsonValue::Array{1, 2.5}}}});
    QJsonObject qt{{"b", 1}, {"B", 2}, {"a", QJsonObject()}, {"_", QJsonArray()},
                   {"Z", true}, {"~", false}, {"n", QJsonValue::Null}};
    qt.insert("b", "again");
    qt.insert("nested", QJsonArray{QJsonArray(), QJsonObject{{"k", QJsonArray{1, 2.5}}}});
    EXPECT_EQ(JsonValue(mine).text(), qtText(qt));
}

} // namespace
