#include "surrogateescape.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

struct Decoding {
    const char* name;
    std::string bytes;
    std::u16string text;     // what decode() gives
    std::u16string readable; // what a message shows
};

std::ostream& operator<<(std::ostream& out, const Decoding& decoding)
{
    return out << decoding.name;
}

// A text's UTF-16 units in hex, for a failure to show what was there.
std::string units(std::u16string_view text)
{
    std::string shown;
    for (const char16_t unit : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04x ", unsigned(unit));
        shown += hex;
    }
    return shown;
}

// Bytes in hex, likewise.
std::string hex(std::string_view bytes)
{
    std::string shown;
    for (const char byte : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%02x ", unsigned(static_cast<unsigned char>(byte)));
        shown += two;
    }
    return shown;
}

class SurrogateEscapeCases : public testing::TestWithParam<Decoding> {};

// Each byte that is not part of a valid sequence is escaped on its own, and
// comes back as it was; valid UTF-8 reads as usual.
TEST_P(SurrogateEscapeCases, DecodesReversiblyAndShowsBadBytesAsReplacements)
{
    const Decoding& decoding = GetParam();
    const std::u16string text = SurrogateEscape::decode(decoding.bytes);
    EXPECT_EQ(units(text), units(decoding.text));
    EXPECT_EQ(hex(SurrogateEscape::encode(text)), hex(decoding.bytes));
    EXPECT_EQ(units(SurrogateEscape::readable(text)), units(decoding.readable));
    // Straight from the bytes, in UTF-8, as messages show a name.
    EXPECT_EQ(hex(SurrogateEscape::readableBytes(decoding.bytes)),
              hex(SurrogateEscape::encode(decoding.readable)));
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
            std::string bytes(1, char(first));
            if (second > 0)
                bytes += char(second);
            ASSERT_EQ(SurrogateEscape::encode(SurrogateEscape::decode(bytes)), bytes) << hex(bytes);
        }
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(3, 8);
    std::uniform_int_distribution<int> value(1, 255);
    for (int k = 0; k < 100000; ++k) {
        std::string bytes(static_cast<std::size_t>(length(random)), '\0');
        for (char& byte : bytes)
            byte = char(value(random));
        ASSERT_EQ(SurrogateEscape::encode(SurrogateEscape::decode(bytes)), bytes) << hex(bytes);
    }
}

// Valid UTF-8 reads as UTF-16 of the same characters, so that such names
// and every other argument behave as they always have.
TEST(SurrogateEscape, ValidUtf8ReadsAsItsCharacters)
{
    const std::u16string text = u"Tournesol café ÷ Ω € 𝄞 🂡 日本 x";
    const std::string bytes = "Tournesol caf\xc3\xa9 \xc3\xb7 \xce\xa9 \xe2\x82\xac "
                              "\xf0\x9d\x84\x9e \xf0\x9f\x82\xa1 \xe6\x97\xa5\xe6\x9c\xac x";
    EXPECT_EQ(units(SurrogateEscape::decode(bytes)), units(text));
    EXPECT_EQ(hex(SurrogateEscape::encode(text)), hex(bytes));
    EXPECT_EQ(SurrogateEscape::readableBytes(bytes), bytes);
}

} // namespace
