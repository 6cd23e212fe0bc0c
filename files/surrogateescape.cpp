/*
 * Turns bytes that need not be UTF-8 into UTF-16 text and back without loss, and makes readable
 * forms of both. Going from bytes, sequenceAt() measures what stands at a position, and the caller
 * takes either that whole sequence or one bad byte. Going from UTF-16, split() sorts the units
 * into characters and escapes and hands each to one of two callbacks. encode() undoes decode()
 * only while both agree on which units are escapes.
 */
#include "surrogateescape.h"

namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;
constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Calls `onCode(code)` for each character of the text and `onEscape(byte)`
// for each escape, in order. The low half of a surrogate pair is never an
// escape, whatever its value; another lone surrogate is U+FFFD.
template <typename Code, typename Escape>
void split(std::u16string_view text, Code&& onCode, Escape&& onEscape)
{
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char16_t unit = text[k];
        if (isHighSurrogate(unit) && k + 1 < text.size() && isLowSurrogate(text[k + 1])) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600. The extra
            // step of k keeps the low half from being read again by itself.
            onCode(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[k + 1]) - 0xDC00));
            ++k;
        } else if (unit >= kFirstEscape && unit <= kLastEscape) {
            onEscape(static_cast<char>(unit - 0xDC00));
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            onCode(kReplacement);
        } else {
            onCode(unit);
        }
    }
}

void appendUtf16(std::u16string& text, char32_t code)
{
    if (code >= 0x10000) {
        text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
        text += static_cast<char16_t>(code);
    }
}

} // namespace

// `at` has to lie inside `bytes`, since the lead byte is read unchecked. `code` may hold a
// half-built value when 0 is returned, so it counts only together with a length.
std::size_t SurrogateEscape::sequenceAt(std::string_view bytes, std::size_t at, char32_t& code)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        least = 0x80;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        least = 0x800;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        least = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // For E2 82 AC the code grows from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // C0 80 comes to 0, below the 0x80 that two bytes must reach, and is refused. Surrogates have
    // to be refused too: ED B2 80 would read as U+DC80, the escape of byte 80, and encode() would
    // give back one byte for three.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// The code is not checked here: split() has already put U+FFFD in place of stray surrogates when
// encode() calls this.
void SurrogateEscape::appendUtf8(std::string& bytes, char32_t code)
{
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::u16string SurrogateEscape::decode(std::string_view bytes)
{
    std::u16string text;
    // Four bytes give two units and shorter sequences one, so the text never outgrows this.
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        char32_t code = 0;
        if (const std::size_t length = sequenceAt(bytes, at, code)) {
            appendUtf16(text, code);
            at += length;
        } else {
            // One byte at a time: what follows a bad lead byte may start a
            // valid sequence of its own.
            const auto byte = static_cast<unsigned char>(bytes[at]);
            // An ASCII byte is a valid sequence, so this byte is 80 or more: E9 becomes U+DCE9.
            text += static_cast<char16_t>(0xDC00 + byte);
            ++at;
        }
    }
    return text;
}

std::string SurrogateEscape::encode(std::u16string_view text)
{
    std::string bytes;
    split(
        text, [&bytes](char32_t code) { appendUtf8(bytes, code); },
        [&bytes](char byte) { bytes += byte; });
    return bytes;
}

std::u16string SurrogateEscape::readable(std::u16string_view text)
{
    std::u16string shown;
    split(
        text, [&shown](char32_t code) { appendUtf16(shown, code); },
        [&shown](char) { shown += static_cast<char16_t>(kReplacement); });
    return shown;
}

// Valid sequences are copied as they stand, so the result equals the input exactly when the input
// is valid UTF-8.
std::string SurrogateEscape::readableBytes(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        char32_t code = 0;
        if (const std::size_t length = sequenceAt(bytes, at, code)) {
            shown.append(bytes.substr(at, length));
            at += length;
        } else {
            appendUtf8(shown, kReplacement);
            ++at;
        }
    }
    return shown;
}
