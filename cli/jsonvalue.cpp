/*
 * Writes a JSON value as indented text. The constructor for doubles sorts a number into whole or
 * fractional, text() starts the recursion at indent 0, and write() calls itself for the members of
 * arrays and objects. Strings and object keys both go through writeEscaped(), and numbers that are
 * not whole through numberText().
 */
#include "jsonvalue.h"

#include "surrogateescape.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// The largest whole numbers a double holds exactly, and only those, are
// written as whole numbers.
constexpr double kExactWhole = 9007199254740992.0; // 2⁵³

void writeEscaped(std::string& out, const std::string& text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        // A length of 0 marks a byte that starts no valid sequence; otherwise the length covers
        // the whole character, so a multi-byte one is never split.
        char32_t code = 0;
        const std::size_t length = SurrogateEscape::sequenceAt(text, at, code);
        if (length == 0) {
            // The escape a name's byte that is not UTF-8 decodes to.
            const auto byte = static_cast<unsigned char>(text[at]);
            out += "\\udc";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            ++at;
            continue;
        }
        switch (code) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (code < 0x20) {
                out += "\\u00";
                out += kHex[code >> 4];
                out += kHex[code & 0xF];
            } else {
                out.append(text, at, length);
            }
        }
        at += length;
    }
    out += '"';
}

} // namespace

JsonValue::JsonValue(double value)
{
    // 3.0 is kept as the integer 3, while 2.5 and 1e16 stay doubles. Negative zero passes the test
    // too and loses its sign in the cast.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) <= kExactWhole) {
        kind_ = Kind::whole;
        whole_ = static_cast<std::int64_t>(value);
    } else {
        kind_ = Kind::number;
        number_ = value;
    }
}

std::string JsonValue::numberText(double value)
{
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(value))
        return "null";
    // The shortest digits that read back, and where the point goes.
    char buffer[64];
    // Without a precision, to_chars gives at most 17 significant digits, so 64 characters are
    // ample. It adds no terminator, which is why the string is built up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t k = negative ? 1 : 0; k < e; ++k)
        if (scientific[k] != '.')
            digits += scientific[k];
    // atoi takes the sign along: "e-04" gives -4.
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const auto count = static_cast<int>(digits.size());
    // The point after `point` digits.
    const int point = exponent + 1;

    // The plain form has three cases. Digits "15" with exponent -4 have point -3 and give
    // "0.00015"; "12345" with exponent 3 has point 4 and gives "1234.5"; "1" with exponent 22 has
    // point 23 and gets 22 zeros appended.
    std::string decimal;
    if (point <= 0)
        decimal = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    else if (point < count)
        decimal = digits.substr(0, static_cast<std::size_t>(point)) + '.'
                  + digits.substr(static_cast<std::size_t>(point));
    else
        decimal = digits + std::string(static_cast<std::size_t>(point - count), '0');

    std::string exponential = digits.substr(0, 1);
    if (count > 1)
        exponential += '.' + digits.substr(1);
    exponential += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    // The exponent has at least two digits, as in "1.5e-07".
    if (magnitude < 10)
        exponential += '0';
    exponential += std::to_string(magnitude);

    // A tie goes to the plain form: "0.00015" and "1.5e-04" are both 7 long, so the first is
    // written. For 1e22 the exponential "1e+22" wins. The sign would lengthen both alike, so it is
    // added afterwards.
    const std::string& shorter = decimal.size() <= exponential.size() ? decimal : exponential;
    return negative ? '-' + shorter : shorter;
}

std::string JsonValue::text() const
{
    std::string out;
    write(out, 0);
    out += '\n';
    return out;
}

// The caller has already written the indentation or key before this value, and adds the comma or
// line break after it; `indent` is the depth of the line the value starts on.
void JsonValue::write(std::string& out, int indent) const
{
    const std::string inner(static_cast<std::size_t>(4 * (indent + 1)), ' ');
    const std::string outer(static_cast<std::size_t>(4 * indent), ' ');
    switch (kind_) {
    case Kind::null:
        out += "null";
        break;
    case Kind::boolean:
        out += flag_ ? "true" : "false";
        break;
    case Kind::whole:
        out += std::to_string(whole_);
        break;
    case Kind::number:
        out += numberText(number_);
        break;
    case Kind::text:
        writeEscaped(out, text_);
        break;
    case Kind::array:
        out += "[\n";
        for (std::size_t k = 0; k < array_.size(); ++k) {
            out += inner;
            array_[k].write(out, indent + 1);
            // The last element gets no comma, which JSON would reject.
            out += k + 1 < array_.size() ? ",\n" : "\n";
        }
        out += outer + ']';
        break;
    case Kind::object: {
        out += "{\n";
        std::size_t k = 0;
        for (const auto& [key, member] : object_) {
            out += inner;
            writeEscaped(out, key);
            out += ": ";
            member.write(out, indent + 1);
            // k is raised before the comparison, so it counts the members written, this one
            // included.
            out += ++k < object_.size() ? ",\n" : "\n";
        }
        out += outer + '}';
        break;
    }
    }
}
