/*
 * Puts the facts of a failed run into one line of English for the user. The cause picks the
 * sentence, and the field, quantity, element or value in the facts fills it in. Text from outside
 * is decoded to code points, shortened or escaped as such, and encoded again, so that malformed
 * bytes or line breaks in it can neither garble the message nor split it. Nothing is kept between
 * calls.
 */
#include "faultmessage.h"

#include "elementtable.h"
#include "runfault.h"

#include <cstdio>
#include <vector>

namespace {

// The code points of a UTF-8 text; each byte that starts no well-formed
// sequence (overlong forms and surrogates included) is one U+FFFD.
std::vector<char32_t> codePoints(const std::string& text)
{
    std::vector<char32_t> points;
    points.reserve(text.size());
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    for (std::size_t k = 0; k < text.size();) {
        const unsigned char lead = byte(k);
        // Stays 0 for a byte that can't lead a sequence: 0x80 to 0xC1 and 0xF5 upwards.
        int length = 0;
        char32_t point = 0;
        // The smallest point that needs this many bytes; anything below it is an overlong form. E0
        // 80 AF decodes to 0x2F, under 0x800, and is refused.
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            point = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            point = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            point = lead & 0x07;
            least = 0x10000;
        }
        // The length is checked against the text's end first, so that the loop below never reads
        // past it.
        bool formed = length > 0 && k + static_cast<std::size_t>(length) <= text.size();
        for (int c = 1; formed && c < length; ++c) {
            const unsigned char next = byte(k + static_cast<std::size_t>(c));
            formed = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0xC0 | 0x29 = 0xE9.
            point = (point << 6) | (next & 0x3F);
        }
        // The lead byte alone doesn't settle the range: F4 90 80 80 comes to 0x110000, and ED A0
        // 80 to the surrogate 0xD800.
        if (formed && point >= least && point <= 0x10FFFF && !(point >= 0xD800 && point < 0xE000)) {
            points.push_back(point);
            k += static_cast<std::size_t>(length);
        } else {
            points.push_back(0xFFFD);
            // Only one byte is passed over, so a good character right after a broken sequence
            // survives: E2 82 41 gives two U+FFFD and then 'A'.
            ++k;
        }
    }
    return points;
}

// Expects a point that codePoints can return, and checks nothing itself. U+2026 becomes E2 80 A6.
void appendUtf8(std::string& text, char32_t point)
{
    if (point < 0x80) {
        text += static_cast<char>(point);
    } else if (point < 0x800) {
        text += static_cast<char>(0xC0 | (point >> 6));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        text += static_cast<char>(0xE0 | (point >> 12));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (point >> 18));
        text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// Encodes the half-open range from `from` up to `to`, which must not pass the end of points.
std::string utf8(const std::vector<char32_t>& points, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t k = from; k < to; ++k)
        appendUtf8(text, points[k]);
    return text;
}

const char* quantityText(FaultQuantity quantity)
{
    switch (quantity) {
    case FaultQuantity::neighbourStart: return "the index the neighbour scan starts at";
    case FaultQuantity::zoneEnd: return "the end of the search zone";
    case FaultQuantity::zoneStart: return "the start of the search zone";
    case FaultQuantity::candidateStep: return "the step between candidate angles";
    case FaultQuantity::candidateAngle: return "the candidate angle";
    case FaultQuantity::divergence: return "the divergence";
    case FaultQuantity::divergenceSum: return "the sum of the divergences";
    case FaultQuantity::mean: return "the mean divergence";
    }
    // Reached only by a value that is none of the enumerators.
    return "a result";
}

std::string elementText(int i)
{
    return "element " + std::to_string(i);
}

} // namespace

// Lengths are in code points, not bytes, so a cut never falls inside a character; a malformed byte
// counts as one.
std::string FaultMessage::quoted(const std::string& text)
{
    const std::vector<char32_t> points = codePoints(text);
    const std::size_t count = points.size();
    if (count <= static_cast<std::size_t>(kQuotedLimit))
        return '\'' + utf8(points, 0, count) + '\'';
    // The two ends don't overlap as long as twice kQuotedEnds stays within kQuotedLimit.
    const auto ends = static_cast<std::size_t>(kQuotedEnds);
    return '\'' + utf8(points, 0, ends) + "…" + utf8(points, count - ends, count) + "' ("
           + std::to_string(count) + " characters)";
}

std::string FaultMessage::oneLine(const std::string& text)
{
    std::string line;
    line.reserve(text.size());
    for (const char32_t point : codePoints(text)) {
        // DEL and the C1 controls count as well as those below the blank; U+2028 and U+2029 are no
        // controls but break lines too.
        const bool control = point < 0x20 || (point >= 0x7F && point < 0xA0);
        if (!control && point != 0x2028 && point != 0x2029) {
            appendUtf8(line, point);
            continue;
        }
        switch (point) {
        case U'\n':
            line += "\\n";
            break;
        case U'\r':
            line += "\\r";
            break;
        case U'\t':
            line += "\\t";
            break;
        default: {
            char escape[8];
            std::snprintf(escape, sizeof escape, point < 0x100 ? "\\x%02x" : "\\u%04x",
                          static_cast<unsigned>(point));
            line += escape;
        }
        }
    }
    return line;
}

std::string FaultMessage::of(const FaultFacts& fault)
{
    const std::string field = "--" + std::string(parameterName(fault.field));
    // Quoted before it is escaped: the limit and the count shown then apply to the text as given,
    // a newline being one character, and no escape is cut in half.
    const std::string text = oneLine(quoted(fault.text));
    switch (fault.cause) {
    case FaultCause::fieldNotANumber:
        return field + ": " + text + " is not a number";
    case FaultCause::fieldTooLarge:
        return field + ": " + text + " is too large a number";
    case FaultCause::nonFiniteResult:
        // Any kind other than overflow is worded as a result that is no number.
        if (fault.kind == FaultKind::overflow)
            return std::string("overflow: ") + quantityText(fault.quantity)
                   + " is beyond the range of a double";
        return std::string("invalid argument: ") + quantityText(fault.quantity) + " gives no number";
    case FaultCause::noStepsPerDegree:
        return "division by zero: the step between candidate angles is 1 / stepsPerDegree, and "
               "stepsPerDegree is 0 ("
               + elementText(fault.element) + ")";
    case FaultCause::negativeCandidate:
        return "invalid argument: square root of a negative candidate angle ("
               + shortestText(fault.value) + " degrees, " + elementText(fault.element) + ")";
    case FaultCause::stepTooSmall:
        return "invalid argument: the step between candidate angles (1 / stepsPerDegree) is too "
               "small to move the candidate angle on ("
               + elementText(fault.element) + ")";
    case FaultCause::elementPastLast:
        return "index out of range: element " + std::to_string(fault.element)
               + " is past the last possible element (" + std::to_string(kMaxElement) + ")";
    // With 161 as the mean's first element the divisor reads Imax - 160, the same as the fallback.
    case FaultCause::meanDivisorZero:
        // Facts made by hand may not name the mean's first element.
        return "division by zero: the mean divides by Imax - "
               + std::to_string(fault.element > 0 ? fault.element - 1 : 160) + ", which is 0";
    case FaultCause::outOfMemory:
        return "out of memory";
    case FaultCause::operationFailed:
        // Leaves the switch for the general message below, the only one that uses the detail.
        break;
    }
    if (fault.detail.empty())
        return "operation failed";
    // The detail is escaped but not quoted, so it appears at its full length.
    return "operation failed: " + oneLine(fault.detail);
}
