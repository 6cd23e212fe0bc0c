#include "surrogateescape.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <string>

namespace {

struct Decoding {
    const char* name;
    QByteArray bytes;
    std::u16string text;     // what decode() gives
    std::u16string readable; // what a message shows
};

std::ostream& operator<<(std::ostream& out, const Decoding& decoding)
{
    return out << decoding.name;
}

// A text's UTF-16 units in hex, for a failure to show what was there.
std::string units(const QString& text)
{
    std::string shown;
    for (const QChar unit : text)
        shown += QString::number(unit.unicode(), 16).rightJustified(4, '0').toStdString() + ' ';
    return shown;
}

class SurrogateEscapeCases : public testing::TestWithParam<Decoding> {};

// Each byte that is not part of a valid sequence is escaped on its own, and
// comes back as it was; valid UTF-8 reads as usual.
TEST_P(SurrogateEscapeCases, DecodesReversiblyAndShowsBadBytesAsReplacements)
{
    const Decoding& decoding = GetParam();
    const QString text = SurrogateEscape::decode(decoding.bytes);
    EXPECT_EQ(units(text), units(QString::fromStdU16String(decoding.text)));
    EXPECT_EQ(SurrogateEscape::encode(text).toHex(' '), decoding.bytes.toHex(' '));
    EXPECT_EQ(units(SurrogateEscape::readable(text)),
              units(QString::fromStdU16String(decoding.readable)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SurrogateEscapeCases,
    testing::Values(
        Decoding{"ascii", "plot.png", u"plot.png", u"plot.png"},
        Decoding{"utf8", "caf\xc3\xa9.csv", u"caf\u00e9.csv", u"caf\u00e9.csv"},
        // U+1F0A1's low surrogate, DCA1, is in the escapes' range: as half
        // of a pair it is a character, not the byte A1.
        Decoding{"utf8BeyondTheBasicPlane", "\xf0\x9f\x82\xa1", u"\U0001F0A1", u"\U0001F0A1"},
        Decoding{"latin1", "caf\xe9.csv", u"caf\xdce9.csv", u"caf\ufffd.csv"},
        Decoding{"loneContinuationByte", "a\x80z", u"a\xdc80z", u"a\ufffdz"},
        // A lax decoder reads C0 AF as "/", a folder the user never typed.
        Decoding{"overlongSlash", "\xc0\xaf", u"\xdcc0\xdcaf", u"\ufffd\ufffd"},
        Decoding{"overlongThreeBytes", "\xe0\x80\xaf", u"\xdce0\xdc80\xdcaf",
                 u"\ufffd\ufffd\ufffd"},
        // The UTF-8 form of an escape itself must not read as that escape,
        // which stands for the byte E9.
        Decoding{"encodedSurrogate", "\xed\xb3\xa9", u"\xdced\xdcb3\xdca9", u"\ufffd\ufffd\ufffd"},
        Decoding{"beyondU10FFFF", "\xf4\x90\x80\x80", u"\xdcf4\xdc90\xdc80\xdc80",
                 u"\ufffd\ufffd\ufffd\ufffd"},
        Decoding{"cutShortAtTheEnd", "x\xe2\x82", u"x\xdce2\xdc82", u"x\ufffd\ufffd"},
        Decoding{"cutShortBeforeAscii", "\xe2\x82z", u"\xdce2\xdc82z", u"\ufffd\ufffdz"},
        Decoding{"leadByteBeforeAValidSequence", "\xc3\xc3\xa9", u"\xdcc3\u00e9", u"\ufffd\u00e9"},
        // A U+FFFD the user typed is a character like any other.
        Decoding{"typedReplacementCharacter", "caf\xef\xbf\xbd", u"caf\ufffd", u"caf\ufffd"},
        Decoding{"typedReplacementBesideABadByte", "\xef\xbf\xbd\xe9", u"\ufffd\xdce9",
                 u"\ufffd\ufffd"}),
    testing::PrintToStringParamName());

// Whatever the bytes, they come back: every one- and two-byte string and
// a fixed sample of longer ones.
TEST(SurrogateEscape, EveryByteStringComesBack)
{
    for (int first = 1; first < 256; ++first)
        for (int second = 0; second < 256; ++second) {
            QByteArray bytes(1, char(first));
            if (second > 0)
                bytes += char(second);
            ASSERT_EQ(SurrogateEscape::encode(SurrogateEscape::decode(bytes)), bytes)
                << bytes.toHex(' ').constData();
        }
    QRandomGenerator random(20240611);
    for (int k = 0; k < 100000; ++k) {
        QByteArray bytes(random.bounded(3, 9), Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.bounded(1, 256));
        ASSERT_EQ(SurrogateEscape::encode(SurrogateEscape::decode(bytes)), bytes)
            << bytes.toHex(' ').constData();
    }
}

// Valid UTF-8 reads exactly as Qt reads it, so that such names and every
// other argument behave as they always have.
TEST(SurrogateEscape, ValidUtf8ReadsAsQtReadsIt)
{
    const QString text = QStringLiteral("Tournesol café ÷ Ω € 𝄞 🂡 日本 x");
    const QByteArray bytes = text.toUtf8();
    EXPECT_EQ(units(SurrogateEscape::decode(bytes)), units(text));
    EXPECT_EQ(SurrogateEscape::encode(text), bytes);
}

} // namespace
