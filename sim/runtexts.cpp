/*
 * Composes the texts a run shows, leaving number formatting to the given locale and shortening
 * long quoted fields without splitting a UTF-8 character.
 */
#include "runtexts.h"

#include "numberlocale.h"

std::string progressText(int i, std::optional<double> divergence, const NumberLocale& locale)
{
    std::string text = locale.toText(i);
    text += "   ";
    if (divergence)
        text += locale.toText(*divergence);
    return text;
}

std::string averageText(double average, const NumberLocale& locale)
{
    return locale.toText(average);
}

namespace {

bool startsCodePoint(char byte)
{
    // UTF-8 continuation bytes have the form 10xxxxxx: in "é" (C3 A9), C3 masks to C0 and counts,
    // A9 masks to 80 and does not.
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

} // namespace

std::string quotedFieldText(const std::string& text)
{
    // The byte offset where each code point starts, as far as needed.
    std::size_t count = 0;
    for (const char byte : text)
        count += startsCodePoint(byte) ? 1 : 0;
    if (count <= static_cast<std::size_t>(kQuotedTextLimit))
        return "« " + text + " »";

    const auto offsetOf = [&text](std::size_t codePoint) {
        std::size_t seen = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (startsCodePoint(text[at]) && seen++ == codePoint)
                return at;
        }
        return text.size();
    };
    const std::size_t headEnd = offsetOf(kQuotedTextEnds);
    // Here count is at least 61, so the subtraction cannot wrap and the ends cannot overlap: for
    // 61 characters the head is 0 to 24, the tail 36 to 60.
    const std::size_t tailStart = offsetOf(count - kQuotedTextEnds);
    return "« " + text.substr(0, headEnd) + "…" + text.substr(tailStart) + " » ("
           + std::to_string(count) + " caractères)";
}
