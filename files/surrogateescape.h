#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text that stands for bytes which need not be UTF-8: a command line's
// arguments and the file names in it. Valid UTF-8 reads as usual; every
// byte that is not part of a valid sequence becomes a lone surrogate
// U+DC80 + (byte − 0x80), which no valid UTF-8 decodes to, so that
// encoding the text gives back exactly the bytes it came from. A lax
// decoder would put U+FFFD there and lose the byte.
class SurrogateEscape {
public:
    static std::u16string decode(std::string_view bytes);
    // The bytes a decoded text came from. A lone surrogate that is not an
    // escape (no decoded text has one) is written as U+FFFD.
    static std::string encode(std::u16string_view text);
    // The text for a person to read: each escaped byte shown as U+FFFD.
    static std::u16string readable(std::u16string_view text);
    // The same straight from the bytes, in UTF-8: what messages show of a
    // name or an argument.
    static std::string readableBytes(std::string_view bytes);

    // The length of the valid UTF-8 sequence at `at`, with its code point;
    // 0 when there is none: overlong forms, surrogates and code points past
    // U+10FFFF are not valid.
    static std::size_t sequenceAt(std::string_view bytes, std::size_t at, char32_t& code);
    // `code` appended to `bytes` in UTF-8.
    static void appendUtf8(std::string& bytes, char32_t code);
};
