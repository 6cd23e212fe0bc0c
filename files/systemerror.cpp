/*
 * Turns an errno value into the words messages show: fixed English for four common codes, the C
 * library's text, trimmed at both ends, for the rest.
 */
#include "systemerror.h"

#include <cerrno>
#include <cstring>

std::string SystemError::text(int code)
{
    switch (code) {
    case 0:
        return {};
    case EACCES:
        return "Permission denied";
    case EMFILE:
        return "Too many open files";
    case ENOENT:
        return "No such file or directory";
    case ENOSPC:
        return "No space left on device";
    default:
        break;
    }
    char buffer[256];
    // GNU's strerror_r gives its own text or one in the buffer.
    std::string text = ::strerror_r(code, buffer, sizeof buffer);
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // A text of blanks alone is emptied here, so the search below ends at once.
    while (!text.empty() && space(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && space(text[start]))
        ++start;
    return text.substr(start);
}
