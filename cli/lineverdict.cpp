/*
 * Turns what was decided from a command line into an exit status and into the words the user
 * reads. usage() puts its message through oneLine() while the verdict is built, whereas a fault or
 * a printed text is kept as given; status() and tell() then switch on the same kind. quoted() and
 * oneLine() both walk the bytes with SurrogateEscape::sequenceAt() and take a length of 0 as one
 * lone byte, so the walk moves on at every step and cuts no valid sequence in two.
 */
#include "lineverdict.h"

#include "report.h"
#include "surrogateescape.h"

#include <cstdio>
#include <vector>

LineVerdict LineVerdict::usage(const std::string& message, const std::string& command)
{
    return LineVerdict(Kind::usage, oneLine(message), command);
}

int LineVerdict::status() const
{
    switch (kind_) {
    case Kind::usage:
        return Report::kUsage;
    case Kind::fault:
        return Report::kFailure;
    case Kind::proceed:
    case Kind::print:
        break;
    }
    return Report::kSuccess;
}

int LineVerdict::tell() const
{
    switch (kind_) {
    case Kind::usage:
        return Report::usage(text_, command_);
    case Kind::fault:
        return Report::failure(text_);
    case Kind::print:
        std::fputs(SurrogateEscape::readableBytes(text_).c_str(), stdout);
        return Report::finishOutput();
    case Kind::proceed:
        break;
    }
    return Report::kSuccess;
}

std::string LineVerdict::quoted(const std::string& text)
{
    // Counted and cut by characters: a valid sequence or a lone byte.
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    while (at < text.size()) {
        starts.push_back(at);
        char32_t code = 0;
        const std::size_t length = SurrogateEscape::sequenceAt(text, at, code);
        at += length > 0 ? length : 1;
    }
    // starts[k] is the byte offset of character k, so cutting at starts[25] keeps exactly the
    // first 25. With 61 characters the tail begins at starts[36] and 11 are left out; the two ends
    // cannot overlap, because a cut text has more than 60.
    const std::size_t count = starts.size();
    if (count <= static_cast<std::size_t>(kQuotedLimit))
        return '\'' + text + '\'';
    return '\'' + text.substr(0, starts[kQuotedEnds]) + "\xE2\x80\xA6"
           + text.substr(starts[count - kQuotedEnds]) + "' (" + std::to_string(count)
           + " characters)";
}

std::string LineVerdict::oneLine(const std::string& text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line;
    line.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t code = 0;
        const std::size_t length = SurrogateEscape::sequenceAt(text, at, code);
        if (length == 0) {
            // A byte that is not UTF-8 stays, for the message to show.
            line += text[at++];
            continue;
        }
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        if (!control && code != 0x2028 && code != 0x2029) {
            line.append(text, at, length);
            at += length;
            continue;
        }
        at += length;
        switch (code) {
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        case '\t':
            line += "\\t";
            break;
        default:
            // Below 0x100 only controls up to 0x9F get here, so two digits do: 0x1B becomes \x1b.
            // The others are U+2028 and U+2029, which take four.
            if (code < 0x100) {
                line += "\\x";
                line += kHex[code >> 4];
                line += kHex[code & 0xF];
            } else {
                line += "\\u";
                for (int shift = 12; shift >= 0; shift -= 4)
                    line += kHex[(code >> shift) & 0xF];
            }
        }
    }
    return line;
}
